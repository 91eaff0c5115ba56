#include "headless_game.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "game_setup.h"
#include "level/grid.h"
#include "level/level_data.h"
#include "platform/text_input.h"
#include "play/ball.h"
#include "play/game_play.h"
#include "play/main_script.h"
#include "platform/camera.h"
#include "platform/ui.h"

namespace hp {

namespace {

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

bool ToFloat(const std::string& s, float& out) {
  try {
    std::size_t used = 0;
    out = std::stof(s, &used);
    return used == s.size() && std::isfinite(out);
  } catch (...) {
    return false;
  }
}

const char* ModeName(ModeGame m) {
  switch (m) {
    case ModeGame::Vertical: return "Vertical";
    case ModeGame::Rounded: return "Rounded";
    case ModeGame::Animals: return "Animals";
  }
  return "?";
}

}  // namespace

ScriptParse ParseShotScript(const std::string& text, const std::string& fileName) {
  ScriptParse out;
  std::istringstream in(std::string(SkipByteOrderMark(text)));
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const std::vector<std::string> w = Words(line);
    if (w.empty() || w[0][0] == '#') continue;
    auto fail = [&](const std::string& why) {
      out.error = fileName + ", line " + std::to_string(number) + ": " + why;
      out.actions.clear();
      return out;
    };
    ScriptAction a;
    a.line = number;
    if (w[0] == "shoot") {
      if (w.size() != 3 || !ToFloat(w[1], a.x) || !ToFloat(w[2], a.y)) return fail("expected 'shoot X Y'");
      a.kind = ScriptAction::Kind::kShoot;
    } else if (w[0] == "swap" && w.size() == 1) {
      a.kind = ScriptAction::Kind::kSwap;
    } else if (w[0] == "boost") {
      if (w.size() != 2 || (w[1] != "five" && w[1] != "color" && w[1] != "fire"))
        return fail("expected 'boost five', 'boost color' or 'boost fire'");
      a.kind = ScriptAction::Kind::kBoost;
      a.text = w[1];
    } else if (w[0] == "wait") {
      if (w.size() != 2 || !ToFloat(w[1], a.x) || a.x < 0 || a.x > 3600) return fail("expected 'wait SECONDS'");
      a.kind = ScriptAction::Kind::kWait;
    } else if (w[0] == "tap") {
      if (w.size() != 2) return fail("expected 'tap PATH'");
      // Object paths are plain ASCII; anything else would reach the terminal in a later message.
      if (Printable(w[1], w[1].size()) != w[1]) return fail("tap path '" + Printable(w[1]) + "' is not plain text");
      a.kind = ScriptAction::Kind::kTap;
      a.text = w[1];
    } else if (w[0] == "key" && w.size() == 2 && w[1] == "back") {
      a.kind = ScriptAction::Kind::kBack;
    } else {
      return fail("unknown action '" + Printable(w[0]) + "'");
    }
    out.actions.push_back(a);
  }
  return out;
}

std::unique_ptr<HeadlessGame> HeadlessGame::Start(HeadlessOptions options, std::string* error) {
  EngineOptions eo;
  eo.assetsDir = FindAssetsDir(options.assets);
  eo.seed = options.seed;
  eo.captureLog = options.captureLog;
  eo.devKeys = options.dev;
  eo.renderer = std::move(options.renderer);
  if (!options.dataDir.empty()) {
    eo.settings = SettingsStore::Open(options.dataDir / "settings.db", [](const std::string& w) {
      std::fprintf(stderr, "warning: %s\n", w.c_str());
    });
  }
  auto engine = std::make_unique<Engine>(std::move(eo));
  if (!options.levels.empty()) engine->MountTextDir("Levels", options.levels);
  if (auto problem = CheckLevel(*engine, options.level)) {
    if (error) *error = *problem;
    return nullptr;
  }
  PrepareGame(*engine, options.level);
  engine->LoadSceneNow("game");
  std::unique_ptr<HeadlessGame> game(new HeadlessGame(std::move(engine)));
  game->level_ = options.level;
  return game;
}

ScriptedInput& HeadlessGame::input() { return static_cast<ScriptedInput&>(engine_->inputSource()); }

void HeadlessGame::RunFrames(int frames) {
  for (int i = 0; i < frames && !engine_->quitRequested(); ++i) engine_->RunFrame();
}

void HeadlessGame::RunSeconds(double seconds) { RunFrames(int(std::ceil(seconds * 60.0 - 1e-9))); }

bool HeadlessGame::RunUntil(const std::function<bool()>& pred, double maxSeconds) {
  const int limit = int(std::ceil(maxSeconds * 60));
  for (int i = 0; i < limit; ++i) {
    if (pred()) return true;
    if (engine_->quitRequested()) return false;
    engine_->RunFrame();
  }
  return pred();
}

bool HeadlessGame::TapObject(const std::string& path, std::string* error) {
  GameObject* g = engine_->FindAny(path);
  if (!g || !g->activeInHierarchy()) {
    if (error) *error = "no control '" + path + "' on screen";
    return false;
  }
  UiRect* rect = g->GetComponent<UiRect>();
  if (!rect) {
    if (error) *error = "'" + path + "' is not an interface control";
    return false;
  }
  const UiRect::Rect r = rect->ScreenRect();
  input().Tap({r.x + r.w / 2, r.y + r.h / 2});
  RunFrames(2);
  return true;
}

bool HeadlessGame::CloseGoalPanel() {
  auto panelUp = [this] {
    GameObject* p = engine_->FindAny("Canvas/PreTutorial");
    return GamePlay::GameStatus() == GameState::PreTutorial && p && p->activeInHierarchy();
  };
  if (!RunUntil(panelUp, 10)) return false;
  RunSeconds(0.3);  // let it appear first
  return TapObject("Canvas/PreTutorial/Play", nullptr);
}

std::optional<std::string> HeadlessGame::Perform(const ScriptAction& a) {
  std::string error;
  switch (a.kind) {
    case ScriptAction::Kind::kWait:
      RunSeconds(a.x);
      return std::nullopt;
    case ScriptAction::Kind::kBack:
      input().Back();
      RunFrames(1);
      return std::nullopt;
    case ScriptAction::Kind::kTap:
      if (!TapObject(a.text, &error)) return error;
      return std::nullopt;
    case ScriptAction::Kind::kSwap:
      if (!TapObject("Canvas/Change", &error)) return error;
      return std::nullopt;
    case ScriptAction::Kind::kBoost: {
      const std::string control = a.text == "five" ? "FiveBallsBoost" : a.text == "color" ? "ColorBallBoost" : "FireBallBoost";
      if (!TapObject("Canvas/Boosts/" + control, &error)) return error;
      return std::nullopt;
    }
    case ScriptAction::Kind::kShoot: {
      auto ready = [] {
        const GameState s = GamePlay::GameStatus();
        if (s != GameState::Playing && s != GameState::WaitForTarget2) return false;
        mainscript* m = mainscript::Instance.get();
        GameObject* box = m ? m->boxCatapult.get() : nullptr;
        Grid* g = box ? box->GetComponent<Grid>() : nullptr;
        ball* b = g && g->Busy() ? g->Busy()->GetComponent<ball>() : nullptr;
        return b && b->newBall && !m->newBall;
      };
      if (!RunUntil(ready, 30)) return std::string("no shot could be launched (state ") +
                                        GameStateName(GamePlay::GameStatus()) + ")";
      Camera* cam = engine_->mainCamera();
      if (!cam) return std::string("no camera");
      const Vec2 screen = cam->WorldToScreenPoint({a.x, a.y, 0});
      input().Press(screen);
      input().Release(screen);
      RunFrames(2);
      ++shotsFired_;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::string HeadlessGame::ReportJson() const {
  const mainscript* m = mainscript::Instance.get();
  int bubbles = 0;
  if (GameObject* container = engine_->Find("-Ball")) bubbles = container->childCount();
  std::ostringstream j;
  j << "{\n"
    << "  \"level\": " << level_ << ",\n"
    << "  \"mode\": \"" << ModeName(LevelData::mode) << "\",\n"
    << "  \"state\": \"" << GameStateName(GamePlay::GameStatus()) << "\",\n"
    << "  \"score\": " << mainscript::score << ",\n"
    << "  \"stars\": " << (m ? m->stars : 0) << ",\n"
    << "  \"movesLeft\": " << int(LevelData::LimitAmount()) << ",\n"
    << "  \"targets\": " << (m ? m->TargetCounter : 0) << ",\n"
    << "  \"shotsFired\": " << shotsFired_ << ",\n"
    << "  \"bubbles\": " << bubbles << ",\n"
    << "  \"frames\": " << engine_->frameCount() << "\n"
    << "}\n";
  return j.str();
}

}  // namespace hp

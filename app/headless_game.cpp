/*
 * Plays the game frame by frame without a display and reports the outcome as JSON. A shot script
 * is parsed in full into actions first; Start then builds an engine with a fake wall clock and
 * loads the scene, and Perform turns each action into scripted input followed by frames. Game time
 * passes only when one of the run methods advances the engine, so each wait is a count of frames
 * and not real time. Shots and the report read the state of play from statics such as
 * mainscript::Instance and GamePlay::GameStatus, which is why a missing instance is handled
 * throughout.
 */
#include "headless_game.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "game_setup.h"
#include "play/creator_ball.h"
#include "play/grid.h"
#include "level/level_data.h"
#include "level/level_keys.h"
#include "platform/text_input.h"
#include "play/ball.h"
#include "play/game_play.h"
#include "play/main_script.h"
#include "level/layers.h"
#include "platform/camera.h"
#include "platform/ui.h"
#include "progress/init_script.h"

namespace hp {

namespace {

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The whole word must be a finite number. std::stof stops at the first character it can't use, so
// "1.5x" is caught by the length check, and "nan" or "inf" by isfinite. It throws when there is no
// number or it is out of range. On failure out may already have been changed.
bool ToFloat(const std::string& s, float& out) {
  try {
    std::size_t used = 0;
    out = std::stof(s, &used);
    return used == s.size() && std::isfinite(out);
  } catch (...) {
    return false;
  }
}

// A number rounded to 0.01, written the same way on every run ("-0.00" never appears).
std::string Hundredths(float v) {
  // Rounding to a whole count of hundredths comes first and the sign is taken from that count:
  // -0.004 gives 0 and prints "0.00", while -0.05 gives -5 and prints "-0.05". The sign is written
  // apart because -5 / 100 is plain 0 and would lose it.
  const long n = std::lround(double(v) * 100.0);
  const long a = n < 0 ? -n : n;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%ld.%02ld", n < 0 ? "-" : "", a / 100, a % 100);
  return buf;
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

// Stops at the first bad line and returns its message with no actions, so a caller never gets half
// a script. Blank lines and lines starting with '#' are skipped but still counted, which keeps the
// reported numbers equal to those in an editor.
ScriptParse ParseShotScript(const std::string& text, const std::string& fileName) {
  ScriptParse out;
  std::istringstream in(std::string(SkipByteOrderMark(text)));
  std::string line;
  int number = 0;
  double waited = 0;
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
      // Each wait is at most 3600 s and the sum at most 86400 s, so 24 waits of an hour pass and a
      // 25th is refused.
      waited += double(a.x);
      if (waited > kMaxScriptWaitSeconds)
        return fail("the waits add up to more than " + std::to_string(int(kMaxScriptWaitSeconds / 3600)) +
                    " hours of game time");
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
      // "swap" with extra words and "key" with anything but "back" also end here, since their
      // conditions include the word count.
      return fail("unknown action '" + Printable(w[0]) + "'");
    }
    out.actions.push_back(a);
  }
  return out;
}

// The options are used up: the renderer and any given services move into the engine. On failure
// the result is null and the message goes to error, which may itself be null.
std::unique_ptr<HeadlessGame> HeadlessGame::Start(HeadlessOptions options, std::string* error) {
  EngineOptions eo;
  eo.assetsDir = FindAssetsDir(options.assets);
  eo.seed = options.seed;
  eo.captureLog = options.captureLog;
  eo.devKeys = options.dev;
  eo.screenSize = options.screenSize;
  eo.renderer = std::move(options.renderer);
  eo.deferStaticShapes = options.deferStaticShapes;
  auto wallClock = std::make_unique<FakeWallClock>(FakeWallClock::kStart + options.clockOffset);
  // The pointer is taken before ownership moves to the engine, as wallClock() needs it later. It
  // stays valid only as long as the engine keeps the clock.
  FakeWallClock* clock = wallClock.get();
  eo.wallClock = std::move(wallClock);
  eo.deviceLanguage = std::make_unique<ScriptedDeviceLanguage>(options.deviceLanguage);
  eo.purchases = options.purchases ? std::move(options.purchases) : MakePurchaseService(options.store);
  eo.ads = options.adService ? std::move(options.adService) : MakeAdService(options.ads);
  // A null service here means its name was not recognised. The message quotes both names because
  // either may be the wrong one.
  if (!eo.purchases || !eo.ads) {
    if (error) *error = "unknown store '" + options.store + "' or ads '" + options.ads + "'";
    return nullptr;
  }
  if (!options.dataDir.empty()) {
    eo.settings = SettingsStore::Open(options.dataDir / "settings.db", [](const std::string& w) {
      std::fprintf(stderr, "warning: %s\n", w.c_str());
    });
  }
  auto engine = std::make_unique<Engine>(std::move(eo));
  // Mounted before CheckLevel, which reads the level through this same engine.
  if (!options.levels.empty()) engine->MountTextDir("Levels", options.levels);
  // Only the "game" scene needs a level. For another scene the level is neither checked nor
  // written to the settings.
  const bool play = options.scene == "game";
  if (auto problem = play ? CheckLevel(*engine, options.level) : std::nullopt) {
    if (error) *error = *problem;
    return nullptr;
  }
  std::unique_ptr<HeadlessGame> game(new HeadlessGame(std::move(engine)));
  game->wallClock_ = clock;
  HeadlessGame* g = game.get();
  // Set before the scene loads, so that states logged during loading are recorded too. The lambda
  // holds the object's own address, which does not change when the unique_ptr is handed to the
  // caller.
  game->engine().log().SetWatcher([g](const Log::Line& line) {
    static constexpr std::string_view kState = "GAME_STATE -> ";
    if (line.text.rfind(kState, 0) == 0) g->states_.push_back(line.text);
  });
  if (options.boosts)
    for (BoostType b : {BoostType::FiveBallsBoost, BoostType::ColorBallBoost, BoostType::FireBallBoost})
      game->engine().settings().SetInt(BoostKey(b), *options.boosts);
  PrepareGame(game->engine(), play ? std::optional<int>(options.level) : std::nullopt, options.lang);
  // Scenes can be looked up only after PrepareGame has registered the project.
  if (!game->engine().HasScene(options.scene)) {
    if (error) *error = "no scene '" + Printable(options.scene, 40) + "'";
    return nullptr;
  }
  game->engine().LoadSceneNow(options.scene);
  return game;
}

// The engine may still log while it shuts down; the state list goes before it.
HeadlessGame::~HeadlessGame() {
  if (engine_) engine_->log().SetWatcher({});
}

// The cast is unchecked. Start sets no input source in the engine options, so the engine's default
// has to be a ScriptedInput.
ScriptedInput& HeadlessGame::input() { return static_cast<ScriptedInput&>(engine_->inputSource()); }

void HeadlessGame::RunFrames(int frames) {
  for (int i = 0; i < frames && !engine_->quitRequested(); ++i) engine_->RunFrame();
}

// Time is counted at 60 frames a second and rounded up: 0.5 s is 30 frames, 0.51 s is 30.6 and so
// 31. The small subtraction keeps a rounding error just above a whole number from costing an extra
// frame.
void HeadlessGame::RunSeconds(double seconds) { RunFrames(int(std::ceil(seconds * 60.0 - 1e-9))); }

// The condition is tested before each frame and once more after the last, so one that already
// holds runs no frame and one met by the final frame still counts. A limit of 10 s is 600 frames.
// A quit ends the wait with false.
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
  Vec2 at;
  // A control is tapped at the centre of its screen rectangle: x 100 and width 80 give 140.
  if (const UiRect* rect = g->GetComponent<UiRect>()) {
    const UiRect::Rect r = rect->ScreenRect();
    at = {r.x + r.w / 2, r.y + r.h / 2};
  } else if (const Camera* cam = g->layer() == layer::kUi ? nullptr : engine_->mainCamera()) {
    at = cam->WorldToScreenPoint(g->position());
    const Vec2 screen = engine_->screenSize();
    if (at.x < 0 || at.y < 0 || at.x > screen.x || at.y > screen.y) {
      if (error) *error = "'" + path + "' is off the screen";
      return false;
    }
  } else {
    if (error) *error = "'" + path + "' is not an interface control";
    return false;
  }
  input().Tap(at);
  // The frames run here so that the caller finds the game after it has had time to react to the
  // tap.
  RunFrames(2);
  return true;
}

bool HeadlessGame::CloseGoalPanel() {
  // Both the state and the visible panel are required, since either alone could hold while the
  // button can't be tapped yet.
  auto panelUp = [this] {
    GameObject* p = engine_->FindAny("Canvas/PreTutorial");
    return GamePlay::GameStatus() == GameState::PreTutorial && p && p->activeInHierarchy();
  };
  if (!RunUntil(panelUp, 10)) return false;
  RunSeconds(0.3);  // let it appear first
  // A help page over it is read and closed first.
  if (GameObject* help = engine_->FindAny("Canvas/Tutorial"); help && help->activeInHierarchy())
    if (!TapObject("Canvas/Tutorial/Ok", nullptr)) return false;
  return TapObject("Canvas/PreTutorial/Play", nullptr);
}

// Returns nothing on success. The actions that tap a control or shoot pass on the message of the
// helper they use.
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
      // Whatever is not "five" or "color" becomes the fire boost, which relies on ParseShotScript
      // having let only the three names through.
      const std::string control = a.text == "five" ? "FiveBallsBoost" : a.text == "color" ? "ColorBallBoost" : "FireBallBoost";
      if (!TapObject("Canvas/Boosts/" + control, &error)) return error;
      return std::nullopt;
    }
    case ScriptAction::Kind::kShoot:
      return Shoot({a.x, a.y});
  }
  return std::nullopt;
}

std::optional<std::string> HeadlessGame::Shoot(Vec2 world) {
  // Follows the links from the main script to the catapult's box, its grid and the ball held
  // there, and gives null when one is missing. It is looked up afresh on each call, because the
  // ball in the catapult changes between shots.
  auto catapultBall = []() -> ball* {
    mainscript* m = mainscript::Instance.get();
    GameObject* box = m ? m->boxCatapult.get() : nullptr;
    Grid* g = box ? box->GetComponent<Grid>() : nullptr;
    return g && g->Busy() ? g->Busy()->GetComponent<ball>() : nullptr;
  };
  // A shot can start only in the two listed states, with a fresh ball resting in the catapult and
  // no newBall2 left over from an earlier one.
  auto ready = [&] {
    const GameState s = GamePlay::GameStatus();
    if (s != GameState::Playing && s != GameState::WaitForTarget2) return false;
    const ball* b = catapultBall();
    return b && b->newBall && !b->launched && !b->setTarget && !mainscript::Instance->newBall2;
  };
  if (!RunUntil(ready, 30))
    return std::string("no shot could be launched (state ") + GameStateName(GamePlay::GameStatus()) + ")";
  Camera* cam = engine_->mainCamera();
  if (!cam) return std::string("no camera");
  // A Ref is kept, not a plain pointer, because the ball may be popped and destroyed during the
  // frames that follow. It is tested before each use.
  Ref<GameObject> shot = catapultBall()->gameObject().self();
  // Scripts aim at world points while input takes screen positions, so the point is converted with
  // the camera as it stands at the moment of the shot.
  const Vec2 screen = cam->WorldToScreenPoint({world.x, world.y, 0});
  input().Press(screen);
  input().Release(screen);
  RunFrames(2);
  const ball* b = shot ? shot->GetComponent<ball>() : nullptr;
  if (!b || !b->launched) return std::nullopt;  // a release too low shoots nothing
  ++shotsFired_;
  // Settled and resolved: handed to the controller and taken from it; or popped on its way.
  const bool settled = RunUntil([&] {
    const ball* sb = shot ? shot->GetComponent<ball>() : nullptr;
    const mainscript* m = mainscript::Instance.get();
    // A game over takes no more shots: one settled then is never resolved.
    const GameState s = GamePlay::GameStatus();
    // The wait ends when the ball or the main script is gone, when the ball is no longer new and
    // the controller has let go of it, or when the level has ended and the ball has no setTarget.
    return !sb || !m || (!sb->newBall && m->checkBall != shot) ||
           (!sb->setTarget && (s == GameState::GameOver || s == GameState::Win));
  }, kShotSettleSeconds);
  // A quit also cuts the wait short but is not reported as a failure of the shot.
  if (!settled && !engine_->quitRequested())
    return "the shot did not come to rest within " + std::to_string(int(kShotSettleSeconds)) + " s";
  return std::nullopt;
}

bool HeadlessGame::RunToStableEnd(double maxSeconds) {
  const int limit = int(std::ceil(maxSeconds * 60));
  int quiet = 0;
  std::uint64_t revision = engine_->revision();
  GameState state = GamePlay::GameStatus();
  for (int i = 0; i < limit && !engine_->quitRequested(); ++i) {
    const GameState s = GamePlay::GameStatus();
    if (s == GameState::Win || s == GameState::GameOver) return true;
    const mainscript* m = mainscript::Instance.get();
    const bool shotAlive = m && (m->newBall || m->newBall2 || m->checkBall);
    const bool still = engine_->revision() == revision && engine_->tweens().Count() == 0;
    // Counts checks in a row with no shot alive, no change of revision, no running tween and the
    // same state; one exception sets it back to 0. The first check compares with values read just
    // before the loop, so the 120 needed are reached after 119 frames, about 2 s.
    quiet = (!shotAlive && still && s == state) ? quiet + 1 : 0;
    if (quiet >= 120) return true;
    revision = engine_->revision();
    state = s;
    engine_->RunFrame();
  }
  return engine_->quitRequested();
}

int HeadlessGame::Owned(BoostType boost) const { return engine_->settings().GetInt(BoostKey(boost)); }

std::string HeadlessGame::ReportJson() const {
  const mainscript* m = mainscript::Instance.get();
  // Counts the direct children of the container, including balls on their way out that BoardJson
  // leaves out, so it can be higher than the number of board entries.
  int bubbles = 0;
  if (GameObject* container = engine_->Find("-Ball")) bubbles = container->childCount();
  const SettingsStore& store = engine_->settings();
  // The level the run is about: the one in play, else the one chosen last.
  const int level = m ? m->currentLevel : store.GetInt(key::kOpenLevel);
  std::ostringstream j;
  j << "{\n"
    << "  \"level\": " << level << ",\n"
    << "  \"mode\": \"" << ModeName(LevelData::mode) << "\",\n"
    << "  \"scene\": \"" << engine_->ActiveSceneName() << "\",\n"
    << "  \"state\": \"" << GameStateName(GamePlay::GameStatus()) << "\",\n"
    << "  \"score\": " << mainscript::score << ",\n"
    << "  \"stars\": " << (m ? m->stars : 0) << ",\n"
    << "  \"movesLeft\": " << int(LevelData::LimitAmount()) << ",\n"
    << "  \"targets\": " << (m ? m->TargetCounter : 0) << ",\n"
    << "  \"shotsFired\": " << shotsFired_ << ",\n"
    << "  \"bubbles\": " << bubbles << ",\n"
    << "  \"combo\": " << (m ? m->ComboCount() : 0) << ",\n"
    << "  \"boosts\": {\"five\": " << Owned(BoostType::FiveBallsBoost) << ", \"color\": " << Owned(BoostType::ColorBallBoost)
    << ", \"fire\": " << Owned(BoostType::FireBallBoost) << "},\n"
    << "  \"lives\": " << InitScript::Lifes << ",\n"
    << "  \"gems\": " << InitScript::Gems << ",\n"
    << "  \"menus\": [" << ShownMenusJson() << "],\n"
    // The level's records as stored, this run's win included.
    << "  \"bestStars\": " << store.GetInt(StarsKey(level)) << ",\n"
    << "  \"bestScore\": " << store.GetInt(ScoreKey(level)) << ",\n"
    << "  \"frames\": " << engine_->frameCount() << ",\n"
    << "  \"states\": [";
  for (std::size_t i = 0; i < states_.size(); ++i) j << (i ? ", " : "") << '"' << states_[i] << '"';
  j << "],\n"
    << "  \"board\": [" << BoardJson() << "]\n"
    << "}\n";
  return j.str();
}

// Gives the quoted names with commas between them but without the brackets, which ReportJson adds.
// No canvas or no open panel gives an empty string, and so an empty list.
std::string HeadlessGame::ShownMenusJson() const {
  std::string out;
  GameObject* canvas = engine_->Find("Canvas");
  if (!canvas) return out;
  for (const auto& child : canvas->children()) {
    const GameObject* g = child.get();
    // A panel is what pops in when it is shown.
    if (!g || !g->activeInHierarchy() || !g->GetComponent<AppearAnimation>()) continue;
    out += (out.empty() ? "\"" : ", \"") + g->name() + "\"";
  }
  return out;
}

std::string HeadlessGame::BoardJson() const {
  struct Entry {
    int row, col;
    std::string color;
    Vec3 at;
  };
  std::vector<Entry> entries;
  const creatorBall* builder = creatorBall::Instance.get();
  GameObject* container = engine_->Find("-Ball");
  if (!builder || !container) return "";
  for (const auto& child : container->children()) {
    GameObject* g = child.get();
    const ball* b = g ? g->GetComponent<ball>() : nullptr;
    // Balls already destroyed or being removed may still hang under the container, but they are no
    // longer part of the board.
    if (!b || b->Destroyed() || g->removing()) continue;
    // The cell it is linked to; one not linked yet is placed by the nearest cell.
    int index = -1;
    float best = 1e30f;
    for (std::size_t k = 0; k < builder->squares.size(); ++k) {
      const GameObject* cell = builder->squares[k].get();
      if (!cell) continue;
      // A linked cell settles the matter at once, even if another cell was nearer so far. Without
      // a link the loop runs to its end and the smallest distance in x and y decides.
      if (b->mesh == cell) {
        index = int(k);
        break;
      }
      const float d = Distance(cell->position().xy(), g->position().xy());
      if (d < best) {
        best = d;
        index = int(k);
      }
    }
    // The cells are numbered row by row, so division gives the row and the remainder the column:
    // with 11 columns, index 25 would be row 2, column 3.
    entries.push_back({index / creatorBall::columns, index % creatorBall::columns, g->tag(), g->position()});
  }
  // Sorted by cell so that the output does not depend on the order in which the balls were added
  // to the container.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
  });
  std::ostringstream j;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    j << (i ? ",\n    " : "\n    ") << "{\"row\": " << e.row << ", \"col\": " << e.col << ", \"color\": \""
      << e.color << "\", \"x\": " << Hundredths(e.at.x) << ", \"y\": " << Hundredths(e.at.y) << "}";
  }
  // The closing line break is written only after entries, so an empty board prints as [].
  if (!entries.empty()) j << "\n  ";
  return j.str();
}

}  // namespace hp

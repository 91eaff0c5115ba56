#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "level/level_types.h"
#include "platform/engine.h"

namespace hp {

// One line of a shot script.
struct ScriptAction {
  enum class Kind { kShoot, kSwap, kBoost, kWait, kTap, kBack };
  Kind kind = Kind::kWait;
  float x = 0, y = 0;  // shoot: world point; wait: seconds in x
  std::string text;    // boost name or tap path
  int line = 0;
};

// The most game time a script's waits may add up to: past it a script would run for hours.
inline constexpr double kMaxScriptWaitSeconds = 24 * 3600;

struct ScriptParse {
  std::vector<ScriptAction> actions;
  std::string error;  // "shots.txt, line 3: …"
};
ScriptParse ParseShotScript(const std::string& text, const std::string& fileName);

struct HeadlessOptions {
  // The scene the run opens: "game" plays `level`; another ("map") starts there and leaves
  // the stored level alone.
  std::string scene = "game";
  int level = 1;
  std::uint64_t seed = 1;
  std::filesystem::path assets;
  std::filesystem::path levels;
  std::filesystem::path dataDir;  // empty: progress kept in memory only
  bool captureLog = false;
  bool dev = false;
  std::string lang;                   // see PrepareGame
  std::string deviceLanguage = "English";  // as the platform names it
  Vec2 screenSize{540, 960};  // pixels; the camera's view follows the screen's shape
  std::unique_ptr<RenderBackend> renderer;
  bool deferStaticShapes = true;  // see EngineOptions
  std::optional<int> boosts;       // owned of each kind at the start, in memory only
  // The wall clock stands at FakeWallClock::kStart plus this many seconds for the whole run.
  WallTime clockOffset = 0;
  // The purchase and ad services by name (see MakePurchaseService, MakeAdService); empty:
  // none present. Given objects take precedence, for tests that watch them.
  std::string store, ads;
  std::unique_ptr<PurchaseService> purchases;
  std::unique_ptr<AdService> adService;
};

// The game without a display: a virtual clock, a fake wall clock, scripted input, a recording
// audio backend.
class HeadlessGame {
 public:
  // Fails (with a message naming the file and line) when the level cannot be read.
  static std::unique_ptr<HeadlessGame> Start(HeadlessOptions options, std::string* error);
  ~HeadlessGame();

  Engine& engine() { return *engine_; }
  ScriptedInput& input();
  // Owned by the engine; tests move it to check what counts while the game is away.
  FakeWallClock& wallClock() { return *wallClock_; }
  void RunFrames(int frames);
  void RunSeconds(double seconds);
  // Runs until pred holds or the time is up; true when it held.
  bool RunUntil(const std::function<bool()>& pred, double maxSeconds);
  // Taps a control by object path, or an object of the world (a map marker) where the main
  // camera shows it; an error when it is not on the screen.
  bool TapObject(const std::string& path, std::string* error);
  // Closes the goal panel as a player would, once it is up.
  bool CloseGoalPanel();
  // Performs one action; an error message when it cannot be done. A shot waits until one
  // can be launched and returns once it has settled and been resolved.
  std::optional<std::string> Perform(const ScriptAction& action);
  // Runs on until the level is won or lost, the game quits, or nothing has happened for 2 s
  // of game time: no shot alive, nothing moving, the state unchanged. False when that never
  // came within maxSeconds.
  static constexpr double kStableEndSeconds = 600;
  bool RunToStableEnd(double maxSeconds = kStableEndSeconds);
  // How long a shot script's shot may take to settle and be resolved.
  static constexpr double kShotSettleSeconds = 60;
  std::string ReportJson() const;
  int shotsFired() const { return shotsFired_; }
  // The "GAME_STATE -> …" lines logged so far, in order.
  const std::vector<std::string>& states() const { return states_; }

 private:
  explicit HeadlessGame(std::unique_ptr<Engine> engine) : engine_(std::move(engine)) {}
  std::optional<std::string> Shoot(Vec2 world);
  std::string BoardJson() const;
  // The names of the panels shown under "Canvas", in their order there.
  std::string ShownMenusJson() const;
  int Owned(BoostType boost) const;
  std::unique_ptr<Engine> engine_;
  FakeWallClock* wallClock_ = nullptr;
  int shotsFired_ = 0;
  std::vector<std::string> states_;
};

}  // namespace hp

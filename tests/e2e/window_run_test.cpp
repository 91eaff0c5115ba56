// The windowed game as its loop sees it: started once, stepped a frame at a time, ended by
// the window closing or the game quitting.
#include "window_run.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/settings_store.h"

namespace hp {
namespace {

class WindowRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument of 0 keeps a driver already set in the environment, so the tests can also
    // be run on a real one. Both must be set before Start brings up SDL.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The counter lives across the tests of the process, so each gets a fresh folder and no stored
    // settings of an earlier one.
    static int counter = 0;
    data_ = std::filesystem::temp_directory_path() /
            ("hexpop-window-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    cl_.levels = std::string(HEXPOP_TEST_FIXTURES) + "/levels";
    cl_.dataDir = data_;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(data_, ec);
  }
  // The check inside does not stop the test, so a failed start comes back as null and callers must
  // assert on it before using the run.
  std::unique_ptr<WindowRun> Start() {
    std::string error;
    auto run = WindowRun::Start(cl_, &error);
    EXPECT_TRUE(run) << error;
    return run;
  }

  CommandLine cl_;
  std::filesystem::path data_;
};

TEST_F(WindowRunTest, StepsUntilTheWindowClosesOrTheGameQuits) {
  struct Case {
    const char* name;
    std::function<void(WindowRun&)> end;
  };
  // One case ends the run from outside through SDL's event queue, the other from inside through
  // the engine; both must look the same to the loop.
  const Case cases[] = {
      {"window closed",
       [](WindowRun&) {
         SDL_Event quit{};
         quit.type = SDL_QUIT;
         // SDL copies the event into its queue, so a local variable is enough.
         SDL_PushEvent(&quit);
       }},
      {"game quit", [](WindowRun& run) { run.engine().Quit(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cl_.level = 1;
    auto run = Start();
    ASSERT_TRUE(run);
    EXPECT_EQ(run->engine().ActiveSceneName(), "game");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(run->Step());
    EXPECT_EQ(run->frames(), 3u);
    c.end(*run);
    // The step that notices the end already returns false and adds no frame, so the count stays at
    // the 3 steps made before.
    EXPECT_FALSE(run->Step());
    EXPECT_FALSE(run->Step()) << "an ended run stays ended";
    EXPECT_EQ(run->frames(), 3u);
  }
}

TEST_F(WindowRunTest, KeepsTheLevelAskedForInTheDataFolder) {
  cl_.level = 2;
  {
    // The inner block destroys the run before the store is opened, so the value is read from the
    // file and not beside a running game.
    auto run = Start();
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->Step());
  }
  auto stored = SettingsStore::Open(data_ / "settings.db", {});
  EXPECT_EQ(stored->GetInt("OpenLevel"), 2);
}

TEST_F(WindowRunTest, RefusesALevelThatDoesNotRead) {
  cl_.level = 99;
  std::string error;
  // Start is called directly because the fixture's own Start would record the expected refusal as
  // a failure.
  EXPECT_FALSE(WindowRun::Start(cl_, &error));
  EXPECT_NE(error.find("level 99"), std::string::npos) << error;
}

}  // namespace
}  // namespace hp

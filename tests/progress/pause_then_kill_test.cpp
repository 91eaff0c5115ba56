// A phone may end the game the moment it is in the background: what the pause writes must be
// on disk when the system's call returns. The windowed game runs in a child process, is sent
// to the background as a phone sends it, and is killed at once.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/settings_store.h"
#include "platform/wall_clock.h"
#include "progress/init_script.h"
#include "window_run.h"

namespace hp {
namespace {

namespace fs = std::filesystem;

// What the child had in memory just before it went to the background.
struct Held {
  float timer;
  int lifes, gems;
};

[[noreturn]] void RunChild(const fs::path& data, int pipeOut) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  CommandLine cl;
  cl.level = 1;
  cl.levels = std::string(HEXPOP_TEST_FIXTURES) + "/levels";
  cl.dataDir = data;
  std::string error;
  std::unique_ptr<WindowRun> run = WindowRun::Start(cl, &error);
  if (!run) ::_exit(3);
  for (int i = 0; i < 5; ++i)
    if (!run->Step()) ::_exit(4);
  InitScript::Gems = 17;  // memory only: the pause must write it
  const Held held{InitScript::RestLifeTimer, InitScript::Lifes, InitScript::Gems};
  if (::write(pipeOut, &held, sizeof held) != ssize_t(sizeof held)) ::_exit(5);
  SDL_Event background{};
  background.type = SDL_APP_WILLENTERBACKGROUND;
  SDL_PushEvent(&background);  // the pause handler runs inside, as a phone's call does
  ::raise(SIGKILL);
  ::_exit(6);
}

TEST(PauseThenKill, WhatThePauseWritesSurvivesAKillRightAfterIt) {
  const fs::path data =
      fs::temp_directory_path() / ("hexpop-pause-kill-" + std::to_string(::getpid()));
  fs::remove_all(data);
  {
    auto store = SettingsStore::Open(data / "settings.db", {});
    store->SetInt("Lauched", 1);
    store->SetInt("Lifes", 3);  // so the countdown runs
    store->SetInt("Gems", 40);
    store->Save();
  }
  const WallTime before = WallTime(std::time(nullptr));
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    ::close(fds[0]);
    RunChild(data, fds[1]);
  }
  ::close(fds[1]);
  Held held{};
  const bool got = ::read(fds[0], &held, sizeof held) == ssize_t(sizeof held);
  ::close(fds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(got) << "the child ended before the pause, status " << status;
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
  const WallTime after = WallTime(std::time(nullptr));

  auto store = SettingsStore::Open(data / "settings.db", {});
  EXPECT_GT(held.timer, 890);
  EXPECT_EQ(store->GetFloat("RestLifeTimer"), held.timer);
  EXPECT_EQ(store->GetInt("Lifes"), held.lifes);
  EXPECT_EQ(store->GetInt("Gems"), 17);
  const std::optional<WallTime> exit = ParseWallTime(store->GetString("DateOfExit"));
  ASSERT_TRUE(exit) << "'" << store->GetString("DateOfExit") << "'";
  EXPECT_GE(*exit, before);
  EXPECT_LE(*exit, after);
  fs::remove_all(data);
}

}  // namespace
}  // namespace hp

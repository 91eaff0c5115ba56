#pragma once
// Runs the program as a player or a script would, for the end-to-end tests.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace hp::testing {

struct RunResult {
  int code;  // -1 when the run did not end by itself
  std::string out;
};

// A shell command's exit code, with its stdout and stderr together.
inline RunResult RunCommand(const std::string& cmd) {
  FILE* pipe = popen((cmd + " 2>&1").c_str(), "r");
  if (!pipe) return {-1, ""};
  std::string out;
  std::array<char, 4096> buf{};
  while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Runs hexpop with the arguments (shell words). A run that hangs is killed after the given
// seconds and reports -1, so a blocking read fails its test instead of stalling the suite.
inline RunResult Hexpop(const std::string& args, int timeoutSeconds = 60) {
  RunResult r = RunCommand("timeout -s KILL " + std::to_string(timeoutSeconds) + " " + HEXPOP_BINARY + " " + args);
  if (r.code == 124 || r.code == 128 + 9) r.code = -1;
  return r;
}

// Runs a window session (SDL's dummy video driver in the tests) and interrupts it after the
// given seconds, as a player closing the window would; the code is the program's own.
inline RunResult HexpopWindowFor(const std::string& args, int seconds) {
  return RunCommand("timeout --preserve-status -s INT " + std::to_string(seconds) + " " + HEXPOP_BINARY + " " + args);
}

// A folder of this test process, removed when the process ends.
inline std::filesystem::path TempDir() {
  static const struct Dir {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("hexpop-e2e-" + std::to_string(::getpid()));
    ~Dir() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  } dir;
  return dir.path;
}

inline std::filesystem::path TempFile(const std::string& name, const std::string& text) {
  const auto path = TempDir() / name;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

}  // namespace hp::testing

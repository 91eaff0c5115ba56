/*
 * Runs commands as shell children on a small pool of threads and hands back what each one printed.
 * The threads draw indices from one shared atomic counter and write only to the output slot of the
 * index they drew, so results stay in command order whichever child ends first. A browser build
 * launches nothing and gives empty outputs.
 */
#include "bot_jobs.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>

namespace hp {

namespace {

std::string Quoted(const std::string& word) {
  std::string out = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the quoting, adds an escaped
  // quote and opens it again: it's becomes 'it'\''s'.
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string Output(const std::vector<std::string>& argv) {
  std::string line;
  for (const std::string& w : argv) line += (line.empty() ? "" : " ") + Quoted(w);
  line += " 2>/dev/null";
#ifdef __EMSCRIPTEN__
  return {};
#else
  FILE* pipe = popen(line.c_str(), "r");
  if (!pipe) return {};
  std::string out;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
  pclose(pipe);
  return out;
#endif
}

}  // namespace

bool ChildProcessesWork() {
#ifdef __EMSCRIPTEN__
  return false;
#else
  return true;
#endif
}

std::vector<std::string> RunChildren(const std::vector<std::vector<std::string>>& commands, int jobs,
                                     const std::function<void(int)>& done) {
  std::vector<std::string> outputs(commands.size());
  std::atomic<std::size_t> next{0};
  std::mutex told;
  int finished = 0;
  auto worker = [&] {
    for (std::size_t i; (i = next++) < commands.size();) {
      outputs[i] = Output(commands[i]);
      // Counting and telling happen under one lock, so `done` hears 1, 2, 3 in order and is never
      // run by two workers at once.
      const std::lock_guard<std::mutex> lock(told);
      if (done) done(++finished);
    }
  };
  std::vector<std::thread> workers;
  // One thread starts even for an empty list and finds nothing to draw; 8 jobs for 3 commands give
  // 3 threads.
  const int n = std::max(1, std::min<int>(jobs, int(commands.size())));
  for (int i = 0; i < n; ++i) workers.emplace_back(worker);
  for (std::thread& t : workers) t.join();
  return outputs;
}

std::string SelfProgram(const char* argv0) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && !self.empty()) return self.string();
  return argv0 ? argv0 : "hexpop";
}

}  // namespace hp

/*
 * Sends each line to the watcher first, then either stores it while capturing or prints it to
 * stderr unless quiet.
 */
#include "platform/log.h"

#include <cstdio>

namespace hp {

void Log::Info(std::string_view text) { Write(false, text); }
void Log::Warning(std::string_view text) { Write(true, text); }

void Log::Write(bool warning, std::string_view text) {
  if (watcher_) watcher_({warning, std::string(text)});
  if (capture_) {
    lines_.push_back({warning, std::string(text)});
    return;
  }
  if (quiet_) return;
  // The length is passed because a string_view need not end in a NUL.
  std::fprintf(stderr, "%s%.*s\n", warning ? "warning: " : "", int(text.size()), text.data());
}

bool Log::Contains(std::string_view text) const { return Count(text) > 0; }

// Counts matching lines, not occurrences, among captured lines only.
int Log::Count(std::string_view text) const {
  int n = 0;
  for (const Line& line : lines_)
    if (line.text.find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace hp

/*
 * Builds one warning line for a misused call and writes it to the log, shortening the caller's
 * path to its file name.
 */
#include "platform/check.h"

namespace hp {

void LogMisuse(Log& log, std::string_view what, CallSite site) {
  if (site.line == 0) {
    log.Warning("misuse: " + std::string(what));
    return;
  }
  std::string_view file = site.file;
  if (const std::size_t slash = file.find_last_of('/'); slash != std::string_view::npos)
    file = file.substr(slash + 1);
  log.Warning("misuse: " + std::string(what) + " (at " + std::string(file) + ":" + std::to_string(site.line) + ")");
}

}  // namespace hp

#include "platform/local_time.h"

#include <time.h>

#include <vector>

namespace hp {
namespace {

std::string FormatTm(const std::tm& tm) {
  // strftime gives 0 both for "too small" and for an empty result; the doubling stops
  // well before any real "%c" text would need it.
  for (size_t size = 64; size <= 4096; size *= 2) {
    std::vector<char> buffer(size);
    const size_t n = std::strftime(buffer.data(), buffer.size(), "%c", &tm);
    if (n > 0) return std::string(buffer.data(), n);
  }
  return {};
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool SameWallClock(const std::tm& a, const std::tm& b) {
  return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday &&
         a.tm_hour == b.tm_hour && a.tm_min == b.tm_min && a.tm_sec == b.tm_sec;
}

}  // namespace

std::string FormatLocalTime(std::time_t t) {
  std::tm local{};
  if (!localtime_r(&t, &local)) return {};
  return FormatTm(local);
}

std::string FormatLocalNow() { return FormatLocalTime(std::time(nullptr)); }

std::optional<std::time_t> ParseLocalTime(const std::string& text) {
  std::tm parsed{};
  const char* end = strptime(text.c_str(), "%c", &parsed);
  if (!end) return std::nullopt;
  const char* const last = text.data() + text.size();
  while (end != last && IsSpace(*end)) ++end;
  if (end != last) return std::nullopt;  // also catches an embedded NUL

  parsed.tm_isdst = -1;
  std::tm normalised = parsed;
  const std::time_t t = std::mktime(&normalised);
  if (t == static_cast<std::time_t>(-1)) {
    // -1 is also one second before the epoch, a real time.
    std::tm check{};
    if (!localtime_r(&t, &check) || !SameWallClock(check, parsed)) return std::nullopt;
  }
  return t;
}

std::string EarliestDateText() {
  // Built by hand: year 1 is outside what time_t conversions promise to handle.
  std::tm earliest{};
  earliest.tm_year = 1 - 1900;
  earliest.tm_mon = 0;
  earliest.tm_mday = 1;
  earliest.tm_wday = 1;  // a Monday in the proleptic Gregorian calendar
  earliest.tm_yday = 0;
  earliest.tm_isdst = 0;
  return FormatTm(earliest);
}

}  // namespace hp

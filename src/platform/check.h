#pragma once
#include <string>
#include <string_view>

#include "platform/log.h"

namespace hp {

// Where an engine entry point was called from. As a defaulted last parameter it records the
// caller's file and line (the compilers' builtins; <source_location> is not on every target).
struct CallSite {
  const char* file = "";
  int line = 0;
  static CallSite Here(const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    return {file, line};
  }
};

// "misuse: <what> (at <file>:<line>)" as a warning line; without a known site, "misuse: <what>".
void LogMisuse(Log& log, std::string_view what, CallSite site = {});

}  // namespace hp

// An engine precondition, checked in every build: a call that breaks it is logged with its
// call site and refused; the entry point returns at once (with the value given, if any).
#define HP_REQUIRE(log, condition, what, site, ...) \
  do {                                              \
    if (!(condition)) {                             \
      ::hp::LogMisuse((log), (what), (site));       \
      return __VA_ARGS__;                           \
    }                                               \
  } while (false)

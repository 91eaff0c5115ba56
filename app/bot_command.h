#pragma once
// `hexpop bot`: plays one level some runs (a JSON line each, then a summary), or every
// shipped level by both players into the table the levels' README keeps.
#include "cli.h"

namespace hp {

// The exit code: 0, 1 when a check of the play fails, 2 for input that cannot be played.
int RunBot(const CommandLine& line, const char* argv0);

}  // namespace hp

#pragma once
// Runs the automatic player's work in child processes, some at a time. The game keeps its
// state in process-wide statics (the level data, the controller's and the state's
// instances, the supply's swap guard), so two games can never share one process; each child
// plays one game and prints its result, and the parent only reads the pipes.
#include <functional>
#include <string>
#include <vector>

namespace hp {

// Whether children can be started here (not in a browser build).
bool ChildProcessesWork();

// Runs each command line (argv words) and returns its standard output, in the order given;
// `done` is told after each one ends, with the count so far.
std::vector<std::string> RunChildren(const std::vector<std::vector<std::string>>& commands, int jobs,
                                     const std::function<void(int)>& done);

// This program, for the children to run.
std::string SelfProgram(const char* argv0);

}  // namespace hp

// The program's entry: reads the command line and starts what it asks for, the dialogue with its
// options (src/program) or the grading of a class (src/grader).
#pragma once

#include <span>

#include "console/console.h"

namespace entry {

// Runs the program as `args` (the arguments after its name) ask: the grader when "--grade" is
// among them; else a usage error (status kExitUsage), the help, the version or an exercise's
// input (status 0), or a session with its options. Returns the process status.
int RunProgram(console::Console& console, std::span<const char* const> args);

}  // namespace entry

// Grading a class (--grade): each student's program is run on the grading sessions, contained
// and bounded (grader/child/child.h), and its standard output compared with this program's own for
// the same session (grader/compare.h). One line per program on the terminal; on request a plain
// report per program for the student, a CSV row per program and a JSON file of everything.
#pragma once

#include <span>

#include "console/console.h"

namespace grader {

// Whether the arguments ask for grading: "--grade" among them.
bool IsGradeCommand(std::span<const char* const> args);

// Grades as `args` (the arguments after the program's name, "--grade" among them) ask and
// returns the process status: 0 when every program passed every graded session, 1 when some
// did not, kExitUsage for a malformed command line or a program that cannot be run (one line
// on standard error, before anything runs).
int RunGrade(console::Console& console, std::span<const char* const> args);

}  // namespace grader

// Grading a class (--grade): each student's program is run on the grading sessions, contained
// and bounded (grader/child/child.h), and its standard output compared with this program's own for
// the same session (grader/compare.h). One line per program on the terminal; on request a plain
// report per program for the student, a CSV row per program and a JSON file of everything.
#pragma once

#include <span>
#include <vector>

#include "console/console.h"
#include "grader/child/child.h"
#include "grader/options.h"
#include "grader/results.h"
#include "grader/sessions.h"

namespace grader {

// Whether the arguments ask for grading: "--grade" among them.
bool IsGradeCommand(std::span<const char* const> args);

// Grades as `args` (the arguments after the program's name, "--grade" among them) ask and
// returns the process status: 0 when every program passed every graded session, 1 when some
// did not, kExitUsage for a malformed command line or a program that cannot be run (one line
// on standard error, before anything runs).
int RunGrade(console::Console& console, std::span<const char* const> args);

// Tallies each program and says its line (with its failures when there is one program or
// --verbose), then writes the reports, the CSV, the JSON, the JUnit XML and Gradescope's file
// `options` asks for. Returns the status: 0 when every program passed every graded session,
// kExitGradeFailed when one did not or a report was lost, kExitUsage when another file could
// not be written.
int ReportResults(console::Console& console, const GradeOptions& options,
                  const std::vector<GradingSession>& sessions, std::vector<ProgramResult>& results,
                  const ChildLimits& limits);

}  // namespace grader

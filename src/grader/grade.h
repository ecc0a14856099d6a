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
#include "grader/reports.h"
#include "grader/results.h"
#include "grader/sessions.h"

namespace grader {

// Whether the arguments ask for grading: "--grade" among them.
bool IsGradeCommand(std::span<const char* const> args);

// Grades as `args` (the arguments after the program's name, "--grade" among them) ask and
// returns the process status: 0 when every program passed every graded session, 1 when some
// did not (a program that cannot be run is graded so), kExitUsage for a malformed command line
// (one line on standard error, before anything runs), 128 + N after stop signal N.
int RunGrade(console::Console& console, std::span<const char* const> args);

// What a grading under `options` on `sessions` sessions ran with, its runs under `limits`;
// `incomplete` when a stop signal ended it early.
GradingSettings SettingsOf(const GradeOptions& options, std::size_t sessions,
                           const ChildLimits& limits, bool incomplete);

// Tallies each program and says its line (with its failures when there is one program or
// --verbose), then the authors more than one program shows, then writes the reports, the CSV,
// the JSON, the JUnit XML and Gradescope's file `options` asks for. Returns the status: 0 when
// every program passed every graded session, kExitGradeFailed when one did not or a report was
// lost, kExitUsage when another file could not be written.
int ReportResults(console::Console& console, const GradeOptions& options,
                  const GradingSettings& settings, const std::vector<GradingSession>& sessions,
                  std::vector<ProgramResult>& results);

}  // namespace grader

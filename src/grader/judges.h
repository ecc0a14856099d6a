// This program where a class is already graded: called by an online judge as the output
// validator of a problem package (--validate, as the problem package format calls one) or as a
// testlib checker (--checker), it grades one test case's output with the grader's own comparator
// (grader/compare.h), the layer --accept names passing, and says why in the judges' own files and
// streams. The test case's answer must be this program's own output for its input (what
// --sessions-out writes, or --package); anything else is the judge's data at fault, never the
// student's.
#pragma once

#include <cstdint>
#include <span>

#include "console/console.h"

namespace grader {

enum class JudgeMode : std::uint8_t { kNone, kValidate, kChecker };

// The judge's mode the arguments name ("--validate" or "--checker" among them), or kNone.
JudgeMode JudgeModeOf(std::span<const char* const> args);

// `--validate INPUT ANSWER FEEDBACK_DIR [--accept LAYER] < OUTPUT`: the team's output on standard
// input. Writes judgemessage.txt and teammessage.txt into FEEDBACK_DIR (with or without its
// trailing separator), in UTF-8: one line of at most 256 bytes (the verdict, the part of the
// dialogue and the first difference, OneLineSummary), then for a failure the whole difference.
// Returns kExitValidatorAccepted or kExitValidatorRejected; kExitJudgeError (a line on standard
// error says why) when a file cannot be read or written or the answer is not this program's
// output for the input; kExitUsage for a malformed call.
int RunValidate(console::Console& console, std::span<const char* const> args);

// `--checker INPUT OUTPUT ANSWER [REPORT [-appes]] [--accept LAYER]`: the testlib convention.
// Standard error gets one line of at most 256 bytes beginning "ok ", "wrong answer ", "wrong
// output format " or "FAIL "; REPORT, when named, the same line, or with -appes the XML result
// (`<result outcome="accepted|wrong-answer|presentation-error|fail">`). Returns kExitCheckerOk,
// kExitCheckerWrongAnswer, kExitCheckerPresentation (a verdict between line-ends and orders that
// --accept does not pass: the results are there, their form is not the program's), or
// kExitCheckerFail (the judge's data or call is wrong).
int RunChecker(console::Console& console, std::span<const char* const> args);

}  // namespace grader

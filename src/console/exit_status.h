// Every status the program ends with, in one place for every layer (the usage text's list of
// them, Text::kUsage, is checked against kExitStatuses by a test).
#pragma once

#include <array>

namespace console {

// Key '0', or the input ended at the menu; and the help, the version, an exercise's input.
inline constexpr int kExitNormal = 0;
// The input ended inside an action (after a complaint line).
inline constexpr int kExitInputEnded = 1;
// A malformed command line, or an unusable --dot DIR.
inline constexpr int kExitUsage = 2;
// The session ended well, but a picture or a steps file could not be written.
inline constexpr int kExitPictureNotWritten = 3;
// A vertex index outside the graph: an internal failure (as sysexits' EX_SOFTWARE), never the
// status of success.
inline constexpr int kExitBadIndex = 70;
// Standard output could not be written or standard input could not be read (EX_IOERR of
// sysexits.h).
inline constexpr int kExitIoError = 74;
// Memory ran out (a shell sees 254).
inline constexpr int kExitOutOfMemory = -2;

// Grading a class (--grade) ends with kExitNormal when every program passed, kExitUsage for a
// malformed command line or a program that cannot run, or one of these (its help,
// Text::kGradeHelp, lists them all):
inline constexpr int kExitGradeFailed = 1;   // some program failed a graded session
inline constexpr int kExitSignalBase = 128;  // plus N: signal N stopped the grading

// Called by an online judge as its output validator (--validate), the program answers as the
// problem package format asks: 42 accepted, 43 wrong answer, anything else (kExitJudgeError) a
// failure of the judge's own data or call, never a student's.
inline constexpr int kExitValidatorAccepted = 42;
inline constexpr int kExitValidatorRejected = 43;
inline constexpr int kExitJudgeError = 1;
// Called as a testlib checker (--checker): 0 ok, 1 wrong answer, 2 presentation error, 3 the
// checker failed (the judge's data or call is wrong).
inline constexpr int kExitCheckerOk = 0;
inline constexpr int kExitCheckerWrongAnswer = 1;
inline constexpr int kExitCheckerPresentation = 2;
inline constexpr int kExitCheckerFail = 3;

// All of the statuses of a session, as a shell sees them.
inline constexpr std::array<int, 7> kExitStatuses = {
    kExitNormal,  kExitInputEnded,        kExitUsage, kExitPictureNotWritten, kExitBadIndex,
    kExitIoError, kExitOutOfMemory & 0xff};

}  // namespace console

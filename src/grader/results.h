// What grading gives back: each session's run and comparison, and each program's tally of them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "grader/child/child.h"
#include "grader/compare.h"
#include "grader/sessions.h"
#include "grader/verdicts.h"

namespace grader {

struct SessionResult {
  Comparison comparison;
  ChildRun run;
  std::int32_t milliseconds = 0;  // the run's wall time
  // For a run that crashed or ran out of time and whose failure is described: the same input run
  // once more with a terminal as standard output (where a program's output leaves its buffer line
  // by line), and that run's comparison, for the description alone.
  std::optional<ChildRun> terminalRun;
  std::optional<Comparison> terminalComparison;
};

struct ProgramResult {
  std::string program;
  std::vector<SessionResult> sessions;
  std::int32_t score = 0;
  std::int32_t graded = 0;
  std::array<std::int32_t, kVerdictCount> counts{};
  std::vector<WalkMistake> diagnosis;
  bool passedAll = true;
  std::string notRunnable;            // why the program cannot be run; empty: it can
  std::optional<Identity> identity;   // its banner's own lines, from the first session with them
  std::int32_t openNotEnded = 0;      // open sessions it did not end (timeout, output-limit)
  std::int32_t openCrashed = 0;       // open sessions it crashed in
  std::int32_t passedWithStatus = 0;  // passed graded sessions it ended with a status but 0 in
  std::int32_t passedWithErrors = 0;  // passed graded sessions it wrote to standard error in
  std::int64_t milliseconds = 0;      // its runs' wall time, added up
};

// How a session's verdict counts in a program's score: a graded session passes when its verdict
// passes under `accept` (Passes) and fails otherwise; an open one is not counted.
enum class SessionOutcome : std::uint8_t { kPassed, kFailed, kNotCounted };
SessionOutcome Outcome(SessionKind kind, Verdict verdict, Verdict accept);

// Whether a passing run is flagged: it ended with a status but 0, or wrote to standard error.
bool EndedWithStatus(const ChildRun& run);
bool WroteErrors(const ChildRun& run);

// The runner's verdict for a run it stopped or that ended abnormally (output-limit, timeout,
// crash, in that order of precedence); nullopt for a run that ended by itself.
std::optional<Verdict> StoppedVerdict(const ChildRun& run);

// Counts `result`'s verdicts and, over the graded sessions, its score against `accept`; finds
// its diagnosis (ProgramDiagnosis), its identity, its failures in open sessions, its flagged
// passes and whether it passed: every graded session, and with `requireEnd` every open one ended.
// Tallying again gives the same.
void Tally(ProgramResult& result, const std::vector<GradingSession>& sessions, Verdict accept,
           bool requireEnd);

// The mistakes that fit every session where some fit (none when no mistake fits them all: two
// are named together only when both fit everything).
std::vector<WalkMistake> ProgramDiagnosis(const std::vector<SessionResult>& sessions);

}  // namespace grader

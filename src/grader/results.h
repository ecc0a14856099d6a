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
};

struct ProgramResult {
  std::string program;
  std::vector<SessionResult> sessions;
  std::int32_t score = 0;
  std::int32_t graded = 0;
  std::array<std::int32_t, kVerdictCount> counts{};
  std::vector<WalkMistake> diagnosis;
  bool passedAll = true;
};

// How a session's verdict counts in a program's score: a graded session passes when its verdict
// passes under `accept` (Passes) and fails otherwise; an open one is not counted.
enum class SessionOutcome : std::uint8_t { kPassed, kFailed, kNotCounted };
SessionOutcome Outcome(SessionKind kind, Verdict verdict, Verdict accept);

// The runner's verdict for a run it stopped or that ended abnormally (output-limit, timeout,
// crash, in that order of precedence); nullopt for a run that ended by itself.
std::optional<Verdict> StoppedVerdict(const ChildRun& run);

// Counts `result`'s verdicts and, over the graded sessions, its score against `accept`; finds
// its diagnosis (ProgramDiagnosis) and whether it passed every graded session. Tallying again
// gives the same.
void Tally(ProgramResult& result, const std::vector<GradingSession>& sessions, Verdict accept);

// The mistakes that fit every session where some fit; when none fits all of them, every one
// that fits somewhere.
std::vector<WalkMistake> ProgramDiagnosis(const std::vector<SessionResult>& sessions);

}  // namespace grader

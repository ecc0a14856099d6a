#include "grader/results.h"

#include <algorithm>

namespace grader {

std::optional<Verdict> StoppedVerdict(const ChildRun& run) {
  if (run.outputExceeded) {
    return Verdict::kOutputLimit;
  }
  if (run.timedOut) {
    return Verdict::kTimeout;
  }
  if (run.signal != 0 || run.exception != 0 || run.memoryKilled || !run.started) {
    return Verdict::kCrash;
  }
  return std::nullopt;
}

SessionOutcome Outcome(SessionKind kind, Verdict verdict, Verdict accept) {
  if (kind != SessionKind::kGraded) {
    return SessionOutcome::kNotCounted;
  }
  return Passes(verdict, accept) ? SessionOutcome::kPassed : SessionOutcome::kFailed;
}

void Tally(ProgramResult& result, const std::vector<GradingSession>& sessions, Verdict accept) {
  result.score = 0;
  result.graded = 0;
  result.counts = {};
  for (std::size_t s = 0; s < sessions.size(); ++s) {
    const Verdict verdict = result.sessions[s].comparison.verdict;
    ++result.counts.at(static_cast<std::size_t>(verdict));
    const SessionOutcome outcome = Outcome(sessions[s].kind, verdict, accept);
    if (outcome != SessionOutcome::kNotCounted) {
      ++result.graded;
      if (outcome == SessionOutcome::kPassed) {
        ++result.score;
      }
    }
  }
  result.diagnosis = ProgramDiagnosis(result.sessions);
  result.passedAll = result.score == result.graded;
}

// The mistakes that fit every session where some fit; when none fits all of them, every one
// that fits somewhere.
std::vector<WalkMistake> ProgramDiagnosis(const std::vector<SessionResult>& sessions) {
  std::vector<WalkMistake> all;
  std::vector<WalkMistake> some;
  bool first = true;
  for (const SessionResult& session : sessions) {
    const auto& found = session.comparison.diagnosis;
    if (found.empty()) {
      continue;
    }
    for (const WalkMistake mistake : found) {
      if (std::find(some.begin(), some.end(), mistake) == some.end()) {
        some.push_back(mistake);
      }
    }
    if (first) {
      all = found;
      first = false;
    } else {
      std::erase_if(all, [&](WalkMistake m) {
        return std::find(found.begin(), found.end(), m) == found.end();
      });
    }
  }
  std::sort(some.begin(), some.end());
  return all.empty() ? some : all;
}

}  // namespace grader

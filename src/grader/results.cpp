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

bool EndedWithStatus(const ChildRun& run) {
  return run.started && run.exitStatus != 0;
}

bool WroteErrors(const ChildRun& run) {
  return !run.err.empty();
}

void Tally(ProgramResult& result, const std::vector<GradingSession>& sessions, Verdict accept,
           bool requireEnd) {
  // From nothing, so that tallying again gives the same.
  result.score = 0;
  result.graded = 0;
  result.counts = {};
  result.milliseconds = 0;
  result.passedWithStatus = 0;
  result.passedWithErrors = 0;
  result.openNotEnded = 0;
  result.openCrashed = 0;
  result.identity.reset();
  for (std::size_t s = 0; s < sessions.size(); ++s) {
    const SessionResult& session = result.sessions[s];
    const Verdict verdict = session.comparison.verdict;
    ++result.counts.at(static_cast<std::size_t>(verdict));
    result.milliseconds += session.milliseconds;
    if (!result.identity && session.comparison.identity) {
      result.identity = session.comparison.identity;
    }
    const SessionOutcome outcome = Outcome(sessions[s].kind, verdict, accept);
    if (outcome != SessionOutcome::kNotCounted) {
      ++result.graded;
      if (outcome == SessionOutcome::kPassed) {
        ++result.score;
        result.passedWithStatus += EndedWithStatus(session.run) ? 1 : 0;
        result.passedWithErrors += WroteErrors(session.run) ? 1 : 0;
      }
    } else if (NotEnded(verdict)) {
      ++result.openNotEnded;
    } else if (verdict == Verdict::kCrash) {
      ++result.openCrashed;
    }
  }
  result.diagnosis = ProgramDiagnosis(result.sessions);
  result.passedAll = result.score == result.graded && (!requireEnd || result.openNotEnded == 0);
}

std::vector<WalkMistake> ProgramDiagnosis(const std::vector<SessionResult>& sessions) {
  std::vector<WalkMistake> all;
  bool first = true;
  for (const SessionResult& session : sessions) {
    const auto& found = session.comparison.diagnosis;
    if (found.empty()) {
      continue;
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
  return all;
}

}  // namespace grader

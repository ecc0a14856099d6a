#include "grader/lms_formats.h"

#include <cstddef>
#include <string_view>

#include "grader/reports.h"
#include "grader/verdicts.h"

namespace grader {

namespace {

// What the summaries hold at most: as much as a judge shows of a message.
constexpr std::size_t kSummaryBytes = 256;

// How many of a program's sessions end each way.
struct Counts {
  std::size_t tests = 0;
  std::size_t failures = 0;
  std::size_t skipped = 0;
};

Counts CountOutcomes(const std::vector<GradingSession>& sessions, const ProgramResult& result,
                     Verdict accept) {
  Counts counts;
  for (std::size_t s = 0; s < sessions.size(); ++s) {
    ++counts.tests;
    switch (Outcome(sessions[s].kind, result.sessions[s].comparison.verdict, accept)) {
      case SessionOutcome::kFailed:
        ++counts.failures;
        break;
      case SessionOutcome::kNotCounted:
        ++counts.skipped;
        break;
      case SessionOutcome::kPassed:
        break;
    }
  }
  return counts;
}

std::string CountAttributes(const Counts& counts) {
  return " tests=\"" + std::to_string(counts.tests) + "\" failures=\"" +
         std::to_string(counts.failures) + "\" errors=\"0\" skipped=\"" +
         std::to_string(counts.skipped) + "\"";
}

// A program's line and diagnosis, as its report begins.
std::string ProgramText(const ProgramResult& result, const std::vector<GradingSession>& sessions) {
  std::string text = ProgramLine(result, sessions);
  for (const WalkMistake mistake : result.diagnosis) {
    text += Format(console::Text::kGradeDiagnosisLine,
                   {WalkMistakeToken(mistake), Utf8(WalkMistakeSentence(mistake))});
  }
  return text;
}

}  // namespace

std::string Junit(const GradeOptions& options, const std::vector<GradingSession>& sessions,
                  const std::vector<ProgramResult>& results, const ChildLimits& limits) {
  Counts all;
  std::string suites;
  for (const ProgramResult& result : results) {
    const Counts counts = CountOutcomes(sessions, result, options.accept);
    all.tests += counts.tests;
    all.failures += counts.failures;
    all.skipped += counts.skipped;
    const std::string program =
        XmlText(console::VisibleControls(result.program, console::Encoding::kUtf8));
    suites += "  <testsuite name=\"" + program + "\"" + CountAttributes(counts) + ">\n";
    for (std::size_t s = 0; s < sessions.size(); ++s) {
      const SessionResult& session = result.sessions[s];
      const std::string summary =
          XmlText(OneLineSummary(sessions[s], session.comparison, options.accept, kSummaryBytes));
      suites +=
          "    <testcase name=\"" + XmlText(sessions[s].name) + "\" classname=\"" + program + "\">";
      switch (Outcome(sessions[s].kind, session.comparison.verdict, options.accept)) {
        case SessionOutcome::kFailed:
          suites += "\n      <failure message=\"" + summary + "\" type=\"" +
                    std::string(VerdictToken(session.comparison.verdict)) + "\">" +
                    XmlText(DescribeFailure(sessions[s], session, limits)) + "</failure>\n    ";
          break;
        case SessionOutcome::kNotCounted:
          suites += "\n      <skipped message=\"" + summary + "\"/>\n    ";
          break;
        case SessionOutcome::kPassed:
          suites += "<system-out>" + summary + "</system-out>";
          break;
      }
      suites += "</testcase>\n";
    }
    suites += "    <system-out>" + XmlText(ProgramText(result, sessions)) + "</system-out>\n";
    suites += "  </testsuite>\n";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"graph-demo --grade\"" +
         CountAttributes(all) + ">\n" + suites + "</testsuites>\n";
}

std::string Gradescope(const GradeOptions& options, const std::vector<GradingSession>& sessions,
                       const ProgramResult& result, const ChildLimits& limits) {
  std::string out = "{\"score\": " + std::to_string(result.score) +
                    ", \"output\": " + JsonString(ProgramText(result, sessions)) + ", \"tests\": [";
  for (std::size_t s = 0; s < sessions.size(); ++s) {
    const SessionResult& session = result.sessions[s];
    const SessionOutcome outcome =
        Outcome(sessions[s].kind, session.comparison.verdict, options.accept);
    const bool counted = outcome != SessionOutcome::kNotCounted;
    std::string output =
        OneLineSummary(sessions[s], session.comparison, options.accept, kSummaryBytes) + "\n";
    if (outcome == SessionOutcome::kFailed) {
      output += '\n';  // piece by piece: g++ 12 at -O3 warns wrongly of "\n" + a temporary
      output += DescribeFailure(sessions[s], session, limits);
    }
    out += s == 0 ? "\n  " : ",\n  ";
    out += "{\"name\": " +
           JsonString(sessions[s].name + " (" + SessionKindToken(sessions[s].kind) + ")") +
           ", \"score\": " + (outcome == SessionOutcome::kPassed ? "1" : "0") +
           ", \"max_score\": " + (counted ? "1" : "0") + ", \"status\": \"" +
           (outcome == SessionOutcome::kFailed ? "failed" : "passed") +
           "\", \"output\": " + JsonString(output) + ", \"visibility\": \"visible\"}";
  }
  return out + "]}\n";
}

}  // namespace grader

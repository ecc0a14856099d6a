// What the grader writes of its results: the terminal's line per program and a failing
// session's description, the report per program, the CSV and the JSON. All of it in UTF-8 (the
// terminal's encoding is applied when it is written), a program's control characters shown, not
// obeyed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/texts.h"
#include "grader/child/child.h"
#include "grader/compare.h"
#include "grader/options.h"
#include "grader/results.h"
#include "grader/sessions.h"

namespace grader {

// What a grading ran with, as each report's head, the CSV and the JSON record it, so that its
// results can be explained afterwards.
struct GradingSettings {
  std::string version;
  std::uint32_t seed = 0;
  std::size_t sessions = 0;
  std::string source;  // "seed", or the folder of --sessions-in
  Verdict accept = kDefaultAccept;
  std::int32_t timeoutMilliseconds = 0;
  ChildLimits limits;  // the runs' containment and limits
  bool requireEnd = false;
  bool incomplete = false;  // stopped by a signal: only the programs already graded
};

// How many failing sessions a report describes in full (all with --verbose).
inline constexpr std::size_t kDescribedFailures = 3;

// The sessions `result` failed, in order: graded ones that did not pass under `accept`, and open
// ones whose run did not end or crashed.
std::vector<std::size_t> FailedSessions(const std::vector<GradingSession>& sessions,
                                        const ProgramResult& result, Verdict accept);

// A text whose "%s" stand for `words`, in UTF-8.
std::string Format(console::Text text, std::initializer_list<std::string_view> words);

// A text of the table in UTF-8.
std::string_view Utf8(console::Text text);

// `text` as a JSON string, quotes included, valid UTF-8 whatever `text` holds: quotes and
// backslashes escaped, control characters as \n, \t, \r or \u00XX, a byte that is no part of a
// UTF-8 character as the terminal and the CSV show it ("<C0>").
std::string JsonString(std::string_view text);

// A size as "1 MiB", "64 KiB" or "100 B" (a unit only where the size is a whole number of it).
std::string SizeText(std::uint64_t bytes);

// Milliseconds as seconds: "2", "0.3", "2.25".
std::string SecondsText(std::int64_t milliseconds);

// The terminal's line for a program: its path, its score and its verdicts counted, and on lines
// of their own its diagnosis, why it cannot be run, and its failures in open sessions.
std::string ProgramLine(const ProgramResult& result, const std::vector<GradingSession>& sessions);

// One line for each author's name (the banner's author line) that more than one program shows,
// naming those programs: copied work, or a forgotten edit.
std::string SameAuthors(const std::vector<ProgramResult>& results);

// A session's difference as a student reads it: the verdict, the dialogue up to the first
// difference with what was typed echoed in place (for a run that crashed, ran out of time or
// wrote too much, every line typed up to where it stopped; from the run under a terminal where
// there is one), the two lines and a caret, the part of the dialogue, a legend of the notations
// shown, the results not found or not the program's, the diagnosis.
std::string DescribeDifference(const GradingSession& session, const SessionResult& result);

// A session's failure: its difference (DescribeDifference), then standard error and how the run
// ended (a signal or an exception named).
std::string DescribeFailure(const GradingSession& session, const SessionResult& result,
                            const ChildLimits& limits);

// A program's whole report: its heading with the grading's settings and the banner's own lines,
// its line and diagnosis, a summary (each failing session with its verdict and the part where it
// first differs), then the first failing sessions described (all with `verbose`).
std::string FullReport(const GradingSettings& settings, bool verbose,
                       const std::vector<GradingSession>& sessions, const ProgramResult& result,
                       const ChildLimits& limits);

// `utf8` cut to at most `bytes` bytes between two characters, "…" ending it where it was cut.
std::string CutToBytes(std::string_view utf8, std::size_t bytes);

// A session's result in one line of at most `budget` bytes (cut only between characters), as the
// judges show a message's first bytes: whether it passed, the verdict's token and sentence; for
// one that failed, where the outputs first differ (the line and the part of the dialogue), the
// diagnosis and the two lines, shortened to fit.
std::string OneLineSummary(const GradingSession& session, const Comparison& comparison,
                           Verdict accept, std::size_t budget);

// `utf8` as XML character data or an attribute's value: & < > " ' escaped; control characters
// but line feeds and tabs shown as VisibleControls shows them (XML cannot hold most of them), as
// are bytes that are no part of a UTF-8 character.
std::string XmlText(std::string_view utf8);

// What shut each run in and the limits it had (Containment), in a line for the terminal and the
// reports: "隔离: ...; 上限: ...".
std::string ContainmentLine(const ChildLimits& limits);

// What the containment could not give here (memory or disk for a run as a whole, processes
// counted per run, this program hidden, runs told apart), in one line; empty when nothing.
std::string NotHeldLine(const ChildLimits& limits);

// The fields of one comparison in JSON ("verdict", "diagnosis", "first_difference"), without
// the braces around them; and the fields that came later ("identity", "results"), for after the
// fields that follow the first ones.
std::string ComparisonJson(const Comparison& comparison);
std::string ComparisonMoreJson(const Comparison& comparison);

// The page's self-check in words, from the program's own texts: whether the verdict passes as a
// teacher grades by default, and "words" (the verdict's sentence, the banner's own lines, where
// the first difference lies, the legend of its notations, the results not found or not the
// program's, the diagnosis), as JSON fields.
std::string CheckWordsJson(const Comparison& comparison);

// The JSON of a whole grading: the containment, the sessions, then each program with each
// session's result, then the settings.
std::string Json(const GradingSettings& settings, const std::vector<GradingSession>& sessions,
                 const std::vector<ProgramResult>& results);

// The CSV: a header, then a row per program (path, score, graded, each verdict counted; then the
// banner's own lines, the open sessions' failures, the flagged passes, the time, the settings).
std::string Csv(const GradingSettings& settings, const std::vector<ProgramResult>& results);

// A report's file name from the program's path: its separators become '_', so that programs all
// called a.out in their own folders get reports of their own; a name in `taken` gets "-2", "-3",
// ... and is added to it.
std::string ReportName(std::string_view program, std::vector<std::string>& taken);

}  // namespace grader

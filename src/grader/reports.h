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
std::string SecondsText(std::int32_t milliseconds);

// The terminal's line for a program: its path, its score and its verdicts counted, and its
// diagnosis on a line of its own.
std::string ProgramLine(const ProgramResult& result);

// A session's difference as a student reads it: the verdict, the dialogue up to the first
// difference with what was typed echoed in place, the two lines and a caret, the diagnosis.
std::string DescribeDifference(const GradingSession& session, const Comparison& comparison);

// A session's failure: its difference (DescribeDifference), then standard error and how the run
// ended.
std::string DescribeFailure(const GradingSession& session, const SessionResult& result,
                            const ChildLimits& limits);

// A program's whole report: its heading, its line and diagnosis, each failing session described.
std::string FullReport(const GradeOptions& options, const std::vector<GradingSession>& sessions,
                       const ProgramResult& result, const ChildLimits& limits);

// The part of the dialogue that output line `line` (from 1) of this program's output for `input`
// lies in: the banner, the menu, an action's prompts, its matrix, its lists, one of its walks, or
// the farewell (a line past the end lies in the last line's part).
console::Text DialoguePart(std::string_view input, std::int32_t line);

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
// the braces around them.
std::string ComparisonJson(const Comparison& comparison);

// The JSON of a whole grading: the sessions, then each program with each session's result.
std::string Json(const GradeOptions& options, const std::vector<GradingSession>& sessions,
                 const std::vector<ProgramResult>& results, const ChildLimits& limits);

// The CSV: a header, then a row per program (path, score, graded, each verdict counted, and the
// containment it was graded in).
std::string Csv(const std::vector<ProgramResult>& results, const ChildLimits& limits);

// A report's file name from the program's path: its separators become '_', so that programs all
// called a.out in their own folders get reports of their own; a name in `taken` gets "-2", "-3",
// ... and is added to it.
std::string ReportName(std::string_view program, std::vector<std::string>& taken);

}  // namespace grader

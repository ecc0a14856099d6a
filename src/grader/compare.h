// Grading one session's output: a student's program's standard output against this program's
// own for the same input, compared in layers, each forgiving what the one before did not. The
// terminal's grader (--grade) and the page's self-check both call CompareSession, so that a
// student gets the same verdict from either.
//
// Layers, the first that matches gives the verdict:
//   exact      the bytes are equal
//   line-ends  equal once CR LF is read as LF (a CR elsewhere stays)
//   encoding   equal once both are decoded (GBK, UTF-8, UTF-8 with a byte-order mark, detected)
//   spacing    equal once runs of spaces and tabs are one space and white space (spaces, tabs
//              and a CR) at line ends and empty lines at the end are dropped; an empty line
//              elsewhere still counts
//   orders     the text differs, but every action's results are found and are the program's:
//              each key-2 action's depth-first and breadth-first orders (the numbers on the line
//              after each order's heading) and each key-1 action's matrix, row by row
//   different  none of these
// A run that did not finish gets timeout, crash or output-limit from the runner instead.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/encoding.h"
#include "grader/verdicts.h"
#include "grader/what_if_walks.h"

namespace grader {

// The first line where the outputs differ, as a student can act on it: `line` counts from 1;
// `expected` and `actual` are the lines decoded to UTF-8, control characters shown as
// console::VisibleControls shows them (^I, ^M, ^[); `column` is the first differing character of
// the shown lines (code points from 0); `actualEnded` when the actual output has no such line.
struct FirstDifference {
  std::int32_t line = 1;
  std::string expected;
  std::string actual;
  std::size_t column = 0;
  bool actualEnded = false;
};

struct Comparison {
  Verdict verdict = Verdict::kDifferent;
  // The walk mistakes that produce exactly the student's orders (see what_if_walks.h), when some
  // walk order differs and they could be found; else empty.
  std::vector<WalkMistake> diagnosis;
  std::optional<FirstDifference> firstDifference;  // for every verdict but exact
};

// Compares `actual` with `expected` (this program's output for `input`, a well-formed session)
// and returns the verdict. `stopped` is empty for a run that ended by itself; for one the runner
// stopped, its verdict (timeout, crash, output-limit), kept as the verdict while the first
// difference and the diagnosis are still found.
Comparison CompareSession(std::string_view input, std::string_view expected,
                          std::string_view actual, std::optional<Verdict> stopped = std::nullopt);

// This program's own output for the session `input`, computed in this process, in `encoding`
// (GBK is what it writes into a pipe).
std::string ExpectedOutput(std::string_view input,
                           console::Encoding encoding = console::Encoding::kGbk);

// The session's input as a terminal would have echoed it into `expected` (this program's output
// for it, decoded): each typed line put after the prompt that asked for it. Shown beside a first
// difference, whose line it also returns the transcript line of (`line` counts output lines).
struct Transcript {
  std::vector<std::string> lines;        // decoded, the typed lines included
  std::vector<bool> typed;               // per line: a line the student typed
  std::vector<std::int32_t> outputLine;  // per line: its output line (from 1), 0 for typed
};
Transcript EchoedTranscript(std::string_view input);

// The key-2 digraphs of a session's input, in order (for the diagnosis).
std::vector<TypedDigraph> SessionDigraphs(std::string_view input);

}  // namespace grader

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
//              each key-2 action's depth-first and breadth-first orders and each key-1 action's
//              matrix, row by row (see FindResults in compare.cpp for how each is found)
//   different  none of these
// A run that did not finish gets timeout, crash or output-limit from the runner instead.
//
// The two banner lines that are the author's own (the class, and the name with the student
// number: the lines after the title and before the closing row of stars) are no part of the
// comparison at any layer: they must be there and not be empty, and what they say is reported.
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
// `part` is the part of the program's dialogue that holds the expected line; `controls` the
// control characters the two lines hold (each once, in order of code), `loneBytes` whether they
// show a byte that is no part of a character ("<C0>"), for a legend of the notations.
struct FirstDifference {
  std::int32_t line = 1;
  std::string expected;
  std::string actual;
  std::size_t column = 0;
  bool actualEnded = false;
  DialoguePart part = DialoguePart::kBanner;
  std::string controls;
  bool loneBytes = false;
};

// The banner lines a program's author writes their own (decoded, white space around them
// dropped).
struct Identity {
  std::string className;
  std::string author;
  bool operator==(const Identity&) const = default;
};

// One result a session's output must hold: a key-1 action's matrix or a key-2 action's
// depth-first or breadth-first order (`part`), of the session's `action`-th action (from 1);
// whether the output holds one (an order with no vertex, where there should be some, is none) and
// whether it is the program's.
struct ResultCheck {
  DialoguePart part = DialoguePart::kDepthFirst;
  std::int32_t action = 1;
  bool found = false;
  bool same = false;
};

struct Comparison {
  Verdict verdict = Verdict::kDifferent;
  // The walk mistakes that produce exactly the student's orders and, where the output shows its
  // adjacency lists, those lists (see what_if_walks.h), when some walk order differs and they
  // could be found; else empty.
  std::vector<WalkMistake> diagnosis;
  std::optional<FirstDifference> firstDifference;  // for every verdict but exact
  // What the banner's own lines say; nullopt when they are not there or one is empty.
  std::optional<Identity> identity;
  // Where the text differs beyond spacing: each result of the session, in the dialogue's order.
  std::vector<ResultCheck> results;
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

// Whether this program, given `input`, ends at a key 0 typed (not at the input's end).
bool EndsWithKeyZero(std::string_view input);

}  // namespace grader

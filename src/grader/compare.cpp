#include "grader/compare.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "console/console.h"
#include "console/texts.h"
#include "grader/decode.h"
#include "program/menu.h"

namespace grader {

namespace {

// `text` with each CR that comes before an LF removed; a CR anywhere else is kept.
std::string CrLfAsLf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      out += text[i];
    }
  }
  return out;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// One line with each run of spaces and tabs as one space, and none at its end, nor a CR there
// (a line of a decoded output whose CR LF was not already read as LF).
std::string SpacedLine(std::string_view line) {
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (IsBlank(line[i])) {
      if (out.empty() || out.back() != ' ') {
        out += ' ';
      }
    } else {
      out += line[i];
    }
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == '\r')) {
    out.pop_back();
  }
  return out;
}

// The decoded lines with spacing forgiven, empty lines at the end dropped.
std::vector<std::string> SpacedLines(const std::vector<std::string_view>& lines) {
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (const std::string_view line : lines) {
    out.push_back(SpacedLine(line));
  }
  while (!out.empty() && out.back().empty()) {
    out.pop_back();
  }
  return out;
}

// The numbers of a line that holds nothing else (signed decimals between white space); nullopt
// for any other line. An empty line holds no numbers.
std::optional<std::vector<std::int32_t>> NumbersOnly(std::string_view line) {
  std::vector<std::int32_t> numbers;
  std::size_t pos = 0;
  while (pos < line.size()) {
    if (IsBlank(line[pos]) || line[pos] == '\r') {
      ++pos;
      continue;
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(line.data() + pos, line.data() + line.size(), value);
    if (error != std::errc() ||
        (end != line.data() + line.size() && !IsBlank(*end) && *end != '\r')) {
      return std::nullopt;
    }
    numbers.push_back(value);
    pos = static_cast<std::size_t>(end - line.data());
  }
  return numbers;
}

bool IsRule(std::string_view line) {
  const std::string spaced = SpacedLine(line);
  return !spaced.empty() && spaced.find_first_not_of("_- ") == std::string::npos;
}

bool HasDigit(std::string_view line) {
  return line.find_first_of("0123456789") != std::string_view::npos;
}

// Each action's results as found in a decoded output.
struct Results {
  std::vector<std::vector<std::int32_t>> depthFirst;
  std::vector<std::vector<std::int32_t>> breadthFirst;
  std::vector<std::vector<std::vector<std::int32_t>>> matrices;
  bool complete = true;  // every heading was followed by its results
  bool operator==(const Results&) const = default;
};

constexpr std::string_view kDepthFirstMark = "深度优先";
constexpr std::string_view kBreadthFirstMark = "广度优先";
constexpr std::string_view kMatrixMark = "邻接矩阵为";

Results FindResults(const std::vector<std::string_view>& lines) {
  Results results;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const bool depth = line.find(kDepthFirstMark) != std::string_view::npos;
    const bool breadth = line.find(kBreadthFirstMark) != std::string_view::npos;
    if ((depth || breadth) && !HasDigit(line)) {
      auto numbers = i + 1 < lines.size() ? NumbersOnly(lines[i + 1]) : std::nullopt;
      if (!numbers) {
        results.complete = false;
        numbers.emplace();
      }
      (depth ? results.depthFirst : results.breadthFirst).push_back(std::move(*numbers));
    } else if (line.find(kMatrixMark) != std::string_view::npos) {
      // The header row and each row, blank lines and rules between them skipped, up to the first
      // line that is none of these.
      std::vector<std::vector<std::int32_t>> matrix;
      std::size_t j = i + 1;
      for (; j < lines.size(); ++j) {
        if (IsRule(lines[j]) || SpacedLine(lines[j]).empty()) {
          continue;
        }
        auto numbers = NumbersOnly(lines[j]);
        if (!numbers) {
          break;
        }
        matrix.push_back(std::move(*numbers));
      }
      results.matrices.push_back(std::move(matrix));
      i = j - 1;
    }
  }
  return results;
}

// The first code point at which two UTF-8 texts differ.
std::size_t FirstDifferentCharacter(std::string_view a, std::string_view b) {
  std::size_t column = 0;
  std::size_t pa = 0;
  std::size_t pb = 0;
  bool valid = true;
  while (pa < a.size() && pb < b.size()) {
    if (NextUtf8(a, pa, valid) != NextUtf8(b, pb, valid)) {
      return column;
    }
    ++column;
  }
  return column;
}

// The first line at which `expected` and `actual` differ, compared as `same` says, shown from
// the decoded lines.
template <typename Same>
FirstDifference FindFirstDifference(const std::vector<std::string>& expected,
                                    const std::vector<std::string>& actual, Same same) {
  FirstDifference difference;
  std::size_t i = 0;
  while (i < expected.size() && i < actual.size() && same(i)) {
    ++i;
  }
  difference.line = static_cast<std::int32_t>(i + 1);
  // Control characters shown as everywhere in the report (a tab as ^I, a CR as ^M).
  const auto visible = [](std::string_view line) {
    return console::VisibleControls(line, console::Encoding::kUtf8);
  };
  difference.expected = i < expected.size() ? visible(expected[i]) : "";
  difference.actual = i < actual.size() ? visible(actual[i]) : "";
  difference.actualEnded = i >= actual.size() && i < expected.size();
  difference.column = FirstDifferentCharacter(difference.expected, difference.actual);
  return difference;
}

std::vector<std::string> DecodedLines(std::string_view bytes, Decoder decoder) {
  std::vector<std::string> lines;
  for (const std::string_view line : SplitLines(bytes)) {
    lines.push_back(Decode(line, decoder));
  }
  return lines;
}

std::vector<std::string> ToStrings(const std::vector<std::string_view>& lines) {
  return {lines.begin(), lines.end()};
}

// The mistakes whose what-if walks give exactly the orders `actual` holds for every digraph.
std::vector<WalkMistake> Diagnose(std::string_view input, const Results& expected,
                                  const Results& actual) {
  const std::vector<TypedDigraph> digraphs = SessionDigraphs(input);
  if (actual.depthFirst.size() != digraphs.size() ||
      actual.breadthFirst.size() != digraphs.size() ||
      (actual.depthFirst == expected.depthFirst && actual.breadthFirst == expected.breadthFirst)) {
    return {};
  }
  std::vector<WalkMistake> fitting;
  for (const WalkMistake mistake : kWalkMistakes) {
    bool fits = true;
    for (std::size_t k = 0; k < digraphs.size() && fits; ++k) {
      const WalkOrders orders = WhatIfOrders(digraphs[k], mistake);
      fits = orders.depthFirst == actual.depthFirst[k] &&
             orders.breadthFirst == actual.breadthFirst[k];
    }
    if (fits) {
      fitting.push_back(mistake);
    }
  }
  return fitting;
}

// The whitespace-separated words of a session's input, in order.
std::vector<std::string_view> Words(std::string_view input) {
  std::vector<std::string_view> words;
  std::size_t pos = 0;
  while (pos < input.size()) {
    pos = input.find_first_not_of(" \t\r\n", pos);
    if (pos == std::string_view::npos) {
      break;
    }
    const std::size_t end = std::min(input.find_first_of(" \t\r\n", pos), input.size());
    words.push_back(input.substr(pos, end - pos));
    pos = end;
  }
  return words;
}

std::int32_t ToNumber(std::string_view word) {
  std::int32_t value = 0;
  std::from_chars(word.data(), word.data() + word.size(), value);
  return value;
}

}  // namespace

std::string ExpectedOutput(std::string_view input, console::Encoding encoding) {
  std::string out;
  std::string err;
  {
    console::Console console(input, encoding, out, err);
    program::RunSession(console, {});
  }
  return out;
}

std::vector<TypedDigraph> SessionDigraphs(std::string_view input) {
  const std::vector<std::string_view> words = Words(input);
  std::vector<TypedDigraph> digraphs;
  std::size_t i = 0;
  const auto next = [&] { return i < words.size() ? ToNumber(words[i++]) : 0; };
  while (i < words.size()) {
    const std::string_view key = words[i++];
    if (key == "0") {
      break;
    }
    const std::int32_t count = next();
    const std::int32_t items = next();
    if (key == "2") {
      TypedDigraph digraph{.vertexCount = count, .arcs = {}};
      for (std::int32_t k = 0; k < items; ++k) {
        const std::int32_t tail = next();
        digraph.arcs.emplace_back(tail, next());
      }
      digraphs.push_back(std::move(digraph));
    } else {
      for (std::int32_t k = 0; k < 3 * std::max(items, 0); ++k) {
        next();
      }
    }
  }
  return digraphs;
}

Comparison CompareSession(std::string_view input, std::string_view expected,
                          std::string_view actual, std::optional<Verdict> stopped) {
  Comparison result;
  const bool finished = !stopped.has_value();
  if (finished && actual == expected) {
    result.verdict = Verdict::kExact;
    return result;
  }
  const Decoder expectedDecoder = DetectDecoder(expected);
  const Decoder actualDecoder = DetectDecoder(actual);
  const std::string expectedLf = CrLfAsLf(expected);
  const std::string actualLf = CrLfAsLf(actual);
  const std::string expectedText = Decode(expectedLf, expectedDecoder);
  const std::string actualText = Decode(actualLf, actualDecoder);
  const std::vector<std::string_view> expectedLines = SplitLines(expectedText);
  const std::vector<std::string_view> actualLines = SplitLines(actualText);
  const std::vector<std::string> expectedSpaced = SpacedLines(expectedLines);
  const std::vector<std::string> actualSpaced = SpacedLines(actualLines);

  if (stopped) {
    result.verdict = *stopped;
  } else if (actualLf == expectedLf) {
    result.verdict = Verdict::kLineEnds;
    result.firstDifference = FindFirstDifference(
        DecodedLines(expected, expectedDecoder), DecodedLines(actual, actualDecoder),
        [&](std::size_t i) { return SplitLines(expected)[i] == SplitLines(actual)[i]; });
    return result;
  } else if (actualText == expectedText) {
    result.verdict = Verdict::kEncoding;
    const auto rawExpected = SplitLines(expectedLf);
    const auto rawActual = SplitLines(actualLf);
    result.firstDifference =
        FindFirstDifference(ToStrings(expectedLines), ToStrings(actualLines),
                            [&](std::size_t i) { return rawExpected[i] == rawActual[i]; });
    return result;
  } else if (actualSpaced == expectedSpaced) {
    result.verdict = Verdict::kSpacing;
    result.firstDifference =
        FindFirstDifference(ToStrings(expectedLines), ToStrings(actualLines),
                            [&](std::size_t i) { return expectedLines[i] == actualLines[i]; });
    return result;
  }
  const Results expectedResults = FindResults(expectedLines);
  const Results actualResults = FindResults(actualLines);
  // Results that agree only because there are none (a session of key 0 alone) prove nothing.
  const bool anyResults = !expectedResults.depthFirst.empty() || !expectedResults.matrices.empty();
  if (finished) {
    result.verdict = anyResults && actualResults.complete && actualResults == expectedResults
                         ? Verdict::kOrders
                         : Verdict::kDifferent;
  }
  if (result.verdict != Verdict::kOrders) {
    result.diagnosis = Diagnose(input, expectedResults, actualResults);
  }
  result.firstDifference = FindFirstDifference(
      ToStrings(expectedLines), ToStrings(actualLines),
      [&](std::size_t i) { return SpacedLine(expectedLines[i]) == SpacedLine(actualLines[i]); });
  return result;
}

Transcript EchoedTranscript(std::string_view input) {
  const std::string full = ExpectedOutput(input, console::Encoding::kUtf8);
  // Where each typed line is echoed: the output the program writes before it waits for that
  // line is what it writes when the input stops just before it.
  const std::vector<std::string_view> typed = SplitLines(input);
  std::vector<std::size_t> at(typed.size(), full.size());
  std::size_t lineStart = 0;
  const std::string_view farewell =
      console::TextIn(console::Encoding::kUtf8, console::Text::kFarewell);
  for (std::size_t k = 0; k < typed.size(); ++k) {
    const std::string partial =
        ExpectedOutput(input.substr(0, lineStart), console::Encoding::kUtf8);
    std::size_t common = 0;
    while (common < partial.size() && common < full.size() && partial[common] == full[common]) {
      ++common;
    }
    // Input that ends at the menu ends the session as key 0 would: the farewell is no output
    // written before the wait.
    if (common == full.size() && full.ends_with(farewell)) {
      common -= farewell.size();
    }
    at[k] = common;
    lineStart += typed[k].size() + 1;
  }
  Transcript transcript;
  std::string pending;
  std::int32_t outputLine = 0;
  std::size_t k = 0;
  const auto flushOutputLine = [&] {
    transcript.lines.push_back(pending);
    transcript.typed.push_back(false);
    transcript.outputLine.push_back(++outputLine);
    pending.clear();
  };
  for (std::size_t pos = 0; pos <= full.size(); ++pos) {
    while (k < typed.size() && at[k] == pos) {
      // What the terminal showed: the output so far on the line, then what was typed.
      transcript.lines.push_back(pending + std::string(typed[k]));
      transcript.typed.push_back(true);
      // A line the prompt had begun is shown once, with what was typed after it.
      transcript.outputLine.push_back(pending.empty() ? 0 : ++outputLine);
      pending.clear();
      ++k;
    }
    if (pos == full.size()) {
      break;
    }
    if (full[pos] == '\n') {
      flushOutputLine();
    } else {
      pending += full[pos];
    }
  }
  if (!pending.empty()) {
    flushOutputLine();
  }
  return transcript;
}

}  // namespace grader

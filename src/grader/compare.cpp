#include "grader/compare.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <utility>

#include "console/console.h"
#include "console/texts.h"
#include "grader/decode.h"
#include "graph/matrix_network.h"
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

// A matrix row: signed decimals between white space, "∞" standing for the course's no-edge weight
// (888, as the program writes it); nullopt for any other line. An empty line holds no numbers.
std::optional<std::vector<std::int32_t>> MatrixRow(std::string_view line) {
  constexpr std::string_view kInfinity = "∞";
  std::vector<std::int32_t> numbers;
  std::size_t pos = 0;
  while (pos < line.size()) {
    if (IsBlank(line[pos]) || line[pos] == '\r') {
      ++pos;
      continue;
    }
    if (line.substr(pos).starts_with(kInfinity)) {
      numbers.push_back(graph::kNoEdgeWeight);
      pos += kInfinity.size();
    } else {
      std::int32_t value = 0;
      const auto [end, error] =
          std::from_chars(line.data() + pos, line.data() + line.size(), value);
      if (error != std::errc()) {
        return std::nullopt;
      }
      numbers.push_back(value);
      pos = static_cast<std::size_t>(end - line.data());
    }
    if (pos < line.size() && !IsBlank(line[pos]) && line[pos] != '\r') {
      return std::nullopt;
    }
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

// Each run of digits in `text` as a number (one too large for an int32 as -1): an order's vertices,
// whatever stands between them (tabs, spaces, "->", "→", ",").
std::vector<std::int32_t> DigitRuns(std::string_view text) {
  std::vector<std::int32_t> numbers;
  std::size_t pos = text.find_first_of("0123456789");
  while (pos != std::string_view::npos) {
    const std::size_t end = std::min(text.find_first_not_of("0123456789", pos), text.size());
    std::int32_t value = -1;
    std::from_chars(text.data() + pos, text.data() + end, value);
    numbers.push_back(value);
    pos = text.find_first_of("0123456789", end);
  }
  return numbers;
}

constexpr std::string_view kDepthFirstMark = "深度";
constexpr std::string_view kBreadthFirstMark = "广度";
constexpr std::string_view kMatrixMark = "矩阵";
constexpr std::string_view kArcMark = "弧";

// The walk a line is the heading of: it names the walk (深度 or 广度), whatever else it says, with
// no digit before the name (a menu item "3.深度优先遍历" is no heading).
std::optional<DialoguePart> WalkHeading(std::string_view line) {
  const std::size_t depth = line.find(kDepthFirstMark);
  const std::size_t breadth = line.find(kBreadthFirstMark);
  const std::size_t at = std::min(depth, breadth);
  if (at == std::string_view::npos || HasDigit(line.substr(0, at))) {
    return std::nullopt;
  }
  return at == depth ? DialoguePart::kDepthFirst : DialoguePart::kBreadthFirst;
}

// One result found in an output: an order (one row) or a matrix (its rows, the header row
// first), and for a depth-first order the arcs the lists before it printed (tail, head: the lines
// holding two numbers after the last line speaking of arcs since the result before), where it
// printed some.
struct FoundResult {
  DialoguePart part = DialoguePart::kDepthFirst;
  std::vector<std::vector<std::int32_t>> rows;
  std::optional<std::vector<std::pair<std::int32_t, std::int32_t>>> printedArcs;
};

// Each result in a decoded output, in order. An order is the numbers after the last colon of its
// heading, when some stand there, else the numbers of the next line that is not blank (none when
// that is another walk's heading). A matrix is the rows of numbers after a line that speaks of the
// matrix (矩阵), blank lines and rules between them skipped, up to the first line that is none of
// these; a line speaking of the matrix with no row after it (a menu item, a prompt) holds none.
std::vector<FoundResult> FindResults(const std::vector<std::string_view>& lines) {
  std::vector<FoundResult> results;
  std::optional<std::size_t> arcHeading;  // the last line speaking of arcs since the last result
  const auto blank = [&](std::size_t i) { return SpacedLine(lines[i]).empty(); };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (const auto walk = WalkHeading(line)) {
      FoundResult found{.part = *walk, .rows = {}, .printedArcs = std::nullopt};
      std::size_t colon = 0;  // just after the heading's last colon, or 0
      for (const std::string_view mark : {std::string_view(":"), std::string_view("：")}) {
        if (const std::size_t at = line.rfind(mark); at != std::string_view::npos) {
          colon = std::max(colon, at + mark.size());
        }
      }
      std::vector<std::int32_t> order;
      if (colon > 0) {
        order = DigitRuns(line.substr(colon));
      }
      if (order.empty()) {
        std::size_t next = i + 1;
        while (next < lines.size() && blank(next)) {
          ++next;
        }
        if (next < lines.size() && !WalkHeading(lines[next])) {
          order = DigitRuns(lines[next]);
        }
      }
      found.rows.push_back(std::move(order));
      if (*walk == DialoguePart::kDepthFirst && arcHeading) {
        std::vector<std::pair<std::int32_t, std::int32_t>> arcs;
        for (std::size_t k = *arcHeading + 1; k < i; ++k) {
          if (const auto pair = DigitRuns(lines[k]); pair.size() == 2) {
            arcs.emplace_back(pair[0], pair[1]);
          }
        }
        if (!arcs.empty()) {
          found.printedArcs = std::move(arcs);
        }
      }
      arcHeading.reset();
      results.push_back(std::move(found));
    } else if (line.find(kMatrixMark) != std::string_view::npos) {
      FoundResult matrix{.part = DialoguePart::kMatrix, .rows = {}, .printedArcs = std::nullopt};
      std::size_t j = i + 1;
      for (; j < lines.size(); ++j) {
        if (IsRule(lines[j]) || blank(j)) {
          continue;
        }
        auto numbers = MatrixRow(lines[j]);
        if (!numbers) {
          break;
        }
        matrix.rows.push_back(std::move(*numbers));
      }
      if (!matrix.rows.empty()) {
        results.push_back(std::move(matrix));
        arcHeading.reset();
        i = j - 1;
      }
    } else if (line.find(kArcMark) != std::string_view::npos) {
      arcHeading = i;
    }
  }
  return results;
}

// The results of `kind` among `results`, in order.
std::vector<const FoundResult*> OfKind(const std::vector<FoundResult>& results, DialoguePart kind) {
  std::vector<const FoundResult*> found;
  for (const FoundResult& result : results) {
    if (result.part == kind) {
      found.push_back(&result);
    }
  }
  return found;
}

// Each expected result checked against the actual ones of its kind, the k-th against the k-th.
// Actions are counted in the expected output: a matrix or a depth-first order begins one.
std::vector<ResultCheck> CheckResults(const std::vector<FoundResult>& expected,
                                      const std::vector<FoundResult>& actual) {
  std::vector<ResultCheck> checks;
  std::int32_t action = 0;
  std::array<std::size_t, kDialoguePartTokens.size()> seen{};
  for (const FoundResult& want : expected) {
    action += want.part == DialoguePart::kBreadthFirst ? 0 : 1;
    const std::size_t k = seen.at(static_cast<std::size_t>(want.part))++;
    const std::vector<const FoundResult*> same = OfKind(actual, want.part);
    const FoundResult* got = k < same.size() ? same[k] : nullptr;
    // An order with no vertex where the program's has some was not found.
    const bool found = got != nullptr && (!got->rows.front().empty() || want.rows.front().empty());
    checks.push_back({.part = want.part,
                      .action = std::max(action, 1),
                      .found = found,
                      .same = found && got->rows == want.rows});
  }
  return checks;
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

// The part of the program's dialogue each line of its (decoded) output lies in: the banner up to
// the first menu, a menu from its rule to its rule, then each action's part from its heading on
// (the empty line a heading begins with included), the farewell.
std::vector<DialoguePart> PartsOf(const std::vector<std::string_view>& lines) {
  const auto text = [](console::Text name) {
    std::string_view utf8 = console::TextIn(console::Encoding::kUtf8, name);
    while (utf8.starts_with('\n')) {
      utf8.remove_prefix(1);
    }
    while (utf8.ends_with('\n')) {
      utf8.remove_suffix(1);
    }
    return utf8;
  };
  using console::Text;
  const std::pair<std::string_view, DialoguePart> headings[] = {
      {text(Text::kMatrixActionHeading), DialoguePart::kMatrix},
      {text(Text::kDigraphActionHeading), DialoguePart::kLists},
      {text(Text::kDepthFirstHeading), DialoguePart::kDepthFirst},
      {text(Text::kBreadthFirstHeading), DialoguePart::kBreadthFirst},
      {text(Text::kFarewell), DialoguePart::kFarewell}};
  std::vector<DialoguePart> parts(lines.size(), DialoguePart::kBanner);
  DialoguePart part = DialoguePart::kBanner;
  bool inMenu = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == text(Text::kMenuRule)) {
      part = DialoguePart::kMenu;
      inMenu = !inMenu;
    } else if (!inMenu) {
      for (const auto& [heading, itsPart] : headings) {
        if (lines[i] == heading) {
          part = itsPart;
          // The empty line a heading begins with; before the breadth-first heading the line
          // is the depth-first order's, however empty.
          if (i > 0 && lines[i - 1].empty() && parts[i - 1] != DialoguePart::kBanner &&
              itsPart != DialoguePart::kBreadthFirst) {
            parts[i - 1] = itsPart;
          }
        }
      }
    }
    parts[i] = part;
  }
  return parts;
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
  const std::string_view expectedLine =
      i < expected.size() ? std::string_view(expected[i]) : std::string_view();
  const std::string_view actualLine =
      i < actual.size() ? std::string_view(actual[i]) : std::string_view();
  // Control characters shown as everywhere in the report (a tab as ^I, a CR as ^M).
  const auto visible = [](std::string_view line) {
    return console::VisibleControls(line, console::Encoding::kUtf8);
  };
  difference.expected = visible(expectedLine);
  difference.actual = visible(actualLine);
  difference.actualEnded = i >= actual.size() && i < expected.size();
  difference.column = FirstDifferentCharacter(difference.expected, difference.actual);
  for (const std::string_view line : {expectedLine, actualLine}) {
    for (const char c : line) {
      const auto byte = static_cast<unsigned char>(c);
      if ((byte < 0x20 || byte == 0x7f) && difference.controls.find(c) == std::string::npos) {
        difference.controls += c;
      }
    }
    for (std::size_t at = line.find('<'); at != std::string_view::npos && at + 3 < line.size();
         at = line.find('<', at + 1)) {
      const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
      difference.loneBytes =
          difference.loneBytes || (hex(line[at + 1]) && hex(line[at + 2]) && line[at + 3] == '>');
    }
  }
  std::sort(difference.controls.begin(), difference.controls.end());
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

// The mistakes whose what-if walks give exactly the orders `actual` holds for every digraph, and
// whose lists are the ones it printed wherever it printed them.
std::vector<WalkMistake> Diagnose(std::string_view input, const std::vector<FoundResult>& expected,
                                  const std::vector<FoundResult>& actual) {
  const std::vector<TypedDigraph> digraphs = SessionDigraphs(input);
  const auto depth = OfKind(actual, DialoguePart::kDepthFirst);
  const auto breadth = OfKind(actual, DialoguePart::kBreadthFirst);
  const auto orders = [](const std::vector<const FoundResult*>& found) {
    std::vector<std::vector<std::int32_t>> all;
    all.reserve(found.size());
    for (const FoundResult* result : found) {
      all.push_back(result->rows.front());
    }
    return all;
  };
  if (depth.size() != digraphs.size() || breadth.size() != digraphs.size() ||
      (orders(depth) == orders(OfKind(expected, DialoguePart::kDepthFirst)) &&
       orders(breadth) == orders(OfKind(expected, DialoguePart::kBreadthFirst)))) {
    return {};
  }
  std::vector<WalkMistake> fitting;
  for (const WalkMistake mistake : kWalkMistakes) {
    bool fits = true;
    for (std::size_t k = 0; k < digraphs.size() && fits; ++k) {
      const WalkOrders walked = WhatIfOrders(digraphs[k], mistake);
      fits = walked.depthFirst == depth[k]->rows.front() &&
             walked.breadthFirst == breadth[k]->rows.front() &&
             (!depth[k]->printedArcs ||
              *depth[k]->printedArcs == WhatIfPrintedArcs(digraphs[k], mistake));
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

// The banner lines the author writes their own, in `actual`: the two lines between a line that
// is the program's title and one that is the program's closing row of stars (white space aside),
// within the first lines. When both are there and not empty, `replaced` is `actual` with them
// replaced by the program's own (a CR kept where one ended the line), so that no layer compares
// them.
std::optional<Identity> OwnBannerLines(std::string_view expected, std::string_view actual,
                                       std::string& replaced) {
  constexpr std::size_t kTitle = 1;        // the program's banner: rule, title, class, author,
  constexpr std::size_t kClosingRule = 4;  // rule
  constexpr std::size_t kLinesLookedAt = 12;
  const std::vector<std::string_view> mine = SplitLines(expected);
  const Decoder myDecoder = DetectDecoder(expected);
  if (mine.size() <= kClosingRule) {
    return std::nullopt;
  }
  const std::string title = SpacedLine(Decode(mine[kTitle], myDecoder));
  const std::string rule = SpacedLine(Decode(mine[kClosingRule], myDecoder));
  const Decoder decoder = DetectDecoder(actual);
  const std::vector<std::string_view> lines = SplitLines(actual);
  const auto spaced = [&](std::size_t i) { return SpacedLine(Decode(lines[i], decoder)); };
  const auto trimmed = [&](std::size_t i) {
    std::string line = Decode(lines[i], decoder);
    const std::size_t first = line.find_first_not_of(" \t\r");
    const std::size_t last = line.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
  };
  for (std::size_t t = 0; t + 3 < std::min(lines.size(), kLinesLookedAt); ++t) {
    if (spaced(t) != title || spaced(t + 3) != rule) {
      continue;
    }
    Identity identity{.className = trimmed(t + 1), .author = trimmed(t + 2)};
    if (identity.className.empty() || identity.author.empty()) {
      return std::nullopt;
    }
    // The lines before them, the program's two, then the rest as it was.
    const auto offset = [&](std::size_t i) {
      return static_cast<std::size_t>(lines[i].data() - actual.data());
    };
    replaced.assign(actual.substr(0, offset(t + 1)));
    for (std::size_t k = 1; k <= 2; ++k) {
      replaced += mine[kTitle + k];
      replaced += lines[t + k].ends_with('\r') ? "\r\n" : "\n";
    }
    replaced += actual.substr(offset(t + 3));
    return identity;
  }
  return std::nullopt;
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

bool EndsWithKeyZero(std::string_view input) {
  // After a key 0 the program reads no more: what follows changes nothing. After the input's end
  // at the menu, or inside an action, a key 2 that follows would.
  std::string more(input);
  more += "\n2\n0 0\n0\n";
  return ExpectedOutput(input) == ExpectedOutput(more);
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
      for (std::int32_t k = 0; k < items && i < words.size(); ++k) {
        const std::int32_t tail = next();
        digraph.arcs.emplace_back(tail, next());
      }
      digraphs.push_back(std::move(digraph));
    } else {
      for (std::int32_t k = 0; k < 3 * std::max(items, 0) && i < words.size(); ++k) {
        next();
      }
    }
  }
  return digraphs;
}

Comparison CompareSession(std::string_view input, std::string_view expected, std::string_view given,
                          std::optional<Verdict> stopped) {
  Comparison result;
  std::string replaced;
  result.identity = OwnBannerLines(expected, given, replaced);
  const std::string_view actual = result.identity ? std::string_view(replaced) : given;
  const bool finished = !stopped.has_value();
  if (finished && actual == expected) {
    result.verdict = Verdict::kExact;
    return result;
  }
  const Decoder expectedDecoder = DetectDecoder(expected);
  const Decoder actualDecoder = DetectDecoder(given);
  const std::string expectedLf = CrLfAsLf(expected);
  const std::string actualLf = CrLfAsLf(actual);
  const std::string expectedText = Decode(expectedLf, expectedDecoder);
  const std::string actualText = Decode(actualLf, actualDecoder);
  const std::vector<std::string_view> expectedLines = SplitLines(expectedText);
  const std::vector<std::string_view> actualLines = SplitLines(actualText);
  const std::vector<std::string> expectedSpaced = SpacedLines(expectedLines);
  const std::vector<std::string> actualSpaced = SpacedLines(actualLines);
  const std::vector<DialoguePart> parts = PartsOf(expectedLines);
  // The part of the line found, and the banner's own lines shown as what they stand for.
  const auto placed = [&](FirstDifference difference) {
    const auto index = static_cast<std::size_t>(difference.line - 1);
    difference.part =
        parts.empty() ? DialoguePart::kBanner : parts[std::min(index, parts.size() - 1)];
    if (index == 2 || index == 3) {
      difference.expected = console::TextIn(console::Encoding::kUtf8,
                                            index == 2 ? console::Text::kGradeIdentityClassShown
                                                       : console::Text::kGradeIdentityAuthorShown);
      difference.column = 0;
    }
    return difference;
  };

  if (stopped) {
    result.verdict = *stopped;
  } else if (actualLf == expectedLf) {
    result.verdict = Verdict::kLineEnds;
    result.firstDifference = placed(FindFirstDifference(
        DecodedLines(expected, expectedDecoder), DecodedLines(actual, actualDecoder),
        [&](std::size_t i) { return SplitLines(expected)[i] == SplitLines(actual)[i]; }));
    return result;
  } else if (actualText == expectedText) {
    result.verdict = Verdict::kEncoding;
    const auto rawExpected = SplitLines(expectedLf);
    const auto rawActual = SplitLines(actualLf);
    result.firstDifference =
        placed(FindFirstDifference(ToStrings(expectedLines), ToStrings(actualLines),
                                   [&](std::size_t i) { return rawExpected[i] == rawActual[i]; }));
    return result;
  } else if (actualSpaced == expectedSpaced) {
    result.verdict = Verdict::kSpacing;
    result.firstDifference = placed(
        FindFirstDifference(ToStrings(expectedLines), ToStrings(actualLines),
                            [&](std::size_t i) { return expectedLines[i] == actualLines[i]; }));
    return result;
  }
  const std::vector<FoundResult> expectedResults = FindResults(expectedLines);
  const std::vector<FoundResult> actualResults = FindResults(actualLines);
  result.results = CheckResults(expectedResults, actualResults);
  if (finished) {
    // Results that agree only because there are none (a session of key 0 alone) prove nothing;
    // an output that holds more of them than the program's is no match either.
    const bool allSame = std::all_of(result.results.begin(), result.results.end(),
                                     [](const ResultCheck& check) { return check.same; });
    const bool noMore = std::all_of(actualResults.begin(), actualResults.end(), [&](const auto& r) {
      return OfKind(actualResults, r.part).size() == OfKind(expectedResults, r.part).size();
    });
    result.verdict =
        !result.results.empty() && allSame && noMore ? Verdict::kOrders : Verdict::kDifferent;
  }
  if (result.verdict != Verdict::kOrders) {
    result.diagnosis = Diagnose(input, expectedResults, actualResults);
  }
  result.firstDifference = placed(FindFirstDifference(
      ToStrings(expectedLines), ToStrings(actualLines),
      [&](std::size_t i) { return SpacedLine(expectedLines[i]) == SpacedLine(actualLines[i]); }));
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

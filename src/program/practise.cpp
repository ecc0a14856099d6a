#include "program/practise.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/texts.h"
#include "traverse/breadth_first.h"
#include "traverse/depth_first.h"
#include "traverse/walk_reason.h"

namespace program {

using console::Say;
using console::Text;
using traverse::WalkLog;

namespace {

// One question: the vertex the walk visited next, and what a wrong answer is told: the --trace
// line of the step that visited it, then the rule that chose it (in the console's encoding, each
// with its newline).
struct Visit {
  graph::VertexValue value;
  std::string traceLine;
};

// The visits (depth first) or appends (breadth first) of `log`, in order. O(E·V) for E events.
std::vector<Visit> VisitsOf(const graph::ListDigraph& graph, const WalkLog& log,
                            console::Encoding encoding) {
  std::vector<Visit> visits;
  traverse::ReplayWalk(log, [&](const traverse::WalkState& state) {
    const traverse::WalkKind kind = traverse::KindOf(state.event.statement);
    if (kind != traverse::WalkKind::kVisit && kind != traverse::WalkKind::kAppend) {
      return;
    }
    Visit& visit = visits.emplace_back(Visit{.value = state.event.value, .traceLine = {}});
    console::Writer line(visit.traceLine, encoding);
    traverse::PrintTraceLine(line, graph, state);
    traverse::PrintReason(line, graph, log, static_cast<std::size_t>(&state.event - log.data()));
    Say<Text::kNewline>(line);
  });
  return visits;
}

struct Score {
  std::int32_t right = 0;
  std::int32_t asked = 0;
};

// One line of the student's answers, as typed: the numbers in it, or none when anything but
// vertex numbers is in it.
struct AnswerLine {
  bool numbers = false;  // only vertex numbers (none at all for a blank line)
  std::vector<std::int32_t> values;
};

// Reads the answers line by line. Lists typed at the console are read as numbers, which leaves
// the end of the last arc's line unread: when only white space is left on it, it is no answer and
// is dropped. Lists read from elsewhere (an exercise) leave nothing to drop.
class AnswerReader {
 public:
  AnswerReader(console::Console& console, bool arcLineUnread) : console_(console) {
    std::string rest;
    if (arcLineUnread && ReadLine(rest) && !Parse(rest).values.empty()) {
      pending_ = rest;
      hasPending_ = true;
    }
  }

  // Reads the next line; false if the input has ended before it.
  bool Next(AnswerLine& line) {
    std::string text;
    if (hasPending_) {
      text = std::move(pending_);
      hasPending_ = false;
    } else if (!ReadLine(text)) {
      return false;
    }
    line = Parse(text);
    return true;
  }

 private:
  // Reads up to the next newline (dropped, with a CR before it); false if nothing was left.
  bool ReadLine(std::string& text) {
    int c = console_.in.GetChar();
    if (c == console::Reader::kEnd) {
      return false;
    }
    for (; c != console::Reader::kEnd && c != '\n'; c = console_.in.GetChar()) {
      text.push_back(static_cast<char>(c));
    }
    if (!text.empty() && text.back() == '\r') {
      text.pop_back();
    }
    return true;
  }

  // The vertex numbers of `text` as on paper: ASCII digits (at most nine a number), separated by
  // white space, commas, full-width commas or 、 (in the console's encoding).
  AnswerLine Parse(std::string_view text) const {
    const bool utf8 = console_.encoding() == console::Encoding::kUtf8;
    const std::string_view wideComma = utf8 ? "\xEF\xBC\x8C" : "\xA3\xAC";
    const std::string_view pause = utf8 ? "\xE3\x80\x81" : "\xA1\xA2";
    AnswerLine line{.numbers = true, .values = {}};
    std::size_t i = 0;
    while (i < text.size()) {
      const char c = text[i];
      if (c == ' ' || c == ',' || (c >= '\t' && c <= '\r')) {
        ++i;
      } else if (text.substr(i).starts_with(wideComma) || text.substr(i).starts_with(pause)) {
        i += wideComma.size();
      } else if (c >= '0' && c <= '9') {
        std::int32_t value = 0;
        std::size_t digits = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
          value = digits < 9 ? value * 10 + (text[i] - '0') : value;
        }
        if (digits > 9) {
          return {};
        }
        line.values.push_back(value);
      } else {
        return {};
      }
    }
    return line;
  }

  console::Console& console_;
  std::string pending_;
  bool hasPending_ = false;
};

// Asks for each visit in turn, one line each; false if the input ends first. A line that is not
// vertex numbers, or none, is complained about and asked again; of several numbers only the
// first is graded, and the student is told so.
bool AskStepByStep(console::Console& console, AnswerReader& answers,
                   const std::vector<Visit>& visits, Score& score) {
  console::Writer& out = console.out;
  Say<Text::kPractiseStepAsk>(out);
  for (const Visit& visit : visits) {
    AnswerLine line;
    do {
      Say<Text::kPractiseStepPrompt>(out, {score.asked + 1});
      if (!answers.Next(line)) {
        return false;
      }
      if (!line.numbers || line.values.empty()) {
        console::Complain(console, Text::kPractiseNotAVertex);
      }
    } while (!line.numbers || line.values.empty());
    ++score.asked;
    const std::int32_t answer = line.values[0];
    if (line.values.size() > 1) {
      Say<Text::kPractiseFirstOnly>(out, {static_cast<std::int32_t>(line.values.size()), answer});
    }
    if (answer == visit.value) {
      ++score.right;
      Say<Text::kPractiseRight>(out);
    } else {
      Say<Text::kPractiseStepWrong>(out, {visit.value});
      out.Write(visit.traceLine);
    }
  }
  return true;
}

// Asks for the whole order on one line; false if the input ends first. An order of the wrong
// length is said so and graded at its first difference like any other.
bool AskWhole(console::Console& console, AnswerReader& answers, const std::vector<Visit>& visits,
              Score& score) {
  console::Writer& out = console.out;
  const auto count = static_cast<std::int32_t>(visits.size());
  AnswerLine line;
  do {
    Say<Text::kPractiseWholeAsk>(out, {count});
    if (!answers.Next(line)) {
      return false;
    }
    if (!line.numbers || line.values.empty()) {
      console::Complain(console, Text::kPractiseNotAnOrder);
    }
  } while (!line.numbers || line.values.empty());
  ++score.asked;
  const std::vector<std::int32_t>& answer = line.values;
  std::size_t first = 0;  // the first place where the answer differs
  while (first < visits.size() && first < answer.size() && answer[first] == visits[first].value) {
    ++first;
  }
  if (first == visits.size() && answer.size() == visits.size()) {
    ++score.right;
    Say<Text::kPractiseRight>(out);
    return true;
  }
  if (answer.size() != visits.size()) {
    Say<Text::kPractiseWrongLength>(out, {static_cast<std::int32_t>(answer.size()), count});
  }
  if (first < visits.size()) {
    Say<Text::kPractiseWholeWrong>(out,
                                   {static_cast<std::int32_t>(first) + 1, visits[first].value});
    out.Write(visits[first].traceLine);
  }
  Say<Text::kPractiseWholeOrder>(out);
  for (const Visit& visit : visits) {
    Say<Text::kValueAndTab>(out, {visit.value});
  }
  Say<Text::kNewline>(out);
  return true;
}

// Asks for one walk's order as `mode` says; a walk without visits asks nothing.
bool Ask(console::Console& console, AnswerReader& answers, PractiseMode mode,
         const std::vector<Visit>& visits, Score& score) {
  if (visits.empty()) {
    return true;
  }
  return mode == PractiseMode::kWhole ? AskWhole(console, answers, visits, score)
                                      : AskStepByStep(console, answers, visits, score);
}

}  // namespace

bool PractiseWalks(console::Console& console, PractiseMode mode, const graph::ListDigraph& graph,
                   bool typedAtTheConsole, WalkLog& depthFirst, WalkLog& breadthFirst) {
  // The walks print their orders as they go; here they print them where no one sees them.
  std::string depthFirstOrder;
  std::string breadthFirstOrder;
  {
    console::Writer hidden(depthFirstOrder, console.encoding());
    traverse::DepthFirstAll(hidden, graph, &depthFirst);
  }
  {
    console::Writer hidden(breadthFirstOrder, console.encoding());
    traverse::BreadthFirstAll(hidden, graph, &breadthFirst);
  }
  const std::vector<Visit> depthFirstVisits = VisitsOf(graph, depthFirst, console.encoding());
  const std::vector<Visit> breadthFirstVisits = VisitsOf(graph, breadthFirst, console.encoding());

  Score depthFirstScore;
  Score breadthFirstScore;
  AnswerReader answers(console, typedAtTheConsole);
  Say<Text::kDepthFirstHeading>(console.out);
  if (mode == PractiseMode::kChange) {
    // The changed digraph: its depth-first order asked for whole, its breadth-first one shown.
    if (!Ask(console, answers, PractiseMode::kWhole, depthFirstVisits, depthFirstScore)) {
      return false;
    }
    Say<Text::kBreadthFirstHeading>(console.out);
    console.out.Write(breadthFirstOrder);
    Say<Text::kPractiseDepthFirstScore>(console.out,
                                        {depthFirstScore.right, depthFirstScore.asked});
    return true;
  }
  if (!Ask(console, answers, mode, depthFirstVisits, depthFirstScore)) {
    return false;
  }
  Say<Text::kBreadthFirstHeading>(console.out);
  if (!Ask(console, answers, mode, breadthFirstVisits, breadthFirstScore)) {
    return false;
  }
  Say<Text::kPractiseDepthFirstScore>(console.out, {depthFirstScore.right, depthFirstScore.asked});
  Say<Text::kPractiseBreadthFirstScore>(console.out,
                                        {breadthFirstScore.right, breadthFirstScore.asked});
  return true;
}

Exercise TypedArcs(const graph::ListDigraph& graph) {
  Exercise typed;
  typed.vertexCount = graph.vertexCount < 0 ? 0 : graph.vertexCount;
  for (graph::VertexIndex i = 0; i < typed.vertexCount; ++i) {
    const std::size_t first = typed.arcs.size();
    for (const graph::ArcLink* arc = graph.slots[i].firstArc; arc != nullptr; arc = arc->next) {
      typed.arcs.push_back({graph.slots[i].value, graph.slots[arc->headIndex].value});
    }
    std::reverse(typed.arcs.begin() + static_cast<std::ptrdiff_t>(first), typed.arcs.end());
  }
  return typed;
}

namespace {

// The depth-first order of `exercise`'s digraph as the program walks it (each vertex and a tab),
// the digraph built and walked on a console of its own, in memory, where nothing is seen.
std::string DepthFirstOrderOf(const Exercise& exercise) {
  std::string input;
  {
    console::Writer text(input, console::Encoding::kUtf8);
    PrintExercise(text, exercise);
  }
  std::string output;
  std::string errors;
  console::Console scratch(input, console::Encoding::kUtf8, output, errors);
  graph::ListDigraph graph;
  std::string order;
  if (graph::BuildListDigraph(scratch, graph)) {
    console::Writer walk(order, console::Encoding::kUtf8);
    traverse::DepthFirstAll(walk, graph, nullptr);
  }
  return order;
}

}  // namespace

std::optional<Exercise> ChooseChange(console::Console& console, const Exercise& typed) {
  // What was said so far is out before the scratch consoles below are made (the process may end
  // in one of them, when memory runs out, and then only the innermost console's output is
  // delivered).
  console.out.Flush();
  const std::vector<ExerciseChange> possible = PossibleChanges(typed);
  if (possible.empty()) {
    Say<Text::kPractiseChangeNone>(console.out);
    return std::nullopt;
  }
  // By kind (swaps, adds), those that change the depth-first order, then all of them. A digraph
  // of more than kChangeArcs arcs is not walked again for each change (it may hold millions).
  const bool walkEach = typed.arcs.size() <= kChangeArcs;
  const std::string before = walkEach ? DepthFirstOrderOf(typed) : std::string();
  std::array<std::vector<std::size_t>, 2> changing;
  std::array<std::vector<std::size_t>, 2> all;
  for (std::size_t i = 0; i < possible.size(); ++i) {
    const std::size_t kind = possible[i].swap ? 0 : 1;
    all.at(kind).push_back(i);
    if (walkEach && DepthFirstOrderOf(Changed(typed, possible[i])) != before) {
      changing.at(kind).push_back(i);
    }
  }
  SeededRandom random(ChangeSeed(typed));
  const std::size_t drawn = random.Below(3) == 0 ? 1 : 0;
  const std::size_t other = 1 - drawn;
  const std::vector<std::size_t>& from = !changing.at(drawn).empty()   ? changing.at(drawn)
                                         : !changing.at(other).empty() ? changing.at(other)
                                         : !all.at(drawn).empty()      ? all.at(drawn)
                                                                       : all.at(other);
  const ExerciseChange& change =
      possible[from[random.Below(static_cast<std::uint32_t>(from.size()))]];
  if (change.swap) {
    const ExerciseArc& a = typed.arcs[change.first];
    const ExerciseArc& b = typed.arcs[change.second];
    Say<Text::kPractiseChangeSwap>(console.out,
                                   {static_cast<std::int32_t>(change.first) + 1, a.tail, a.head});
    Say<Text::kPractiseChangeSwapWith>(
        console.out, {static_cast<std::int32_t>(change.second) + 1, b.tail, b.head});
  } else {
    Say<Text::kPractiseChangeAdd>(console.out, {change.added.tail, change.added.head});
  }
  Exercise changed = Changed(typed, change);
  PrintExercise(console.out, changed);
  return changed;
}

}  // namespace program

#include "app/practise.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/texts.h"
#include "graph/number_input.h"
#include "traverse/breadth_first.h"
#include "traverse/depth_first.h"
#include "traverse/walk_reason.h"

namespace app {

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

// Asks for each visit in turn; false if the input ends first.
bool AskStepByStep(console::Console& console, const std::vector<Visit>& visits, Score& score) {
  console::Writer& out = console.out;
  Say<Text::kPractiseStepAsk>(out);
  for (const Visit& visit : visits) {
    Say<Text::kPractiseStepPrompt>(out, {score.asked + 1});
    std::array<std::int32_t, 1> answer{};
    if (!graph::ReadNumberGroup(console, answer)) {
      return false;
    }
    ++score.asked;
    if (answer[0] == visit.value) {
      ++score.right;
      Say<Text::kPractiseRight>(out);
    } else {
      Say<Text::kPractiseStepWrong>(out, {visit.value});
      out.Write(visit.traceLine);
    }
  }
  return true;
}

// Asks for the whole order at once; false if the input ends first.
bool AskWhole(console::Console& console, const std::vector<Visit>& visits, Score& score) {
  console::Writer& out = console.out;
  const auto count = static_cast<std::int32_t>(visits.size());
  Say<Text::kPractiseWholeAsk>(out, {count});
  std::vector<std::int32_t> answer(visits.size());
  if (!graph::ReadNumberGroup(console, answer)) {
    return false;
  }
  ++score.asked;
  std::size_t first = 0;  // the first place where the answer differs
  while (first < visits.size() && answer[first] == visits[first].value) {
    ++first;
  }
  if (first == visits.size()) {
    ++score.right;
    Say<Text::kPractiseRight>(out);
    return true;
  }
  Say<Text::kPractiseWholeWrong>(out, {static_cast<std::int32_t>(first) + 1, visits[first].value});
  out.Write(visits[first].traceLine);
  Say<Text::kPractiseWholeOrder>(out);
  for (const Visit& visit : visits) {
    Say<Text::kValueAndTab>(out, {visit.value});
  }
  Say<Text::kNewline>(out);
  return true;
}

// Asks for one walk's order as `mode` says; a walk without visits asks nothing.
bool Ask(console::Console& console, PractiseMode mode, const std::vector<Visit>& visits,
         Score& score) {
  if (visits.empty()) {
    return true;
  }
  return mode == PractiseMode::kWhole ? AskWhole(console, visits, score)
                                      : AskStepByStep(console, visits, score);
}

}  // namespace

bool PractiseWalks(console::Console& console, PractiseMode mode, const graph::ListDigraph& graph,
                   WalkLog& depthFirst, WalkLog& breadthFirst) {
  // The walks print their orders as they go; here they print them where no one sees them.
  std::string withheld;
  {
    console::Writer hidden(withheld, console.encoding());
    traverse::DepthFirstAll(hidden, graph, &depthFirst);
    traverse::BreadthFirstAll(hidden, graph, &breadthFirst);
  }
  const std::vector<Visit> depthFirstVisits = VisitsOf(graph, depthFirst, console.encoding());
  const std::vector<Visit> breadthFirstVisits = VisitsOf(graph, breadthFirst, console.encoding());

  Score depthFirstScore;
  Score breadthFirstScore;
  Say<Text::kDepthFirstHeading>(console.out);
  if (!Ask(console, mode, depthFirstVisits, depthFirstScore)) {
    return false;
  }
  Say<Text::kBreadthFirstHeading>(console.out);
  if (!Ask(console, mode, breadthFirstVisits, breadthFirstScore)) {
    return false;
  }
  Say<Text::kPractiseDepthFirstScore>(console.out, {depthFirstScore.right, depthFirstScore.asked});
  Say<Text::kPractiseBreadthFirstScore>(console.out,
                                        {breadthFirstScore.right, breadthFirstScore.asked});
  return true;
}

}  // namespace app

#include "app/picture.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "console/output.h"
#include "console/texts.h"

namespace app {

using console::Say;
using console::Text;
using graph::kMaxVertices;
using graph::VertexIndex;

namespace {

// Collects a picture's text; pictures are UTF-8 whatever the terminal's encoding.
class Picture {
 public:
  Picture() : writer_(text_, console::Encoding::kUtf8) {}
  console::Writer& out() { return writer_; }
  std::string Take() {
    writer_.Flush();
    return std::move(text_);
  }

 private:
  std::string text_;
  console::Writer writer_;
};

std::int32_t InUse(std::int32_t vertexCount) {
  return std::clamp(vertexCount, 0, kMaxVertices);
}

// The lines of a trace block as --trace prints it, without the blank line and the heading.
template <typename PrintTrace>
std::vector<std::string> TraceLines(PrintTrace printTrace) {
  Picture block;
  printTrace(block.out());
  const std::string text = block.Take();
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.emplace_back(text, start, end - start);
    start = end + 1;
  }
  constexpr std::ptrdiff_t kHeadingLines = 2;
  lines.erase(lines.begin(),
              lines.begin() + std::min(kHeadingLines, static_cast<std::ptrdiff_t>(lines.size())));
  return lines;
}

// One line of DigraphSteps.
struct StepLine {
  std::string_view walk;
  std::string_view kind;
  std::string_view site;
  graph::VertexValue vertex = 0;
  graph::VertexValue tail = 0;
  graph::VertexValue head = 0;
  bool tree = false;
};

// `items` as text, each as `format` gives it, separated by spaces.
template <typename Items, typename Format>
std::string SpaceSeparated(const Items& items, Format format) {
  std::string text;
  for (const auto& item : items) {
    if (!text.empty()) {
      text += ' ';
    }
    text += format(item);
  }
  return text;
}

std::string ValueText(graph::VertexValue value) {
  return std::to_string(value);
}

void WriteStep(console::Writer& out, const StepLine& step, const std::string& container,
               const std::string& order, std::string_view line) {
  out.Write(step.walk);
  out.Write("\t");
  out.Write(step.kind);
  out.Write("\t");
  out.Write(step.site);
  for (const graph::VertexValue value : {step.vertex, step.tail, step.head}) {
    out.Write("\t");
    out.WriteInt(value);
  }
  out.Write(step.tree ? "\t1\t" : "\t0\t");
  out.Write(container);
  out.Write("\t");
  out.Write(order);
  out.Write("\t");
  out.Write(line);
  out.Write("\n");
}

}  // namespace

std::string NetworkPicture(const graph::MatrixNetwork& network) {
  Picture picture;
  console::Writer& out = picture.out();
  const std::int32_t vertices = InUse(network.vertexCount);
  Say<Text::kDotNetworkOpen>(out);
  for (VertexIndex i = 0; i < vertices; ++i) {
    Say<Text::kDotVertex>(out, {network.vertexValues[i]});
  }
  for (VertexIndex i = 0; i < vertices; ++i) {
    for (VertexIndex j = i; j < vertices; ++j) {
      if (network.weights[i][j] != graph::kNoEdgeWeight) {
        Say<Text::kDotEdge>(
            out, {network.vertexValues[i], network.vertexValues[j], network.weights[i][j]});
      }
    }
  }
  Say<Text::kDotClose>(out);
  return picture.Take();
}

std::string DigraphPicture(const graph::ListDigraph& graph, const traverse::WalkLog& depthFirst,
                           const traverse::WalkLog& breadthFirst) {
  using traverse::WalkEvent;
  using traverse::WalkStep;
  const std::int32_t vertices = InUse(graph.vertexCount);
  // Each vertex's places in the two orders (by index), and which arcs reached a new vertex,
  // as (tail index, head index).
  std::array<std::int32_t, kMaxVertices> depthPlace{};
  std::array<std::int32_t, kMaxVertices> breadthPlace{};
  std::array<std::array<bool, kMaxVertices>, kMaxVertices> treeArc{};
  std::int32_t place = 0;
  for (const WalkEvent& event : depthFirst) {
    if (event.step != WalkStep::kVisit) {
      continue;
    }
    const VertexIndex v = graph::FindListVertex(graph, event.value);
    depthPlace.at(static_cast<std::size_t>(v)) = ++place;
    if (event.from != traverse::kWalkStart) {
      const VertexIndex tail = graph::FindListVertex(graph, event.from);
      treeArc.at(static_cast<std::size_t>(tail)).at(static_cast<std::size_t>(v)) = true;
    }
  }
  place = 0;
  for (const WalkEvent& event : breadthFirst) {
    if (event.step == WalkStep::kAppend) {
      breadthPlace.at(static_cast<std::size_t>(graph::FindListVertex(graph, event.value))) =
          ++place;
    }
  }

  Picture picture;
  console::Writer& out = picture.out();
  Say<Text::kDotDigraphOpen>(out);
  for (VertexIndex i = 0; i < vertices; ++i) {
    Say<Text::kDotRankedVertex>(out, {graph.slots[i].value, depthPlace[i], breadthPlace[i]});
  }
  for (VertexIndex i = 0; i < vertices; ++i) {
    for (const graph::ArcLink* arc = graph.slots[i].firstArc; arc != nullptr; arc = arc->next) {
      const graph::VertexValue tail = graph.slots[i].value;
      const graph::VertexValue head = graph.slots[arc->headIndex].value;
      bool& bold = treeArc[i][arc->headIndex];
      if (bold) {
        Say<Text::kDotTreeArc>(out, {tail, head});
        bold = false;  // only the first arc of a repeated pair
      } else {
        Say<Text::kDotArc>(out, {tail, head});
      }
    }
  }
  Say<Text::kDotClose>(out);
  return picture.Take();
}

std::string DigraphSteps(const graph::ListDigraph& graph, const traverse::WalkLog& depthFirst,
                         const traverse::WalkLog& breadthFirst) {
  using traverse::kWalkStart;
  using traverse::WalkEvent;
  using traverse::WalkStep;
  const auto pairText = [&](const containers::VisitPair& pair) {
    return ValueText(pair.vertexValue) + ',' + ValueText(graph.slots[pair.neighbourIndex].value);
  };
  const std::vector<std::string> depthLines = TraceLines(
      [&](console::Writer& out) { traverse::PrintDepthFirstTrace(out, graph, depthFirst); });
  const std::vector<std::string> breadthLines = TraceLines(
      [&](console::Writer& out) { traverse::PrintBreadthFirstTrace(out, breadthFirst); });

  Picture steps;
  console::Writer& out = steps.out();
  std::vector<graph::VertexValue> order;  // printed so far
  std::size_t line = 0;
  const auto write = [&](const StepLine& step, const std::string& container,
                         const std::vector<std::string>& lines) {
    WriteStep(out, step, container, SpaceSeparated(order, ValueText),
              line < lines.size() ? lines[line] : "");
    ++line;
  };
  // A visit or an append: the arc that led to the vertex, if any.
  const auto arrival = [&](StepLine& step, const WalkEvent& event) {
    order.push_back(event.value);
    step.site = event.from == kWalkStart ? "start" : "neighbour";
    if (event.from != kWalkStart) {
      step.tail = event.from;
      step.head = event.value;
    }
  };

  WalkStep previous = WalkStep::kVisit;
  traverse::ReplayDepthFirst(depthFirst, [&](const WalkEvent& event,
                                             std::span<const containers::VisitPair> stack) {
    StepLine step{.walk = "depth", .kind = "visit", .site = "-", .vertex = event.value};
    if (event.step == WalkStep::kVisit) {
      arrival(step, event);
      step.tree = event.from != kWalkStart;
    } else {
      step.kind = event.step == WalkStep::kPush ? "push" : "pop";
      step.tail = event.value;
      step.head = graph.slots[event.neighbour].value;
      if (event.step == WalkStep::kPush) {
        // The stack as the push left it: one pair means the walk's first.
        step.site = previous == WalkStep::kPop ? "next" : stack.size() == 1 ? "first" : "deeper";
      }
    }
    previous = event.step;
    write(step, SpaceSeparated(stack, pairText), depthLines);
  });

  order.clear();
  line = 0;
  traverse::ReplayBreadthFirst(
      breadthFirst, [&](const WalkEvent& event, const std::deque<graph::VertexValue>& queue) {
        StepLine step{.walk = "breadth", .kind = "take", .site = "-", .vertex = event.value};
        if (event.step == WalkStep::kAppend) {
          step.kind = "append";
          arrival(step, event);
        }
        write(step, SpaceSeparated(queue, ValueText), breadthLines);
      });
  return steps.Take();
}

}  // namespace app

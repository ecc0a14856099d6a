#include "app/picture.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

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
  // Each vertex's places in the two orders (by index), and which arcs reached a new vertex:
  // the pair on top of the stack when it was marked, as (tail index, head index).
  std::array<std::int32_t, kMaxVertices> depthPlace{};
  std::array<std::int32_t, kMaxVertices> breadthPlace{};
  std::array<std::array<bool, kMaxVertices>, kMaxVertices> treeArc{};
  std::int32_t place = 0;
  traverse::ReplayDepthFirst(
      depthFirst, [&](const WalkEvent& event, std::span<const containers::VisitPair> stack) {
        if (event.step != WalkStep::kVisit) {
          return;
        }
        const VertexIndex v = graph::FindListVertex(graph, event.value);
        depthPlace.at(static_cast<std::size_t>(v)) = ++place;
        if (!stack.empty()) {
          const VertexIndex tail = graph::FindListVertex(graph, stack.back().vertexValue);
          treeArc.at(static_cast<std::size_t>(tail)).at(static_cast<std::size_t>(v)) = true;
        }
      });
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

}  // namespace app

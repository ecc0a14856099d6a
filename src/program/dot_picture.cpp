#include "program/dot_picture.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "console/output.h"
#include "console/texts.h"

namespace program {

using console::Say;
using console::Text;
using graph::kMaxVertices;
using graph::VertexIndex;

namespace {

std::int32_t InUse(std::int32_t vertexCount) {
  return std::clamp(vertexCount, 0, kMaxVertices);
}

std::size_t IndexOf(const graph::ListDigraph& graph, graph::VertexValue value) {
  return static_cast<std::size_t>(graph::FindListVertex(graph, value));
}

}  // namespace

std::string NetworkPicture(const graph::MatrixNetwork& network) {
  std::string picture;  // UTF-8 whatever the terminal's encoding
  console::Writer out(picture, console::Encoding::kUtf8);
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
  out.Flush();
  return picture;
}

std::string DigraphPicture(const graph::ListDigraph& graph, const traverse::WalkLog& depthFirst,
                           const traverse::WalkLog& breadthFirst) {
  using traverse::WalkKind;
  using traverse::WalkState;
  const std::int32_t vertices = InUse(graph.vertexCount);
  // Each vertex's places in the two orders (by index), and which arcs of the depth-first tree
  // reached a new vertex, as (tail index, head index): the picture draws that tree alone.
  std::array<std::int32_t, kMaxVertices> depthPlace{};
  std::array<std::int32_t, kMaxVertices> breadthPlace{};
  const auto place = [](const WalkState& state) {
    return static_cast<std::int32_t>(state.order.size());
  };
  std::array<std::array<bool, kMaxVertices>, kMaxVertices> treeArc{};
  traverse::ReplayWalk(depthFirst, [&](const WalkState& state) {
    if (traverse::KindOf(state.event.statement) == WalkKind::kVisit) {
      depthPlace.at(IndexOf(graph, state.event.value)) = place(state);
    }
    if (traverse::FollowsTreeArc(state.event)) {
      const traverse::WalkArc arc = traverse::ArcOf(graph, state.event);
      treeArc.at(IndexOf(graph, arc.tail)).at(IndexOf(graph, arc.head)) = true;
    }
  });
  traverse::ReplayWalk(breadthFirst, [&](const WalkState& state) {
    if (traverse::KindOf(state.event.statement) == WalkKind::kAppend) {
      breadthPlace.at(IndexOf(graph, state.event.value)) = place(state);
    }
  });

  std::string picture;  // UTF-8 whatever the terminal's encoding
  console::Writer out(picture, console::Encoding::kUtf8);
  Say<Text::kDotDigraphOpen>(out);
  for (VertexIndex i = 0; i < vertices; ++i) {
    const graph::VertexValue value = graph.slots[i].value;
    Say<Text::kDotRankedVertex>(out, {value, value, depthPlace[i], breadthPlace[i]});
  }
  for (VertexIndex i = 0; i < vertices; ++i) {
    std::int32_t place = 0;  // the arc's place in its tail's list, from 1
    for (const graph::ArcLink* arc = graph.slots[i].firstArc; arc != nullptr; arc = arc->next) {
      const graph::VertexValue tail = graph.slots[i].value;
      const graph::VertexValue head = graph.slots[arc->headIndex].value;
      ++place;
      bool& bold = treeArc[i][arc->headIndex];
      if (bold) {
        Say<Text::kDotTreeArc>(out, {tail, head, place});
        bold = false;  // only the first arc of a repeated pair
      } else {
        Say<Text::kDotArc>(out, {tail, head, place});
      }
    }
  }
  Say<Text::kDotClose>(out);
  out.Flush();
  return picture;
}

}  // namespace program

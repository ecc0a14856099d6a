#include "graph/matrix_network.h"

#include <algorithm>

#include "app/texts.h"
#include "graph/number_input.h"

namespace graph {

using app::Say;
using app::Text;

VertexIndex FindMatrixVertex(const MatrixNetwork& network, VertexValue value) {
  for (VertexIndex i = 0; i < network.vertexCount; ++i) {
    if (network.vertexValues[i] == value) {
      return i;
    }
  }
  return kNoVertex;
}

bool BuildMatrixNetwork(console::Console& console, MatrixNetwork& network) {
  Say(console.out, Text::kMatrixCountsPrompt);
  if (!ReadCounts(console, network.vertexCount, network.edgeCount)) {
    return false;
  }
  Say(console.out, Text::kVertexInitialisation, {network.vertexCount});
  Say(console.out, Text::kVertexLabel);
  const std::int32_t vertices = std::max(network.vertexCount, 0);
  for (VertexIndex i = 0; i < vertices; ++i) {
    network.vertexValues[i] = i + 1;
    Say(console.out, Text::kValueAndTab, {network.vertexValues[i]});
  }
  for (VertexIndex i = 0; i < vertices; ++i) {
    std::fill_n(network.weights[i].begin(), vertices, kNoEdgeWeight);
  }
  Say(console.out, Text::kMatrixEdgesPrompt, {network.edgeCount});
  for (std::int32_t edge = 0; edge < network.edgeCount; ++edge) {
    std::array<std::int32_t, 3> typed{};
    if (!ReadNumberGroup(console, typed)) {
      return false;
    }
    const auto [a, b, weight] = typed;
    const VertexIndex i = FindMatrixVertex(network, a);
    const VertexIndex j = FindMatrixVertex(network, b);
    if (i == kNoVertex || j == kNoVertex) {
      app::Complain(console, Text::kUnknownEdgeVertex, {i == kNoVertex ? a : b});
      continue;
    }
    network.weights[j][i] = weight;
    network.weights[i][j] = weight;
  }
  return true;
}

void PrintMatrixNetwork(console::Writer& out, const MatrixNetwork& network) {
  Say(out, Text::kMatrixHeading, {network.vertexCount, network.edgeCount});
  Say(out, Text::kTab);
  for (VertexIndex i = 0; i < network.vertexCount; ++i) {
    Say(out, Text::kColumn, {network.vertexValues[i]});
  }
  Say(out, Text::kMatrixRule);
  for (VertexIndex i = 0; i < network.vertexCount; ++i) {
    Say(out, Text::kRowLabel, {network.vertexValues[i]});
    for (VertexIndex j = 0; j < network.vertexCount; ++j) {
      Say(out, Text::kColumn, {network.weights[i][j]});
    }
    Say(out, Text::kNewline);
  }
  Say(out, Text::kMatrixRule);
  Say(out, Text::kNewline);
}

}  // namespace graph

#include "graph/matrix_network.h"

#include <algorithm>

#include "console/texts.h"
#include "graph/number_input.h"

namespace graph {

using console::Say;
using console::Text;

VertexIndex FindMatrixVertex(const MatrixNetwork& network, VertexValue value) {
  const VertexIndex inUse = std::min(network.vertexCount, kMaxVertices);
  for (VertexIndex i = 0; i < inUse; ++i) {
    if (network.vertexValues[i] == value) {
      return i;
    }
  }
  return kNoVertex;
}

bool BuildMatrixNetwork(console::Console& console, MatrixNetwork& network) {
  Say<Text::kMatrixCountsPrompt>(console.out);
  if (!ReadCounts(console, network.vertexCount, network.edgeCount)) {
    return false;
  }
  Say<Text::kVertexInitialisation>(console.out, {network.vertexCount});
  Say<Text::kVertexLabel>(console.out);
  const std::int32_t vertices = std::max(network.vertexCount, 0);
  for (VertexIndex i = 0; i < vertices; ++i) {
    network.vertexValues[i] = i + 1;
    Say<Text::kValueAndTab>(console.out, {network.vertexValues[i]});
  }
  for (VertexIndex i = 0; i < vertices; ++i) {
    std::fill_n(network.weights[i].begin(), vertices, kNoEdgeWeight);
  }
  Say<Text::kMatrixEdgesPrompt>(console.out, {network.edgeCount});
  for (std::int32_t edge = 0; edge < network.edgeCount; ++edge) {
    std::array<std::int32_t, 3> typed{};
    if (!ReadNumberGroup(console, typed)) {
      return false;
    }
    const auto [a, b, weight] = typed;
    const VertexIndex i = FindMatrixVertex(network, a);
    const VertexIndex j = FindMatrixVertex(network, b);
    if (i == kNoVertex || j == kNoVertex) {
      console::Complain(console, Text::kUnknownEdgeVertex, {i == kNoVertex ? a : b});
      continue;
    }
    network.weights[j][i] = weight;
    network.weights[i][j] = weight;
  }
  return true;
}

void PrintMatrixNetwork(console::Writer& out, const MatrixNetwork& network) {
  Say<Text::kMatrixHeading>(out, {network.vertexCount, network.edgeCount});
  Say<Text::kTab>(out);
  for (VertexIndex i = 0; i < network.vertexCount; ++i) {
    Say<Text::kColumn>(out, {network.vertexValues[i]});
  }
  Say<Text::kMatrixRule>(out);
  for (VertexIndex i = 0; i < network.vertexCount; ++i) {
    Say<Text::kRowLabel>(out, {network.vertexValues[i]});
    for (VertexIndex j = 0; j < network.vertexCount; ++j) {
      Say<Text::kColumn>(out, {network.weights[i][j]});
    }
    Say<Text::kNewline>(out);
  }
  Say<Text::kMatrixRule>(out);
  Say<Text::kNewline>(out);
}

}  // namespace graph

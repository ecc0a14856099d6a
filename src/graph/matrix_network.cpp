#include "graph/matrix_network.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "app/texts.h"
#include "graph/number_input.h"

namespace graph {

using app::Say;
using app::Text;

VertexIndex FindMatrixVertex(const MatrixNetwork& network, VertexValue value) {
  // A linear search from index 0, done as one comparison of every value (four at a time where
  // the processor can) so that no branch depends on where the value stands.
  std::uint32_t matches = 0;
#if defined(__SSE2__)
  static_assert(kMaxVertices % 4 == 0);
  const __m128i wanted = _mm_set1_epi32(value);
  for (int k = 0; k < kMaxVertices; k += 4) {
    const __m128i values =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(&network.vertexValues[k]));
    const int lanes = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(values, wanted)));
    matches |= static_cast<std::uint32_t>(lanes) << k;
  }
#else
  for (VertexIndex i = 0; i < kMaxVertices; ++i) {
    matches |= static_cast<std::uint32_t>(network.vertexValues[i] == value) << i;
  }
#endif
  return LowestInUse(matches, network.vertexCount);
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
      app::Complain(console, Text::kUnknownEdgeVertex, {i == kNoVertex ? a : b});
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

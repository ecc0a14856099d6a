#include "graph/number_input.h"

#include <array>

#include "console/texts.h"
#include "graph/vertex.h"

namespace graph {

bool ReadNumberGroup(console::Console& console, std::span<std::int32_t> values,
                     std::int32_t maxFirst) {
  std::size_t filled = 0;
  while (filled < values.size()) {
    const console::NumberRead read = console.in.ReadNumber();
    if (read.status == console::NumberStatus::kEnd) {
      return false;
    }
    if (read.status == console::NumberStatus::kNotNumber) {
      console.in.SkipLine();
      console::Complain(console, console::Text::kNotAnInteger);
      filled = 0;
    } else if (filled == 0 && read.value > maxFirst) {
      console.in.SkipLine();
      console::Complain(console, console::Text::kTooManyVertices, {maxFirst});
    } else {
      values[filled++] = read.value;
    }
  }
  return true;
}

bool ReadCounts(console::Console& console, std::int32_t& vertexCount, std::int32_t& otherCount) {
  std::array<std::int32_t, 2> counts{};
  if (!ReadNumberGroup(console, counts, kMaxVertices)) {
    return false;
  }
  vertexCount = counts[0];
  otherCount = counts[1];
  return true;
}

}  // namespace graph

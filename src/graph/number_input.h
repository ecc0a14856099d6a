// Reading the numbers a builder asks for, in groups that are accepted or typed again whole.
// Cost: linear in the characters read, rejected lines included.
#pragma once

#include <cstdint>
#include <span>

#include "console/console.h"

namespace graph {

// Reads values.size() numbers as one group. When a number is missing (something else stands
// where it is due) or out of the signed 32-bit range, the rest of that input line is dropped,
// one complaint line is written, and the whole group is read again. When `maxFirst` is given
// and the group's first number exceeds it, the group is rejected the same way as soon as that
// number is read. Returns false if the input ends before the group is complete.
[[nodiscard]] bool ReadNumberGroup(console::Console& console, std::span<std::int32_t> values,
                                   std::int32_t maxFirst = INT32_MAX);

// Reads a vertex count (at most kMaxVertices) and a second count as one group.
[[nodiscard]] bool ReadCounts(console::Console& console, std::int32_t& vertexCount,
                              std::int32_t& otherCount);

}  // namespace graph

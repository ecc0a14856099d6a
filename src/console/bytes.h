// Buffers of bytes that are written before they are read.
#pragma once

#include <cstddef>
#include <memory>

namespace console {

// `size` bytes on the heap, left as they come (as std::make_unique_for_overwrite gives them,
// which not every standard library this program is built with has yet).
inline std::unique_ptr<char[]> UninitialisedBytes(std::size_t size) {
  return std::unique_ptr<char[]>(new char[size]);  // NOLINT(cppcoreguidelines-owning-memory)
}

}  // namespace console

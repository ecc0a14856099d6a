// Heap blocks for the work containers and the arc lists. Running out of memory ends the process
// at once with kExitOutOfMemory, whichever structure asked. Each call costs what the C library's
// malloc, realloc or free costs.
#pragma once

#include <cstddef>

#include "console/exit_status.h"

namespace containers {

// The process status for exhausted memory (console/exit_status.h).
using console::kExitOutOfMemory;

// A block of `bytes` bytes; never null.
void* HeapAllocate(std::size_t bytes);
// `block` resized to `bytes` bytes, contents kept up to the smaller size; never null.
void* HeapResize(void* block, std::size_t bytes);
// Releases a block from the two above; null is ignored.
void HeapRelease(void* block) noexcept;

// Makes every other allocation of the program (a string, a vector, a picture's text) end the
// process the same way as the three above when memory runs out, instead of throwing
// std::bad_alloc. Called once, before the program allocates anything.
void EndProcessWhenNewFails();

// Fault injection for tests: the next `count` allocations and resizes succeed and the one after
// fails as if memory had run out. A negative count (the default) never fails.
void FailHeapAfter(long count);

}  // namespace containers

#include "containers/heap.h"

#include <cstdlib>
#include <new>

#include "console/console.h"

namespace containers {

namespace {

long allocationsBeforeFailure = -1;

bool InjectedFailure() {
  if (allocationsBeforeFailure < 0) {
    return false;
  }
  return allocationsBeforeFailure-- == 0;
}

[[noreturn]] void OutOfMemory() {
  console::EndProcess(kExitOutOfMemory & 0xff);
}

}  // namespace

void* HeapAllocate(std::size_t bytes) {
  void* block = InjectedFailure() ? nullptr : std::malloc(bytes);
  if (block == nullptr) {
    OutOfMemory();
  }
  return block;
}

void* HeapResize(void* block, std::size_t bytes) {
  void* resized = InjectedFailure() ? nullptr : std::realloc(block, bytes);
  if (resized == nullptr) {
    OutOfMemory();
  }
  return resized;
}

void HeapRelease(void* block) noexcept {
  std::free(block);
}

void EndProcessWhenNewFails() {
  std::set_new_handler(OutOfMemory);
}

void FailHeapAfter(long count) {
  allocationsBeforeFailure = count;
}

}  // namespace containers

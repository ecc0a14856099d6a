// A growable stack of (vertex value, neighbour index) pairs in one heap block, oldest pair first.
//
// Cost: creating, popping, the emptiness test and destroying are O(1). A push is O(1) unless the
// block is full; then the block grows by kStackGrowthPairs pairs, which may copy every pair. With
// so small a fixed step, n pushes may copy O(n²) pairs in all (growing by doubling would make it
// O(n)); the depth-first walk holds at most one pair per vertex, at most 20.
#pragma once

#include <cstdint>

namespace containers {

struct VisitPair {
  std::int32_t vertexValue;
  std::int32_t neighbourIndex;
};

inline constexpr std::int32_t kStackInitialPairs = 10;
inline constexpr std::int32_t kStackGrowthPairs = 2;

// Owns its block: destroying the stack (or letting it go out of scope) releases it.
struct PairStack {
  VisitPair* base = nullptr;  // null before StackCreate and after StackDestroy
  VisitPair* top = nullptr;   // one past the last stored pair
  std::int32_t capacity = 0;

  PairStack() = default;
  PairStack(const PairStack&) = delete;
  PairStack& operator=(const PairStack&) = delete;
  ~PairStack();
};

// Gives `s` an empty block of kStackInitialPairs pairs; any block it held is released first.
// Returns 1. Ends the process with kExitOutOfMemory if the block cannot be had.
int StackCreate(PairStack& s);
// Pushes a pair, growing the block by kStackGrowthPairs when full. Returns 1. Ends the process
// with kExitOutOfMemory if growing fails. REQUIRES: StackCreate(s) has been called.
int StackPushPair(PairStack& s, std::int32_t vertexValue, std::int32_t neighbourIndex);
// Pops the top pair into the outputs and returns 1; returns 0 and leaves them as they are when
// the stack is empty.
int StackPopPair(PairStack& s, std::int32_t& vertexValue, std::int32_t& neighbourIndex);
// 1 if `s` holds no pair, else 0.
int StackIsEmpty(const PairStack& s);
// Releases the block; `s` is then empty with capacity 0. Returns 1.
int StackDestroy(PairStack& s);

}  // namespace containers

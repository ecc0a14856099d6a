#include "containers/pair_stack.h"

#include "containers/heap.h"

namespace containers {

PairStack::~PairStack() {
  StackDestroy(*this);
}

int StackCreate(PairStack& s) {
  StackDestroy(s);
  s.base = static_cast<VisitPair*>(HeapAllocate(sizeof(VisitPair) * kStackInitialPairs));
  s.top = s.base;
  s.capacity = kStackInitialPairs;
  return 1;
}

int StackPushPair(PairStack& s, std::int32_t vertexValue, std::int32_t neighbourIndex) {
  const auto stored = static_cast<std::int32_t>(s.top - s.base);
  if (stored >= s.capacity) {
    const std::int32_t grown = s.capacity + kStackGrowthPairs;
    s.base = static_cast<VisitPair*>(HeapResize(s.base, sizeof(VisitPair) * grown));
    s.top = s.base + stored;
    s.capacity = grown;
  }
  *s.top++ = VisitPair{vertexValue, neighbourIndex};
  return 1;
}

int StackPopPair(PairStack& s, std::int32_t& vertexValue, std::int32_t& neighbourIndex) {
  if (StackIsEmpty(s) == 1) {
    return 0;
  }
  --s.top;
  vertexValue = s.top->vertexValue;
  neighbourIndex = s.top->neighbourIndex;
  return 1;
}

int StackIsEmpty(const PairStack& s) {
  return s.top == s.base ? 1 : 0;
}

int StackDestroy(PairStack& s) {
  HeapRelease(s.base);
  s.base = nullptr;
  s.top = nullptr;
  s.capacity = 0;
  return 1;
}

}  // namespace containers

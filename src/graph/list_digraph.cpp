#include "graph/list_digraph.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "app/texts.h"
#include "console/console.h"
#include "console/platform.h"
#include "containers/heap.h"
#include "graph/number_input.h"

namespace graph {

using app::Say;
using app::Text;

struct ArcStore::Slab {
  Slab* previous;
  void* allocation;   // the heap block this slab lies in
  std::size_t bytes;  // room for cells after this header
  // The cells follow the header.
  ArcLink* Cells() { return reinterpret_cast<ArcLink*>(this + 1); }
};

namespace {

// The usual size of a large page. A slab at least this big starts its cells on such a boundary,
// inside a heap block that much bigger (the unused part is never touched, so it costs address
// space only), so that whole large pages can back it.
constexpr std::size_t kLargePageBytes = std::size_t{2} << 20U;

}  // namespace

void ArcStore::StartRun(Run& run) {
  run.size = run.size == 0 ? kFirstRunArcs : std::min(run.size * 2, kLargestRunArcs);
  const std::size_t bytes = sizeof(ArcLink) * static_cast<std::size_t>(run.size);
  if (newestSlab_ == nullptr || newestSlab_->bytes - slabUsed_ < bytes) {
    // What is left of the newest slab stays unused: a run is never split.
    static_assert(sizeof(Slab) % alignof(ArcLink) == 0 && alignof(Slab) >= alignof(ArcLink));
    static_assert(sizeof(ArcLink) * kLargestRunArcs <= kLargestSlabBytes);
    const std::size_t slabBytes = newestSlab_ == nullptr
                                      ? kFirstSlabBytes
                                      : std::min(newestSlab_->bytes * 2, kLargestSlabBytes);
    const bool large = slabBytes >= kLargePageBytes;
    std::size_t room = slabBytes + (large ? kLargePageBytes : 0);
    void* const allocation = containers::HeapAllocate(sizeof(Slab) + room);
    void* cells = static_cast<char*>(allocation) + sizeof(Slab);
    if (large) {
      // There is room to move the cells up to the boundary and keep slabBytes after it.
      std::align(kLargePageBytes, slabBytes, cells, room);
      console::platform::PreferLargePages(cells, slabBytes);
    }
    auto* slab =
        new (static_cast<char*>(cells) - sizeof(Slab)) Slab{newestSlab_, allocation, slabBytes};
    newestSlab_ = slab;
    slabUsed_ = 0;
  }
  run.next = newestSlab_->Cells() + slabUsed_ / sizeof(ArcLink);
  run.left = run.size;
  slabUsed_ += bytes;
}

void ArcStore::ReleaseAll() noexcept {
  while (newestSlab_ != nullptr) {
    Slab* previous = newestSlab_->previous;
    containers::HeapRelease(newestSlab_->allocation);
    newestSlab_ = previous;
  }
  slabUsed_ = 0;
  runs_.fill(Run{});
}

void ReleaseArcs(ListDigraph& graph) {
  for (VertexSlot& slot : graph.slots) {
    slot.firstArc = nullptr;
  }
  // A cursor must not outlive its arcs: new ones may take the same addresses.
  graph.stepCursors.fill(StepCursor{});
  graph.arcStore.ReleaseAll();
}

VertexIndex FindListVertex(const ListDigraph& graph, VertexValue value) {
  // A linear search from index 0, done as one comparison of every slot (four at a time where
  // the processor can) so that no branch depends on where the value stands.
  std::uint32_t matches = 0;
#if defined(__SSE2__)
  static_assert(kMaxVertices % 4 == 0);
  static_assert(sizeof(VertexSlot) == sizeof(__m128i) && offsetof(VertexSlot, value) == 0);
  const __m128i wanted = _mm_set1_epi32(value);
  // A slot's value is the low lane of its 16 bytes; four slots' values are gathered in one.
  const auto slot = [&](int i) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(&graph.slots[i]));
  };
  for (int k = 0; k < kMaxVertices; k += 4) {
    const __m128i values = _mm_unpacklo_epi64(_mm_unpacklo_epi32(slot(k), slot(k + 1)),
                                              _mm_unpacklo_epi32(slot(k + 2), slot(k + 3)));
    const int lanes = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(values, wanted)));
    matches |= static_cast<std::uint32_t>(lanes) << k;
  }
#else
  for (VertexIndex i = 0; i < kMaxVertices; ++i) {
    matches |= static_cast<std::uint32_t>(graph.slots[i].value == value) << i;
  }
#endif
  return LowestInUse(matches, graph.vertexCount);
}

bool BuildListDigraph(console::Console& console, ListDigraph& graph) {
  ReleaseArcs(graph);
  Say<Text::kDigraphCountsPrompt>(console.out);
  if (!ReadCounts(console, graph.vertexCount, graph.arcCount)) {
    return false;
  }
  Say<Text::kVertexInitialisation>(console.out, {graph.vertexCount});
  Say<Text::kVertexLabel>(console.out);
  for (VertexIndex i = 0; i < graph.vertexCount; ++i) {
    graph.slots[i] = VertexSlot{i + 1, nullptr};
    Say<Text::kValueAndTab>(console.out, {graph.slots[i].value});
  }
  Say<Text::kDigraphArcsPrompt>(console.out, {graph.arcCount});
  for (std::int32_t arc = 0; arc < graph.arcCount; ++arc) {
    std::array<std::int32_t, 2> typed{};
    if (!ReadNumberGroup(console, typed)) {
      return false;
    }
    const auto [tail, head] = typed;
    const VertexIndex i = FindListVertex(graph, tail);
    const VertexIndex j = FindListVertex(graph, head);
    if (i == kNoVertex || j == kNoVertex) {
      app::Complain(console, Text::kUnknownArcVertex, {i == kNoVertex ? tail : head});
      continue;
    }
    ArcLink* link = graph.arcStore.NewArc(i);
    *link = ArcLink{j, graph.slots[i].firstArc, nullptr};
    graph.slots[i].firstArc = link;
  }
  return true;
}

void PrintListDigraph(console::Writer& out, const ListDigraph& graph) {
  Say<Text::kDigraphHeading>(out, {graph.vertexCount, graph.arcCount});
  Say<Text::kTab>(out);
  Say<Text::kVertexCountLine>(out, {graph.vertexCount});
  for (VertexIndex i = 0; i < graph.vertexCount; ++i) {
    Say<Text::kColumn>(out, {graph.slots[i].value});
  }
  Say<Text::kArcCountLine>(out, {graph.arcCount});
  for (VertexIndex i = 0; i < graph.vertexCount; ++i) {
    for (const ArcLink* arc = graph.slots[i].firstArc; arc != nullptr; arc = arc->next) {
      Say<Text::kArcLine>(out, {graph.slots[i].value, graph.slots[arc->headIndex].value});
    }
  }
}

VertexValue VertexValueAt(const ListDigraph& graph, VertexIndex index) {
  if (index < 0 || index >= graph.vertexCount) {
    console::EndProcess(kExitBadIndex);
  }
  return graph.slots[index].value;
}

VertexIndex FirstNeighbour(const ListDigraph& graph, VertexValue v) {
  const VertexIndex i = FindListVertex(graph, v);
  if (i == kNoVertex || graph.slots[i].firstArc == nullptr) {
    return kNoVertex;
  }
  return graph.slots[i].firstArc->headIndex;
}

VertexIndex NextNeighbour(const ListDigraph& graph, VertexValue v, VertexValue w) {
  const VertexIndex i = FindListVertex(graph, v);
  const VertexIndex j = FindListVertex(graph, w);
  if (i == kNoVertex || j == kNoVertex) {
    return kNoVertex;
  }
  // The heads met so far, one bit per vertex index (there are at most kMaxVertices). A repeated
  // arc repeats a head that is already in the set, so skipping those leaves each distinct
  // neighbour once, in the order of its first arc.
  static_assert(kMaxVertices <= 32);
  const auto bit = [](VertexIndex index) { return std::uint32_t{1} << index; };
  const VertexSlot& slot = graph.slots[i];
  StepCursor& cursor = graph.stepCursors[i];
  const ArcLink* arc = nullptr;
  std::uint32_t seen = 0;
  if (cursor.front == slot.firstArc && cursor.arc != nullptr && cursor.arc->headIndex == j) {
    // The previous step answered w: the walk below would end at the same arc.
    arc = cursor.arc;
    seen = cursor.seen;
  } else {
    arc = slot.firstArc;
    while (arc != nullptr && arc->headIndex != j) {
      seen |= bit(arc->headIndex);
      arc = arc->next;
    }
    if (arc == nullptr) {
      return kNoVertex;
    }
    seen |= bit(j);
  }
  // Once every vertex has come, the rest of the list can only repeat them.
  const std::uint32_t everyVertex = InUseMask(graph.vertexCount);
  if (seen == everyVertex) {
    return kNoVertex;
  }
  for (arc = arc->next; arc != nullptr; arc = arc->next) {
    if ((seen & bit(arc->headIndex)) == 0) {
      cursor = StepCursor{slot.firstArc, arc, seen | bit(arc->headIndex)};
      return arc->headIndex;
    }
  }
  return kNoVertex;
}

}  // namespace graph

// A directed graph held as one singly linked list of outgoing arcs per vertex, and the vertex
// and neighbour queries the traversals walk it with.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/console.h"
#include "graph/vertex.h"

namespace graph {

// The process status for a vertex index outside the graph: an internal failure (as sysexits'
// EX_SOFTWARE), never the status of success.
inline constexpr int kExitBadIndex = 70;

struct ArcLink {
  VertexIndex headIndex;  // the vertex the arc points to
  ArcLink* next;          // the next arc leaving the same tail
  void* info;             // extra data of the arc; always null, never read
};

struct VertexSlot {
  VertexValue value;
  ArcLink* firstArc;  // the newest arc leaving this vertex, or null
};

// Where a digraph's arc cells live. Each tail vertex takes its cells from runs of its own, growing
// from kFirstRunArcs to kLargestRunArcs cells, so the arcs of one list sit side by side and
// walking a long list streams through memory. The runs are cut from a few large heap blocks
// (slabs), growing from kFirstSlabBytes to kLargestSlabBytes, which are released all together:
// a small graph costs one or two heap requests, and a million arcs a handful, which the system
// may back with large pages.
class ArcStore {
 public:
  static constexpr std::int32_t kFirstRunArcs = 16;
  static constexpr std::int32_t kLargestRunArcs = 8192;
  static constexpr std::size_t kFirstSlabBytes = std::size_t{16} << 10U;
  static constexpr std::size_t kLargestSlabBytes = std::size_t{8} << 20U;

  ArcStore() = default;
  ArcStore(const ArcStore&) = delete;
  ArcStore& operator=(const ArcStore&) = delete;
  ~ArcStore() { ReleaseAll(); }

  // A cell for one more arc leaving the vertex at `tail` (0 <= tail < kMaxVertices); its
  // fields are for the caller to set. Ends the process with kExitOutOfMemory if a new slab
  // cannot be had.
  ArcLink* NewArc(VertexIndex tail) {
    Run& run = runs_.at(static_cast<std::size_t>(tail));
    if (run.left == 0) {
      StartRun(run);
    }
    --run.left;
    return run.next++;
  }
  // Releases every cell handed out.
  void ReleaseAll() noexcept;

 private:
  struct Slab;
  struct Run {
    ArcLink* next = nullptr;  // the next cell to hand out
    std::int32_t left = 0;    // cells left in the run
    std::int32_t size = 0;    // cells in the run
  };
  void StartRun(Run& run);

  Slab* newestSlab_ = nullptr;
  std::size_t slabUsed_ = 0;  // bytes cut from the newest slab
  std::array<Run, kMaxVertices> runs_{};
};

// Where stepping through one vertex's list stopped last: the arc NextNeighbour answered with and
// the heads met up to and including it. Stepping on from that arc's head resumes there instead of
// walking again from the list's front to the same place, so stepping through a whole list is one
// pass over it. It holds while the list's front is still `front`: a new arc changes the front.
struct StepCursor {
  const ArcLink* front = nullptr;
  const ArcLink* arc = nullptr;
  std::uint32_t seen = 0;  // one bit per vertex index
};

// Only the first vertexCount slots are in use. The record owns its arcs (in arcStore) and
// releases them when it goes out of scope.
struct ListDigraph {
  std::array<VertexSlot, kMaxVertices> slots{};
  std::int32_t vertexCount = 0;  // as typed; a negative count means no vertices
  std::int32_t arcCount = 0;     // as typed
  ArcStore arcStore;             // owns the cells the lists link; not copyable
  // One per slot; a shortcut for NextNeighbour that never changes its answers.
  mutable std::array<StepCursor, kMaxVertices> stepCursors{};
};

// The smallest index in use whose slot holds `value`, or kNoVertex.
VertexIndex FindListVertex(const ListDigraph& graph, VertexValue value);

// Asks for and reads the digraph: the counts, then one line per arc (tail value, head value).
// Each arc goes to the front of its tail's list; the same arc typed twice is stored twice. An
// arc naming a value no vertex has is dropped with a complaint and still counts as typed.
// Releases any arcs the graph held first. Returns false if the input ends first; the graph is
// then incomplete. Ends the process with kExitOutOfMemory if an arc cannot be allocated.
[[nodiscard]] bool BuildListDigraph(console::Console& console, ListDigraph& graph);

// Prints the heading, the vertex values, and every arc, tails in index order and each list from
// the front.
void PrintListDigraph(console::Writer& out, const ListDigraph& graph);

// Releases every arc; all lists are then empty.
void ReleaseArcs(ListDigraph& graph);

// The value of the vertex at `index`. Ends the process with kExitBadIndex if `index` is not in
// use.
VertexValue VertexValueAt(const ListDigraph& graph, VertexIndex index);

// The first neighbour in v's list, or kNoVertex if the list is empty or no vertex is v.
VertexIndex FirstNeighbour(const ListDigraph& graph, VertexValue v);

// The neighbour after w in v's list, or kNoVertex if w is not in it or is the last. Each distinct
// neighbour comes once, at the place of its first arc: heads that came earlier in the list are
// skipped, so stepping from FirstNeighbour always reaches the end.
VertexIndex NextNeighbour(const ListDigraph& graph, VertexValue v, VertexValue w);

}  // namespace graph

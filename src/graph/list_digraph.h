// A directed graph held in adjacency lists: one singly linked list of outgoing arcs per vertex,
// newest arc first, and the three questions the walks ask of it.
//
// Costs, for V vertices in use (at most kMaxVertices), A arcs, and a list of L arcs:
//   FindListVertex    O(V)      a linear search from index 0
//   BuildListDigraph  O(V + AV) two searches per arc; linking an arc at the front is O(1)
//   PrintListDigraph  O(V + A)  every slot, then every list from its front
//   VertexValueAt     O(1)
//   FirstNeighbour    O(V)      one search
//   NextNeighbour     O(V + L)  two searches and one walk along the list
// Stepping through a list from FirstNeighbour to the end takes one NextNeighbour call per
// distinct neighbour, d <= V of them, so O(dL) in all.
//
// Example: the arcs 1 2, 1 3, 2 4, 3 4 over 4 vertices give the lists
//   1: 3 -> 2      2: 4      3: 4      4: (empty)
// and the neighbours of 1 are 3, then 2.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/console.h"
#include "console/exit_status.h"
#include "graph/vertex.h"

namespace graph {

// The process status for a vertex index outside the graph (console/exit_status.h).
using console::kExitBadIndex;

// One arc, one cell, in the list of its tail.
struct ArcLink {
  VertexIndex headIndex;  // the vertex the arc points to
  ArcLink* next;          // the next arc leaving the same tail, or null
  void* info;             // extra data of the arc; always null, never read
};

struct VertexSlot {
  VertexValue value;
  ArcLink* firstArc;  // the newest arc leaving this vertex, or null
};

// Where a digraph's arc cells come from. Each tail vertex has a chain of heap blocks of its own,
// each holding twice as many cells as the one before (from kFirstBlockArcs up to
// kLargestBlockArcs), handed out one cell after the other; all are released together. So a
// list's arcs lie side by side and walking a long list reads memory in order, and a graph asks
// the heap a few times per vertex instead of once per arc. Not copyable: it owns its blocks.
class ArcStore {
 public:
  static constexpr std::size_t kFirstBlockArcs = 16;
  static constexpr std::size_t kLargestBlockArcs = 65536;

  ArcStore() = default;
  ArcStore(const ArcStore&) = delete;
  ArcStore& operator=(const ArcStore&) = delete;
  ~ArcStore() { ReleaseAll(); }

  // A cell for one more arc leaving the vertex at `tail` (0 <= tail < kMaxVertices); its fields
  // are for the caller to set. O(1). Ends the process with kExitOutOfMemory if a new block
  // cannot be had.
  ArcLink* NewArc(VertexIndex tail);
  // Releases every cell handed out. O(number of blocks).
  void ReleaseAll() noexcept;

 private:
  struct Block {
    Block* previous;  // the tail's block filled before this one, or null
    ArcLink* cells;   // `capacity` cells
    std::size_t capacity;
    std::size_t used;  // cells handed out
  };

  std::array<Block*, kMaxVertices> newest_{};  // per tail: the block cells come from, or null
};

// Only the first vertexCount slots are in use. The record owns its arcs (in arcStore) and
// releases them when it goes out of scope.
struct ListDigraph {
  std::array<VertexSlot, kMaxVertices> slots{};
  std::int32_t vertexCount = 0;  // as typed; a negative count means no vertices
  std::int32_t arcCount = 0;     // as typed
  ArcStore arcStore;             // owns the cells the lists link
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
// This plain form is the question's definition, to be read first; the walks ask the StepMemo
// form (step_memo.h), which gives the same answers in one pass per list, and the tests and the
// benchmark hold its answers and its speed against this one.
VertexIndex NextNeighbour(const ListDigraph& graph, VertexValue v, VertexValue w);

}  // namespace graph

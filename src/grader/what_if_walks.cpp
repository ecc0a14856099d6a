// Written for the diagnosis alone: these walks imitate students' mistakes and are never used to
// decide what is right.
#include "grader/what_if_walks.h"

#include <algorithm>
#include <utility>

namespace grader {

using graph::VertexValue;

namespace {

// Neighbour lists by vertex index (0 to vertexCount - 1), each a list of head indexes.
using Lists = std::vector<std::vector<std::int32_t>>;

// How a student keeps (or walks) each list: newest arc first (as the program), in typed order,
// or ascending.
enum class ListOrder : std::uint8_t { kNewestFirst, kTyped, kAscending };

ListOrder WalkedOrder(WalkMistake mistake) {
  return mistake == WalkMistake::kAscending    ? ListOrder::kAscending
         : mistake == WalkMistake::kTypedOrder ? ListOrder::kTyped
                                               : ListOrder::kNewestFirst;
}

Lists MakeLists(const TypedDigraph& digraph, ListOrder order) {
  Lists lists(static_cast<std::size_t>(std::max(digraph.vertexCount, 0)));
  const auto inRange = [&](VertexValue v) { return v >= 1 && v <= digraph.vertexCount; };
  for (const auto& [tail, head] : digraph.arcs) {
    if (inRange(tail) && inRange(head)) {
      lists[static_cast<std::size_t>(tail - 1)].push_back(head - 1);
    }
  }
  for (auto& list : lists) {
    if (order == ListOrder::kAscending) {
      std::sort(list.begin(), list.end());
    } else if (order == ListOrder::kNewestFirst) {
      std::reverse(list.begin(), list.end());  // inserted at the front: newest first
    }
  }
  return lists;
}

// The right depth-first walk, as the program's: a vertex marked when it is pushed, each list
// followed in its order (an explicit stack of (vertex, position in its list)); appends to
// `order`.
void PushMarkingFrom(const Lists& lists, std::int32_t start, std::vector<bool>& visited,
                     std::vector<VertexValue>& order) {
  std::vector<std::pair<std::int32_t, std::size_t>> stack;
  visited[static_cast<std::size_t>(start)] = true;
  order.push_back(start + 1);
  stack.emplace_back(start, 0);
  while (!stack.empty()) {
    auto& [v, next] = stack.back();
    const auto& list = lists[static_cast<std::size_t>(v)];
    if (next == list.size()) {
      stack.pop_back();
      continue;
    }
    const std::int32_t w = list[next++];
    if (!visited[static_cast<std::size_t>(w)]) {
      visited[static_cast<std::size_t>(w)] = true;
      order.push_back(w + 1);
      stack.emplace_back(w, 0);
    }
  }
}

// The mistaken depth-first walk: a stack of vertices, marked when popped, not when pushed.
void PopMarkingFrom(const Lists& lists, std::int32_t start, std::vector<bool>& visited,
                    std::vector<VertexValue>& order) {
  std::vector<std::int32_t> stack{start};
  while (!stack.empty()) {
    const std::int32_t v = stack.back();
    stack.pop_back();
    if (visited[static_cast<std::size_t>(v)]) {
      continue;
    }
    visited[static_cast<std::size_t>(v)] = true;
    order.push_back(v + 1);
    for (const std::int32_t w : lists[static_cast<std::size_t>(v)]) {
      if (!visited[static_cast<std::size_t>(w)]) {
        stack.push_back(w);
      }
    }
  }
}

void BreadthFirstFrom(const Lists& lists, std::int32_t start, std::vector<bool>& visited,
                      std::vector<VertexValue>& order) {
  std::vector<std::int32_t> queue{start};
  visited[static_cast<std::size_t>(start)] = true;
  order.push_back(start + 1);
  for (std::size_t front = 0; front < queue.size(); ++front) {
    for (const std::int32_t w : lists[static_cast<std::size_t>(queue[front])]) {
      if (!visited[static_cast<std::size_t>(w)]) {
        visited[static_cast<std::size_t>(w)] = true;
        order.push_back(w + 1);
        queue.push_back(w);
      }
    }
  }
}

// Runs `walk` from every unvisited vertex in index order, or from vertex 1 alone.
template <typename Walk>
std::vector<VertexValue> WalkAll(const Lists& lists, bool restart, Walk walk) {
  std::vector<VertexValue> order;
  std::vector<bool> visited(lists.size(), false);
  const std::size_t starts = restart ? lists.size() : std::min<std::size_t>(lists.size(), 1);
  for (std::size_t i = 0; i < starts; ++i) {
    if (!visited[i]) {
      walk(lists, static_cast<std::int32_t>(i), visited, order);
    }
  }
  return order;
}

}  // namespace

WalkOrders WhatIfOrders(const TypedDigraph& digraph, WalkMistake mistake) {
  const Lists lists = MakeLists(digraph, WalkedOrder(mistake));
  const bool restart = mistake != WalkMistake::kNoRestart;
  WalkOrders orders;
  if (mistake == WalkMistake::kPopMarking) {
    orders.depthFirst = WalkAll(lists, restart, PopMarkingFrom);
  } else {
    orders.depthFirst = WalkAll(lists, restart, PushMarkingFrom);
  }
  orders.breadthFirst = WalkAll(lists, restart, BreadthFirstFrom);
  return orders;
}

std::vector<std::pair<VertexValue, VertexValue>> WhatIfPrintedArcs(const TypedDigraph& digraph,
                                                                   WalkMistake mistake) {
  const Lists lists = MakeLists(
      digraph, mistake == WalkMistake::kTypedOrder ? ListOrder::kTyped : ListOrder::kNewestFirst);
  std::vector<std::pair<VertexValue, VertexValue>> arcs;
  for (std::size_t tail = 0; tail < lists.size(); ++tail) {
    for (const std::int32_t head : lists[tail]) {
      arcs.emplace_back(static_cast<VertexValue>(tail + 1), head + 1);
    }
  }
  return arcs;
}

}  // namespace grader

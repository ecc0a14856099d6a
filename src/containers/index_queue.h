// A first-in, first-out queue of vertex indexes: a linked list of heap cells behind a header
// cell that holds no element. Appending links a new cell after the rear; taking unlinks the cell
// after the header. The header means an empty queue needs no special case when appending.
//
// Cost: every operation is O(1) but destroying, which is O(n) for n cells left.
#pragma once

#include <cstdint>

namespace containers {

struct QueueCell {
  std::int32_t index;  // meaningless in the header cell
  QueueCell* next;
};

// Owns its cells: destroying the queue (or letting it go out of scope) releases all of them,
// the header included.
struct IndexQueue {
  QueueCell* front = nullptr;  // the header cell; null before QueueCreate
  QueueCell* rear = nullptr;   // the last cell; equals front exactly when the queue is empty

  IndexQueue() = default;
  IndexQueue(const IndexQueue&) = delete;
  IndexQueue& operator=(const IndexQueue&) = delete;
  ~IndexQueue();
};

// Gives `q` a header cell and no elements; any cells it held are released first. Returns 1.
// Ends the process with kExitOutOfMemory if the cell cannot be had.
int QueueCreate(IndexQueue& q);
// Appends `index` at the rear. Returns 1. Ends the process with kExitOutOfMemory if the cell
// cannot be had. REQUIRES: QueueCreate(q) has been called.
int QueueAppend(IndexQueue& q, std::int32_t index);
// Takes the front element into `index` and returns 1; returns 0 and leaves `index` as it is
// when the queue is empty.
int QueueTake(IndexQueue& q, std::int32_t& index);
// 1 if `q` holds no element, else 0.
int QueueIsEmpty(const IndexQueue& q);
// Releases every cell, the header included; `q` is then as before QueueCreate. Returns 1.
int QueueDestroy(IndexQueue& q);

}  // namespace containers

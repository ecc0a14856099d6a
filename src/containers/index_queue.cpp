#include "containers/index_queue.h"

#include "containers/heap.h"

namespace containers {

namespace {

QueueCell* NewCell(std::int32_t index) {
  auto* cell = static_cast<QueueCell*>(HeapAllocate(sizeof(QueueCell)));
  cell->index = index;
  cell->next = nullptr;
  return cell;
}

}  // namespace

IndexQueue::~IndexQueue() {
  QueueDestroy(*this);
}

int QueueCreate(IndexQueue& q) {
  QueueDestroy(q);
  q.front = q.rear = NewCell(-1);
  return 1;
}

int QueueAppend(IndexQueue& q, std::int32_t index) {
  QueueCell* cell = NewCell(index);
  q.rear->next = cell;
  q.rear = cell;
  return 1;
}

int QueueTake(IndexQueue& q, std::int32_t& index) {
  if (QueueIsEmpty(q) == 1) {
    return 0;
  }
  QueueCell* taken = q.front->next;
  index = taken->index;
  q.front->next = taken->next;
  if (q.rear == taken) {
    q.rear = q.front;
  }
  HeapRelease(taken);
  return 1;
}

int QueueIsEmpty(const IndexQueue& q) {
  return q.front == q.rear ? 1 : 0;
}

int QueueDestroy(IndexQueue& q) {
  QueueCell* cell = q.front;
  while (cell != nullptr) {
    QueueCell* next = cell->next;
    HeapRelease(cell);
    cell = next;
  }
  q.front = q.rear = nullptr;
  return 1;
}

}  // namespace containers

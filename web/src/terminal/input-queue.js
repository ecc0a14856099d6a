// What is typed, in order, handled a slice of time at a time, so that a big paste never holds
// the page: the rest waits for a later turn of the event loop.
//
//   const queue = new InputQueue({ step, sliceDone, schedule, now });
//   queue.push(item);   // handled at once when nothing waits, else in its turn
//
// `step(item)` handles the item at the head (taken off the queue meanwhile) and says what then:
// 'done', 'again' (a piece of it handled: the rest is put back at the head, for the next piece)
// or 'stop' (the queue was cleared: the slice ends there). `sliceDone()` is called after each
// slice. `schedule` and `now` are for tests.

import { nextTurn } from '../shared/next-turn.js';

const SLICE_MS = 15; // the longest stretch of work on typed text before the page gets a turn

export class InputQueue {
  constructor({ step, sliceDone, schedule = nextTurn, now = () => performance.now() }) {
    this.step = step;
    this.sliceDone = sliceDone;
    this.schedule = schedule;
    this.now = now;
    this.items = [];
    this.scheduled = false;
  }

  get length() {
    return this.items.length;
  }

  push(item) {
    this.items.push(item);
    if (!this.scheduled) {
      this.work();
    }
  }

  clear() {
    this.items = [];
  }

  // Empty, and as if no slice were to come (one already asked for may still come, and finds
  // whatever waits then).
  reset() {
    this.items = [];
    this.scheduled = false;
  }

  // Resolves once everything pushed so far has been handled.
  async idle() {
    while (this.items.length > 0) {
      await new Promise((resolve) => this.schedule(resolve));
    }
  }

  // Handles what waits, for at most a slice of time, and comes back for the rest.
  work() {
    this.scheduled = false;
    const deadline = this.now() + SLICE_MS;
    while (this.items.length > 0) {
      const item = this.items.shift();
      const next = this.step(item);
      if (next === 'stop') {
        return;
      }
      if (next === 'again') {
        this.items.unshift(item);
      }
      if (this.now() >= deadline) {
        break;
      }
    }
    this.sliceDone();
    if (this.items.length > 0) {
      this.scheduled = true;
      this.schedule(() => this.work());
    }
  }
}

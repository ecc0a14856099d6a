// What a panel tells the page: a panel emits what the student asked for, and main.js binds one
// handler to each kind of event. Each panel extends this class and documents its events at its
// bind.
export class Events {
  constructor() {
    this.handlers = {};
  }

  // `handler` is called for `event` with what the panel gives it; one handler an event.
  bind(event, handler) {
    this.handlers[event] = handler;
  }

  emit(event, ...args) {
    this.handlers[event]?.(...args);
  }
}

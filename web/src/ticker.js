// A timer that follows what the state asks for: every(ms) calls `tick` every `ms` milliseconds
// (started again when `ms` changes), every(null) stops it.
export class Ticker {
  constructor(tick) {
    this.tick = tick;
    this.period = null;
    this.timer = null;
  }

  every(period) {
    if (period === this.period) {
      return;
    }
    clearInterval(this.timer);
    this.period = period;
    this.timer = period === null ? null : setInterval(this.tick, period);
  }
}

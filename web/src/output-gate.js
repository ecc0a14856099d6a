// What of the program's output the console may show while an exercise asks for the walks: all
// of it up to the depth-first order's heading, then nothing until the exercise ends. The held
// part (the two orders with their headings, and all that follows them, the menu included) is
// handed back whole and in order when the gate opens, so the console ends up showing the
// program's dialogue as it was written. Pure bookkeeping of text: it touches nothing.
//
//   const gate = new OutputGate(heading);   // closes at `heading`
//   gate.pass('stdout', text)  // -> [[stream, text], ...] to show now
//   gate.open()                // -> everything held, in order; from now on everything passes

export class OutputGate {
  constructor(heading) {
    this.heading = heading;
    this.state = 'watching'; // then 'holding', then 'open'
    this.pending = ''; // output shown only once it is known not to begin the heading
    this.held = [];
  }

  pass(stream, text) {
    if (this.state === 'open') {
      return text === '' ? [] : [[stream, text]];
    }
    if (this.state === 'holding') {
      this.held.push([stream, text]);
      return [];
    }
    if (stream !== 'stdout') {
      // Errors come between lines of output: what waited was not the heading.
      const shown = this.pending === '' ? [] : [['stdout', this.pending]];
      this.pending = '';
      return [...shown, [stream, text]];
    }
    const output = this.pending + text;
    const at = output.indexOf(this.heading);
    if (at >= 0) {
      this.state = 'holding';
      this.pending = '';
      this.held.push(['stdout', output.slice(at)]);
      return at > 0 ? [['stdout', output.slice(0, at)]] : [];
    }
    // The end of the output may be the heading's beginning, cut by a flush.
    let keep = Math.min(this.heading.length - 1, output.length);
    while (keep > 0 && !this.heading.startsWith(output.slice(output.length - keep))) {
      keep -= 1;
    }
    this.pending = output.slice(output.length - keep);
    const shown = output.slice(0, output.length - keep);
    return shown === '' ? [] : [['stdout', shown]];
  }

  open() {
    const released = this.pending === '' ? this.held : [['stdout', this.pending], ...this.held];
    this.state = 'open';
    this.pending = '';
    this.held = [];
    return released;
  }
}

// Feeds the terminal widget what the console shows, in order and a chunk at a time, so that a
// flood of output never holds the page, and what would only scroll by unseen is left out.

import { DEFAULT_COLOUR, RED } from './screen-cells.js';

// Any escape sequence the widget is inside is abandoned (CAN), then everything is reset (RIS):
// in band, so that what was written before it is finished first.
const FULL_RESET = '\x18\x1bc';

const CHUNK = 16384; // characters handed to the widget at once
const CHUNK_ROWS = 200; // and at most this many lines
const SKIP_ABOVE = 4 * CHUNK; // characters waiting for the widget before unseen ones are skipped

// Where to cut `text` at or a little before `at`: not inside a character or an escape
// sequence, so that what follows the cut may be left out (see ScreenFeed.skipUnseen) without
// leaving the widget in the middle of one.
export function safeCut(text, at) {
  const escape = text.lastIndexOf('\x1b', at - 1);
  if (escape >= 0 && escape > at - 16) {
    const rest = text.slice(escape + 1, at);
    if (rest === '' || (rest[0] === '[' && !/^\[[0-9;]*[@-~]/.test(rest))) {
      return escape;
    }
  }
  const code = text.charCodeAt(at - 1);
  return code >= 0xd800 && code < 0xdc00 ? at - 1 : at;
}

// Feeds the terminal widget in order, one chunk at a time: the next chunk is handed over when
// the widget has taken in the one before, so that it never holds more than a chunk and a reset
// drops what was still to come. When more waits than the screen and its scrollback can hold,
// what would only scroll by unseen is left out: the widget ends up showing the same.
export class ScreenFeed {
  constructor(terminal) {
    this.terminal = terminal;
    this.pieces = [];
    this.waitingLength = 0;
    this.skipTried = 0; // what waited when skipping last found nothing to skip
    this.busy = false;
    this.generation = 0;
    this.waiting = []; // resolves once everything written is drawn
  }

  write(text) {
    if (text === '') {
      return;
    }
    const last = this.pieces.length - 1;
    if (last >= 0 && typeof this.pieces[last] === 'string' && this.pieces[last].length < CHUNK) {
      this.pieces[last] += text;
    } else {
      this.pieces.push(text);
    }
    this.waitingLength += text.length;
    if (!this.busy) {
      this.feed();
    }
  }

  // Calls `change` (of the widget itself, such as its size) once what is written before it is
  // in the widget.
  call(change) {
    this.pieces.push(change);
    if (!this.busy) {
      this.feed();
    }
  }

  // Leaves out whole lines from the start of what waits while more lines than the screen and
  // its scrollback follow them, keeping the colour they leave set and a reset among them.
  skipUnseen() {
    const kept = this.terminal.rows + this.terminal.options.scrollback;
    const text = this.pieces.join('');
    let cut = text.length;
    for (let count = 0; count < kept; count += 1) {
      cut = text.lastIndexOf('\n', cut - 1);
      if (cut <= 0) {
        // Too few lines (one long one, say): not looked at again until as much again waits.
        this.pieces = [text];
        this.skipTried = this.waitingLength;
        return;
      }
    }
    const skipped = text.slice(0, cut + 1);
    let carried = skipped.includes(FULL_RESET) ? FULL_RESET : '';
    if (skipped.lastIndexOf(RED) > skipped.lastIndexOf(DEFAULT_COLOUR)) {
      carried += RED;
    }
    this.pieces = [carried + text.slice(cut + 1)];
    this.waitingLength = this.pieces[0].length;
  }

  feed() {
    if (this.pieces.length === 0) {
      this.busy = false;
      this.skipTried = 0;
      for (const resolve of this.waiting.splice(0)) {
        resolve();
      }
      return;
    }
    if (typeof this.pieces[0] === 'function') {
      this.pieces.shift()();
      this.feed();
      return;
    }
    if (
      this.waitingLength > SKIP_ABOVE &&
      this.waitingLength > 2 * this.skipTried &&
      this.pieces.every((piece) => typeof piece === 'string')
    ) {
      this.skipUnseen();
    }
    let chunk = this.pieces.shift();
    // The widget's work grows with the rows it scrolls, more than with the characters.
    let end = Math.min(chunk.length, CHUNK);
    const start = chunk.length > end ? chunk.slice(0, end) : chunk; // not searched beyond
    let newline = -1;
    for (let rows = 0; rows < CHUNK_ROWS && end > 0; rows += 1) {
      newline = start.indexOf('\n', newline + 1);
      if (newline < 0 || newline >= end) {
        newline = -1;
        break;
      }
    }
    if (newline >= 0) {
      end = newline + 1;
    }
    if (end < chunk.length) {
      const cut = safeCut(chunk, end);
      this.pieces.unshift(chunk.slice(cut));
      chunk = chunk.slice(0, cut);
    }
    this.waitingLength -= chunk.length;
    this.busy = true;
    const generation = this.generation;
    this.terminal.write(chunk, () => {
      if (generation !== this.generation) {
        return;
      }
      if (this.waitingLength > CHUNK) {
        // A flood: the rest of the page (the program above all) gets a turn after each chunk,
        // so that the widget takes only a share, and what piles up meanwhile beyond the screen
        // and its scrollback is skipped.
        setTimeout(() => {
          if (generation === this.generation) {
            this.feed();
          }
        });
      } else {
        this.feed();
      }
    });
  }

  // Drops what is not yet handed over and resets the screen after what is.
  reset() {
    this.pieces = [];
    this.waitingLength = 0;
    this.skipTried = 0;
    this.generation += 1;
    this.busy = false;
    this.write(FULL_RESET);
  }

  drawn() {
    return this.busy ? new Promise((resolve) => this.waiting.push(resolve)) : Promise.resolve();
  }
}

// `terminal` needs write(text, callback) (the xterm.js widget); `send(text)` gets the bytes for
// the program, as text; `end()` the end of the input; `restart()` is asked for by a key after the
// program has ended. `schedule` and `now` are for tests.

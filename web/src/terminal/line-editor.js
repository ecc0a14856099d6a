// The console: everything the terminal widget shows goes through here, and everything typed,
// pasted or handed to type() comes in here and goes to the program as it is.
//
// Typed text is kept as a line until Enter, as a terminal in canonical mode keeps it: Backspace
// and Delete edit it, ← → Home End move in it, ↑ ↓ recall earlier lines, Ctrl-D at the start of
// a line ends the input (elsewhere it sends the line as it is). Pasted text and text from type()
// reach the program byte for byte, as through a pipe: every "\n" ends a line, and tabs, vertical
// tabs, form feeds, carriage returns and any other control character go with the line.
//
// What the console shows of the line is what the program will get, drawn by the rules of
// screen-cells.js: a tab as blanks to the next tab stop, a control character as a placeholder,
// so nothing typed can move the cursor, clear, colour or link the console; the program's own
// output is shown the same way. The line is drawn again where it changed, from a layout of the
// screen kept here.
//
// Big pastes never hold the page: typed text is handled a slice at a time between turns of the
// event loop (input-queue.js), and the widget is fed through a ScreenFeed, one chunk at a time.
// What a key does to the line is line-keys.js's, what to write to show the line redraw.js's: both
// pure functions; here they are put together with the widget, the history and what is sent.
//
// Owns the terminal widget's screen and input; knows nothing of the page around it.

import {
  DEFAULT_COLOUR,
  RED,
  afterOutput,
  drawing,
  lastCell,
  layOut,
  visibleOutput,
  wellFormed,
} from './screen-cells.js';
import { ScreenFeed } from './screen-feed.js';
import { nextTurn } from '../shared/next-turn.js';
import { InputQueue } from './input-queue.js';
import { editKey, keysOf } from './line-keys.js';
import { redraw } from './redraw.js';

const CLEAR_AND_HOME = '\x1b[H\x1b[2J';

const PIECE = 4096; // characters of typed text handled between two looks at the clock
const HISTORY = 500; // lines kept for ↑ ↓
const JOINED = 16384; // characters of the line joined into text at once

export class LineEditor {
  constructor(
    terminal,
    columns,
    {
      send,
      end,
      restart = () => {},
      editing = () => {},
      schedule = nextTurn,
      now = () => performance.now(),
    },
  ) {
    this.terminal = terminal;
    this.screen = new ScreenFeed(terminal);
    this.columns = columns;
    this.send = send;
    this.end = end;
    this.restart = restart;
    this.editing = editing;
    this.busy = false; // what editing() was last told
    // Typed text ({ text, offset }), keys ({ keys }) and the end ({}), in order.
    this.queue = new InputQueue({
      step: (item) => this.step(item),
      sliceDone: () => {
        this.render();
        this.tell();
      },
      schedule,
      now,
    });
    this.rows = terminal.rows;
    this.history = [];
    this.shared = new Map(); // one string for each character other than ASCII typed in
    this.reset(false);
  }

  // A fresh run on a fresh screen. The history stays.
  reset(clearScreen = true) {
    if (clearScreen) {
      this.screen.reset();
    }
    this.queue.reset();
    this.outgoing = ''; // complete lines of the text being typed, sent when it is all typed
    this.inputEnded = false;
    this.closed = false;
    this.line = []; // the line being typed, one character (code point) each
    this.cursor = 0; // where in it the next character goes
    this.changed = 0; // the first character of this.line that may differ from what is shown
    this.joined = { line: null, texts: [] }; // this.line as text, JOINED characters each
    this.historyIndex = this.history.length;
    this.draft = null; // the line being typed while ↑ ↓ show earlier ones
    this.startAt(0, null);
    this.tell();
  }

  // Tells editing() when it changes whether something typed waits to be sent: a line being
  // typed, or text still to be typed in.
  tell() {
    const busy = this.line.length > 0 || this.queue.length > 0 || this.outgoing !== '';
    if (busy !== this.busy) {
      this.busy = busy;
      this.editing(busy);
    }
  }

  // The line starts at `column` of the cursor's row; `tail` draws the cell before it when that
  // is the right margin (the pending wrap can only be reached by writing that cell again).
  // `before`: the cells of the line on the screen (from its last line end) before the start, for
  // when the widget's width changes and it lays that line out again.
  startAt(column, tail, before = 0) {
    this.before = before;
    this.tail = tail;
    this.shown = layOut([], column, this.columns); // what the screen shows of the line
    this.row = 0; // the widget's cursor, from the row where the line starts
    this.column = column;
  }

  // --- Input

  // Keys from the terminal widget: one key (an escape sequence for the arrows and such) or text
  // from an input method. Enter arrives as "\r".
  keys(data) {
    this.enqueue({ keys: data });
  }

  // Text as from a pipe, for scripts and pastes: each "\n" ends a line; everything else is part
  // of the line as it is.
  type(text) {
    if (text !== '') {
      this.enqueue({ text: String(text), offset: 0 }); // made well formed a piece at a time
    }
  }

  paste(text) {
    if (this.closed) {
      this.enqueue({ keys: '' });
    } else {
      this.type(text);
    }
  }

  // Ends the input after anything typed before, the partial line included, as closing a pipe.
  endInput() {
    this.enqueue({});
  }

  // The widget's keys and pastes, from the element that holds it. Pastes are taken before the
  // widget sees them: it would turn line ends into "\r".
  listen(element) {
    this.terminal.onData((data) => this.keys(data));
    element.addEventListener(
      'paste',
      (event) => {
        event.preventDefault();
        event.stopPropagation();
        // While the keyboard types nothing in, neither does a paste.
        if (this.terminal.options.disableStdin) {
          return;
        }
        this.paste(event.clipboardData?.getData('text/plain') ?? '');
      },
      true,
    );
  }

  // Resolves once everything typed so far has been handled and everything written is drawn.
  async idle() {
    await this.queue.idle();
    await this.screen.drawn();
  }

  enqueue(item) {
    if (this.closed && item.keys === undefined) {
      return;
    }
    this.queue.push(item);
  }

  // Handles the item at the head of the queue, or a piece of it (see InputQueue).
  step(item) {
    if (item.text !== undefined) {
      const done = this.typeSome(item);
      // Drawn (and joined, for a long line) piece by piece, so that the clock sees that work.
      this.render();
      this.joinPieces();
      if (!done) {
        return 'again';
      }
      this.flush();
      return 'done';
    }
    if (this.closed) {
      // A key after the end starts a fresh run, as the farewell invites.
      this.queue.clear();
      this.restart();
      return 'stop';
    }
    if (item.keys !== undefined) {
      this.key(item.keys);
    } else {
      this.endNow();
    }
    return 'done';
  }

  // Types the next piece of `item`; true once all of it is typed.
  typeSome(item) {
    const { text } = item;
    let at = item.offset;
    let stop = Math.min(text.length, at + PIECE);
    const code = text.charCodeAt(stop - 1);
    if (code >= 0xd800 && code < 0xdc00) {
      stop += 1; // not between the halves of a character
    }
    while (at < stop && !this.inputEnded) {
      if (item.newline === undefined || item.newline < at) {
        // Looked for once per line, not once per piece: a line may be megabytes long.
        const newline = text.indexOf('\n', at);
        item.newline = newline === -1 ? text.length : newline;
      }
      const end = Math.min(item.newline, stop);
      if (end < stop && this.line.length === 0 && this.shown.length === 0) {
        this.typeLine(wellFormed(text.slice(at, end)));
        at = end + 1;
        continue;
      }
      if (end > at) {
        this.insert(this.characters(wellFormed(text.slice(at, end))));
      }
      at = end;
      if (at < stop) {
        this.enter();
        at += 1;
      }
    }
    item.offset = this.inputEnded ? text.length : at;
    return item.offset >= text.length;
  }

  // The characters of `text`, each character other than ASCII as one string shared by all its
  // copies: a long line of them is then one array of a few strings (cheap for the garbage
  // collector), not of a fresh string each.
  characters(text) {
    const chars = [];
    for (const character of text) {
      if (character.charCodeAt(0) < 0x80) {
        chars.push(character);
        continue;
      }
      let shared = this.shared.get(character);
      if (shared === undefined) {
        if (this.shared.size >= 65536) {
          this.shared.clear();
        }
        shared = character;
        this.shared.set(character, shared);
      }
      chars.push(shared);
    }
    return chars;
  }

  // A whole line typed from the start: drawn, remembered and sent as enter() would, in one go.
  typeLine(line) {
    const shown = line.endsWith('\r') ? line.slice(0, -1) : line;
    this.screen.write(`${drawing(shown, this.shown.start, this.columns)}\r\n`);
    this.remember(shown);
    this.outgoing += `${line}\n`;
    this.startAt(0, null);
  }

  remember(line) {
    if (line !== '' && line !== this.history.at(-1)) {
      this.history.push(line);
      if (this.history.length > 2 * HISTORY) {
        this.history.splice(0, this.history.length - HISTORY);
      }
    }
    this.historyIndex = this.history.length;
    this.draft = null;
  }

  key(data) {
    if (this.inputEnded) {
      return;
    }
    for (const key of keysOf(data)) {
      const edit = editKey(
        {
          chars: this.line,
          cursor: this.cursor,
          history: this.history,
          index: this.historyIndex,
        },
        key,
      );
      if (edit === null) {
        continue;
      }
      if (edit.action === 'enter') {
        this.enter();
        this.flush();
      } else if (edit.action === 'commit') {
        this.commit();
        this.flush();
      } else if (edit.action === 'end') {
        this.endNow();
        return;
      } else if (edit.recall !== undefined) {
        this.recall(edit.recall);
      } else if (edit.at !== undefined) {
        this.apply(edit);
      } else {
        this.cursor = edit.cursor;
      }
    }
  }

  // ↑ ↓: the line at `index` of the history in place of the line typed (the history's length:
  // the line that was being typed).
  recall(index) {
    if (this.historyIndex === this.history.length) {
      this.draft = this.line;
    }
    this.historyIndex = index;
    this.line = index === this.history.length ? this.draft : Array.from(this.history[index]);
    this.cursor = this.line.length;
  }

  // Applies an edit of the line in place: { at, remove, insert, cursor }.
  apply({ at, remove, insert, cursor }) {
    this.changedFrom(at);
    if (remove > 0) {
      this.line.splice(at, remove);
    }
    if (insert.length > 0) {
      if (at === this.line.length) {
        for (const character of insert) {
          this.line.push(character);
        }
      } else {
        this.line.splice(at, 0, ...insert);
      }
    }
    this.cursor = cursor;
  }

  insert(chars) {
    this.apply({ at: this.cursor, remove: 0, insert: chars, cursor: this.cursor + chars.length });
  }

  enter() {
    const typed = this.lineText();
    // A CR before the line end is shown as a terminal shows a CR LF file: not at all.
    const carriageReturn = this.line.at(-1) === '\r';
    if (carriageReturn) {
      this.line.pop();
      this.changedFrom(this.line.length);
    }
    this.remember(carriageReturn ? typed.slice(0, -1) : typed);
    this.cursor = this.line.length;
    this.render();
    this.screen.write('\r\n');
    this.outgoing += `${typed}\n`;
    this.line = [];
    this.cursor = 0;
    this.startAt(0, null);
  }

  // Sends the line as it is, without a line end (Ctrl-D after some text): it stays on the
  // screen and the next one starts after it.
  commit() {
    const count = this.line.length;
    this.cursor = count;
    this.render();
    this.outgoing += this.lineText();
    const tail = count > 0 ? lastCell(this.shown, count - 1) : this.tail;
    const { start, endRow, endCol } = this.shown;
    const before = this.before + endRow.get(count) * this.columns + endCol.get(count) - start;
    this.line = [];
    this.cursor = 0;
    this.historyIndex = this.history.length;
    this.startAt(this.column, tail, before);
  }

  endNow() {
    if (this.line.length > 0) {
      this.commit();
    }
    this.flush();
    this.inputEnded = true;
    this.render();
    this.end();
  }

  flush() {
    if (this.outgoing !== '') {
      const text = this.outgoing;
      this.outgoing = '';
      this.send(text);
    }
  }

  // --- Output

  // Writes program output (`error`: standard error, in red) above the line being typed, which
  // is taken off the screen and drawn again after it.
  write(text, { error = false } = {}) {
    if (text === '') {
      return;
    }
    const typing = this.line;
    const cursor = this.cursor;
    this.line = [];
    this.render();
    const style = error ? RED : '';
    this.screen.write(style + visibleOutput(text) + (error ? DEFAULT_COLOUR : ''));
    const { column, last } = afterOutput(text, this.column, this.columns, style);
    const tail = last && { text: last.text + (error ? DEFAULT_COLOUR : ''), width: last.width };
    const newline = text.lastIndexOf('\n');
    const before = afterOutput(text.slice(newline + 1), 0, Infinity).column;
    this.startAt(
      column,
      column >= this.columns ? (tail ?? this.tail) : null,
      (newline >= 0 ? 0 : this.before) + before,
    );
    this.line = typing;
    this.cursor = cursor;
    this.render();
  }

  // The widget is to be `columns` wide and `rows` high: the line is taken off the screen at the
  // old width, the widget resized in its turn (it lays the rows before out again), and the line
  // drawn again at the new width.
  resize(columns, rows) {
    if (columns === this.columns && rows === this.rows) {
      return;
    }
    const typing = this.line;
    const cursor = this.cursor;
    this.line = [];
    this.render();
    this.screen.call(() => this.terminal.resize(columns, rows));
    this.columns = columns;
    this.rows = rows;
    const { before } = this;
    const column = before === 0 ? 0 : before % columns || columns;
    this.startAt(column, null, before);
    this.line = typing;
    this.cursor = cursor;
    this.render();
  }

  // The program cleared the screen: the cursor is home, the line is drawn again there.
  clear() {
    this.screen.write(CLEAR_AND_HOME);
    this.startAt(0, null);
    this.render();
  }

  // The program has ended: nothing typed reaches it any more, and the line not yet sent is
  // taken off the screen. A key from now on asks for a fresh run.
  close() {
    this.queue.clear();
    this.outgoing = '';
    this.line = [];
    this.cursor = 0;
    this.render();
    this.closed = true;
    this.tell();
  }

  // --- Drawing

  // Characters from `index` on of this.line (edited in place) may differ from those shown.
  changedFrom(index) {
    this.changed = Math.min(this.changed, index);
    const { texts } = this.joined;
    texts.length = Math.min(texts.length, Math.floor(index / JOINED));
  }

  // The line as text, made of the pieces joined before (as a long line is typed in) and those
  // still to join: no single step's work grows with the line's length.
  lineText() {
    let text = ''; // joined as it is sent, not copied here
    for (const piece of this.joinPieces()) {
      text += piece;
    }
    return text + this.line.slice(this.joined.texts.length * JOINED).join('');
  }

  joinPieces() {
    const { line } = this;
    if (this.joined.line !== line) {
      this.joined = { line, texts: [] };
    }
    const { texts } = this.joined;
    while ((texts.length + 1) * JOINED <= line.length) {
      texts.push(line.slice(texts.length * JOINED, (texts.length + 1) * JOINED).join(''));
    }
    return texts;
  }

  // Brings the screen in line with this.line and this.cursor: draws again from the first
  // character that changed, and puts the cursor on the cell of the character at this.cursor.
  // The work is in proportion to what changed, not to the line's length.
  render() {
    const old = this.shown;
    const shownLength = old.length;
    const chars = this.line;
    const common = Math.min(shownLength, chars.length);
    let same = 0;
    if (old.chars === chars) {
      same = Math.min(this.changed, common);
    } else {
      // Another line in its place (a line recalled, or none while output is written).
      while (same < common && old.chars[same] === chars[same]) {
        same += 1;
      }
    }
    this.changed = Infinity;
    const layout =
      same < shownLength || same < chars.length
        ? layOut(chars, old.start, this.columns, old, same)
        : old;
    const screen = { row: this.row, column: this.column, tail: this.tail, columns: this.columns };
    const { text, row, column } = redraw(screen, shownLength, layout, same, this.cursor);
    this.screen.write(text);
    this.shown = layout;
    this.row = row;
    this.column = column;
  }
}

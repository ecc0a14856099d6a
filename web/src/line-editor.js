// The console: everything the terminal widget shows goes through here, and everything typed,
// pasted or handed to type() comes in here and goes to the program as it is.
//
// Typed text is kept as a line until Enter, as a terminal in canonical mode keeps it: Backspace
// and Delete edit it, ← → Home End move in it, ↑ ↓ recall earlier lines, Ctrl-D at the start of
// a line ends the input (elsewhere it sends the line as it is). Pasted text and text from type()
// reach the program byte for byte, as through a pipe: every "\n" ends a line, and tabs, vertical
// tabs, form feeds, carriage returns and any other control character go with the line.
//
// What the console shows of the line is what the program will get: a tab as blanks to the next
// tab stop, a control character as a placeholder in inverse video (^A, ^? for DEL, <U+009B> for
// the C1 controls, <U+200B> for characters of no width), so nothing typed can move the cursor,
// clear, colour or link the console; the program's own output is shown the same way. The line
// is drawn again where it changed, from a layout of the screen kept here: the terminal widget
// draws asynchronously and cannot be asked where its cursor is, so this module counts cells as
// the widget does (Chinese characters two, wrapping at the right margin).
//
// Big pastes never hold the page: typed text is handled a slice at a time between turns of the
// event loop, and the widget is fed one chunk at a time as it finishes the one before.
//
// Owns the terminal widget's screen and input; knows nothing of the page around it.

const INVERSE = '\x1b[7m';
const NOT_INVERSE = '\x1b[27m';
const RED = '\x1b[31m';
const DEFAULT_COLOUR = '\x1b[39m';
const ERASE_BELOW = '\x1b[J'; // from the cursor to the end of the screen
const CLEAR_AND_HOME = '\x1b[H\x1b[2J';
// Any escape sequence the widget is inside is abandoned (CAN), then everything is reset (RIS):
// in band, so that what was written before it is finished first.
const FULL_RESET = '\x18\x1bc';

const TAB_STOP = 8;
const SLICE_MS = 15; // the longest stretch of work on typed text before the page gets a turn
const PIECE = 4096; // characters of typed text handled between two looks at the clock
const CHUNK = 16384; // characters handed to the widget at once
const CHUNK_ROWS = 200; // and at most this many lines
const SKIP_ABOVE = 4 * CHUNK; // characters waiting for the widget before unseen ones are skipped
const HISTORY = 500; // lines kept for ↑ ↓

// Display width of a character shown as it is, as the terminal widget counts it (its Unicode 6
// table): East Asian wide and fullwidth characters take two cells.
export function cellWidth(code) {
  if (code < 0x1100) {
    return 1;
  }
  const wide =
    code <= 0x115f ||
    code === 0x2329 ||
    code === 0x232a ||
    (code >= 0x2e80 && code <= 0xa4cf && code !== 0x303f) ||
    (code >= 0xac00 && code <= 0xd7a3) ||
    (code >= 0xf900 && code <= 0xfaff) ||
    (code >= 0xfe10 && code <= 0xfe19) ||
    (code >= 0xfe30 && code <= 0xfe6f) ||
    (code >= 0xff00 && code <= 0xff60) ||
    (code >= 0xffe0 && code <= 0xffe6) ||
    (code >= 0x20000 && code <= 0x2fffd) ||
    (code >= 0x30000 && code <= 0x3fffd);
  return wide ? 2 : 1;
}

// Characters that would take no cell of their own: combining marks, format characters (zero
// width space, joiners, the byte order mark), the Hangul vowels that join the syllable before,
// and four marks the widget's table still counts as combining.
const NO_WIDTH_CLASS = '\\p{Mn}\\p{Me}\\p{Cf}\\u1160-\\u11ff\\u06de';
const NO_WIDTH_MARKS = '\\u1734|\\u302e|\\u302f'; // spacing marks now: not in a class
const NO_WIDTH = new RegExp(`^(?:[${NO_WIDTH_CLASS}]|${NO_WIDTH_MARKS})$`, 'u');

// A lone half of a surrogate pair becomes U+FFFD, as it does on its way to the program.
function wellFormed(text) {
  return text.replace(/\p{Cs}/gu, '\ufffd');
}

// The placeholder shown for a character that cannot be shown as it is, or null.
export function placeholder(character) {
  const code = character.codePointAt(0);
  if (code < 0x20) {
    return `^${String.fromCharCode(code + 0x40)}`;
  }
  if (code === 0x7f) {
    return '^?';
  }
  if (
    (code >= 0x80 && code < 0xa0) ||
    ((code >= 0x300 || code === 0xad) && NO_WIDTH.test(character))
  ) {
    return `<U+${code.toString(16).toUpperCase().padStart(4, '0')}>`;
  }
  return null;
}

// Program output as shown: line ends and tabs as they are, anything else that would act on the
// console as a placeholder.
const NOT_SHOWN_AS_IS = new RegExp(
  `[\\x00-\\x08\\x0b-\\x1f\\x7f-\\x9f${NO_WIDTH_CLASS}]|${NO_WIDTH_MARKS}`,
  'gu',
);

// What the program writes is nearly all ASCII and Chinese: a quick look for anything else.
const ORDINARY =
  /^[\t\n\x20-\x7e\xa0-\xac\xae-\u02ff\u2010-\u2027\u2030-\u205f\u2190-\u23ff\u2500-\u27bf\u3000-\u3029\u3030-\u3098\u309b-\u33ff\u4e00-\u9fff\uff01-\uffef]*$/;

export function visibleOutput(text) {
  if (ORDINARY.test(text)) {
    return text;
  }
  return text.replace(
    NOT_SHOWN_AS_IS,
    (character) => INVERSE + placeholder(character) + NOT_INVERSE,
  );
}

// Where the cursor stands after program output `text` (as it is, before visibleOutput) is
// written from `column` of a screen `columns` wide, and what draws the last cell it wrote
// (null if none): { column, last }. A column equal to `columns` is the widget's pending
// wrap: the next character goes to the next row. Tabs move as the widget moves them (to the
// next stop, at most to the last column; not at all from the pending wrap).
export function afterOutput(text, column, columns, style = '') {
  const newline = text.lastIndexOf('\n');
  let last = null;
  if (newline >= 0) {
    column = 0;
  }
  for (const character of newline >= 0 ? text.slice(newline + 1) : text) {
    if (character === '\t') {
      if (column < columns) {
        column = Math.min(nextStop(column), columns - 1);
      }
      continue;
    }
    const mark = placeholder(character);
    if (mark !== null) {
      column = afterCells(column, mark.length, columns);
      last = { text: style + INVERSE + mark.at(-1) + NOT_INVERSE, width: 1 };
    } else {
      const width = cellWidth(character.codePointAt(0));
      column = (column + width > columns ? 0 : column) + width;
      last = { text: style + character, width };
    }
  }
  return { column, last };
}

function nextStop(column) {
  return (Math.floor(column / TAB_STOP) + 1) * TAB_STOP;
}

// The column after `cells` narrow characters written from `column` (each wraps on its own).
function afterCells(column, cells, columns) {
  let end = (column >= columns ? 0 : column) + cells;
  while (end > columns) {
    end -= columns;
  }
  return end;
}

// How one character of a typed line is drawn from `column` (before the right margin), in
// `shape`: the text, the cells it takes, and whether it may be cut at the margin like the text
// it is made of (blanks, placeholders) or moves whole to the next row (a wide character). A tab
// is blanks to the next stop, or to the end of the row, so that it always shows.
const shape = { text: '', cells: 0, splits: false };

function shapeOf(character, column, columns) {
  if (character === '\t') {
    shape.cells = Math.min(nextStop(column), columns) - column;
    shape.text = ' '.repeat(shape.cells);
    shape.splits = true;
    return;
  }
  const mark = placeholder(character);
  if (mark !== null) {
    shape.text = INVERSE + mark + NOT_INVERSE;
    shape.cells = mark.length;
    shape.splits = true;
    return;
  }
  shape.text = character;
  shape.cells = cellWidth(character.codePointAt(0));
  shape.splits = false;
}

// The layout of a line's characters on the screen, from column `start` of its first row:
// startRow/startCol[i] is the cell where character i begins, endRow/endCol[i] where the
// cursor stands after the characters before i (i = 0 to the line's length; a column equal to
// `columns` is the pending wrap), texts[i] what draws character i. The first `from` characters
// may be taken from `previous`, the layout of a line that begins with the same ones.
export function layOut(chars, start, columns, previous = null, from = 0) {
  const layout = previous
    ? {
        startRow: previous.startRow.slice(0, from),
        startCol: previous.startCol.slice(0, from),
        endRow: previous.endRow.slice(0, from),
        endCol: previous.endCol.slice(0, from),
        texts: previous.texts.slice(0, from),
      }
    : { startRow: [], startCol: [], endRow: [], endCol: [], texts: [] };
  layout.chars = chars;
  layout.start = start;
  const { startRow, startCol, endRow, endCol, texts } = layout;
  let row = previous ? previous.endRow[from] : 0;
  let column = previous ? previous.endCol[from] : start;
  for (let i = previous ? from : 0; i < chars.length; i += 1) {
    endRow.push(row);
    endCol.push(column);
    if (column >= columns) {
      row += 1;
      column = 0;
    }
    shapeOf(chars[i], column, columns);
    if (!shape.splits && column + shape.cells > columns) {
      row += 1;
      column = 0;
    }
    startRow.push(row);
    startCol.push(column);
    texts.push(shape.text);
    column += shape.cells;
    while (column > columns) {
      row += 1;
      column -= columns;
    }
  }
  endRow.push(row);
  endCol.push(column);
  return layout;
}

// The same for a whole line at once, when only its text is wanted: what draws it.
const PRINTABLE_ASCII = /^[\x20-\x7e]*$/;

function drawing(line, start, columns) {
  if (PRINTABLE_ASCII.test(line)) {
    return line;
  }
  let text = '';
  let column = start;
  for (const character of line) {
    if (column >= columns) {
      column = 0;
    }
    shapeOf(character, column, columns);
    if (!shape.splits && column + shape.cells > columns) {
      column = 0;
    }
    text += shape.text;
    column += shape.cells;
    while (column > columns) {
      column -= columns;
    }
  }
  return text;
}

// What draws the last cell of character i of a layout.
function lastCell(layout, i) {
  const character = layout.chars[i];
  if (character === '\t') {
    return { text: ' ', width: 1 };
  }
  const mark = placeholder(character);
  if (mark !== null) {
    return { text: INVERSE + mark.at(-1) + NOT_INVERSE, width: 1 };
  }
  return { text: character, width: cellWidth(character.codePointAt(0)) };
}

// The next turn of the event loop, without the clamping of nested timers.
function nextTurn(callback) {
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    channel.port1.close();
    callback();
  };
  channel.port2.postMessage(null);
}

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
class ScreenFeed {
  constructor(terminal) {
    this.terminal = terminal;
    this.pieces = [];
    this.waitingLength = 0;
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
        this.pieces = [text];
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
      this.pieces.every((piece) => typeof piece === 'string')
    ) {
      this.skipUnseen();
    }
    let chunk = this.pieces.shift();
    // The widget's work grows with the rows it scrolls, more than with the characters.
    let end = Math.min(chunk.length, CHUNK);
    let newline = -1;
    for (let rows = 0; rows < CHUNK_ROWS && end > 0; rows += 1) {
      newline = chunk.indexOf('\n', newline + 1);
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
export class LineEditor {
  constructor(
    terminal,
    columns,
    { send, end, restart = () => {}, schedule = nextTurn, now = () => performance.now() },
  ) {
    this.terminal = terminal;
    this.screen = new ScreenFeed(terminal);
    this.columns = columns;
    this.send = send;
    this.end = end;
    this.restart = restart;
    this.schedule = schedule;
    this.now = now;
    this.rows = terminal.rows;
    this.history = [];
    this.emptyLine = layOut([], 0, columns);
    this.reset(false);
  }

  // A fresh run on a fresh screen. The history stays.
  reset(clearScreen = true) {
    if (clearScreen) {
      this.screen.reset();
    }
    this.queue = []; // typed text ({ text, offset }), keys ({ keys }) and the end ({}), in order
    this.scheduled = false;
    this.outgoing = ''; // complete lines of the text being typed, sent when it is all typed
    this.inputEnded = false;
    this.closed = false;
    this.line = []; // the line being typed, one character (code point) each
    this.cursor = 0; // where in it the next character goes
    this.historyIndex = this.history.length;
    this.draft = null; // the line being typed while ↑ ↓ show earlier ones
    this.startAt(0, null);
  }

  // The line starts at `column` of the cursor's row; `tail` draws the cell before it when that
  // is the right margin (the pending wrap can only be reached by writing that cell again).
  // `before`: the cells of the line on the screen (from its last line end) before the start, for
  // when the widget's width changes and it lays that line out again.
  startAt(column, tail, before = 0) {
    this.before = before;
    this.tail = tail;
    this.shown = column === 0 ? this.emptyLine : layOut([], column, this.columns); // what the screen shows of the line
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
      this.enqueue({ text: wellFormed(String(text)), offset: 0 });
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
    while (this.queue.length > 0) {
      await new Promise((resolve) => this.schedule(resolve));
    }
    await this.screen.drawn();
  }

  enqueue(item) {
    if (this.closed && item.keys === undefined) {
      return;
    }
    this.queue.push(item);
    if (!this.scheduled) {
      this.work();
    }
  }

  // Handles what waits, for at most a slice of time, and comes back for the rest.
  work() {
    this.scheduled = false;
    const deadline = this.now() + SLICE_MS;
    while (this.queue.length > 0) {
      const item = this.queue[0];
      if (item.text !== undefined) {
        if (this.typeSome(item)) {
          this.queue.shift();
          this.flush();
        }
      } else {
        this.queue.shift();
        if (this.closed) {
          // A key after the end starts a fresh run, as the farewell invites.
          this.queue = [];
          this.restart();
          return;
        }
        if (item.keys !== undefined) {
          this.key(item.keys);
        } else {
          this.endNow();
        }
      }
      if (this.now() >= deadline) {
        break;
      }
    }
    this.render();
    if (this.queue.length > 0) {
      this.scheduled = true;
      this.schedule(() => this.work());
    }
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
      const newline = text.indexOf('\n', at);
      const end = newline === -1 || newline >= stop ? stop : newline;
      if (end < stop && this.line.length === 0 && this.shown.chars.length === 0) {
        this.typeLine(text.slice(at, end));
        at = end + 1;
        continue;
      }
      if (end > at) {
        this.insert(Array.from(text.slice(at, end)));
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
    if (data.startsWith('\x1b')) {
      this.editingKey(data);
      return;
    }
    for (const character of wellFormed(data)) {
      if (character === '\r' || character === '\n') {
        this.enter();
        this.flush();
      } else if (character === '\x7f' || character === '\b') {
        if (this.cursor > 0) {
          this.cursor -= 1;
          this.line.splice(this.cursor, 1);
        }
      } else if (character === '\x04') {
        if (this.line.length === 0) {
          this.endNow();
          return;
        }
        this.commit();
        this.flush();
      } else {
        this.insert([character]);
      }
    }
  }

  // The arrows, Home, End and Delete, as xterm.js sends them (in both cursor key modes); any
  // other escape sequence (function keys, Alt with a key, Esc) does nothing here.
  editingKey(sequence) {
    const name = sequence[1] === '[' || sequence[1] === 'O' ? sequence.slice(2) : '';
    if (name === 'D') {
      this.cursor = Math.max(0, this.cursor - 1);
    } else if (name === 'C') {
      this.cursor = Math.min(this.line.length, this.cursor + 1);
    } else if (name === 'H' || name === '1~' || name === '7~') {
      this.cursor = 0;
    } else if (name === 'F' || name === '4~' || name === '8~') {
      this.cursor = this.line.length;
    } else if (name === '3~') {
      this.line.splice(this.cursor, 1);
    } else if (name === 'A' || name === 'B') {
      this.recall(name === 'A' ? -1 : 1);
    }
  }

  // ↑ (-1) and ↓ (+1): an earlier or later line of the history in place of the line typed.
  recall(step) {
    const index = this.historyIndex + step;
    if (index < 0 || index > this.history.length) {
      return;
    }
    if (this.historyIndex === this.history.length) {
      this.draft = this.line;
    }
    this.historyIndex = index;
    this.line = index === this.history.length ? this.draft : Array.from(this.history[index]);
    this.cursor = this.line.length;
  }

  insert(chars) {
    if (this.cursor === this.line.length) {
      for (const character of chars) {
        this.line.push(character);
      }
    } else {
      this.line.splice(this.cursor, 0, ...chars);
    }
    this.cursor += chars.length;
  }

  enter() {
    const typed = this.line.join('');
    // A CR before the line end is shown as a terminal shows a CR LF file: not at all.
    if (this.line.at(-1) === '\r') {
      this.line.pop();
    }
    this.remember(this.line.join(''));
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
    this.outgoing += this.line.join('');
    const tail = count > 0 ? lastCell(this.shown, count - 1) : this.tail;
    const { start, endRow, endCol } = this.shown;
    const before = this.before + endRow[count] * this.columns + endCol[count] - start;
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
    this.emptyLine = layOut([], 0, columns);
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
    this.queue = [];
    this.outgoing = '';
    this.line = [];
    this.cursor = 0;
    this.render();
    this.closed = true;
  }

  // --- Drawing

  // Brings the screen in line with this.line and this.cursor: draws again from the first
  // character that changed, and puts the cursor on the cell of the character at this.cursor.
  render() {
    const old = this.shown;
    const chars = this.line;
    let same = 0;
    const common = Math.min(old.chars.length, chars.length);
    while (same < common && old.chars[same] === chars[same]) {
      same += 1;
    }
    if (same < old.chars.length || same < chars.length) {
      const layout = layOut(chars.slice(), old.start, this.columns, old, same);
      this.reach(old, same);
      let text = same < old.chars.length ? ERASE_BELOW : '';
      for (let i = same; i < chars.length; i += 1) {
        text += layout.texts[i];
      }
      this.screen.write(text);
      this.shown = layout;
      this.row = layout.endRow[chars.length];
      this.column = layout.endCol[chars.length];
    }
    const layout = this.shown;
    if (this.cursor < chars.length) {
      this.moveTo(layout.startRow[this.cursor], layout.startCol[this.cursor]);
    } else {
      this.reach(layout, chars.length);
    }
  }

  // Puts the cursor where it stands after character i - 1 of `layout`, as if that had just been
  // written: at the right margin that is the pending wrap, reached by writing the last cell of
  // the character (or of the output before the line) again.
  reach(layout, i) {
    const row = layout.endRow[i];
    const column = layout.endCol[i];
    if (row === this.row && column === this.column) {
      return;
    }
    if (column < this.columns) {
      this.moveTo(row, column);
      return;
    }
    const cell = i > 0 ? lastCell(layout, i - 1) : this.tail;
    if (cell === null) {
      this.moveTo(row, column - 1); // not known: the next character overwrites the last cell
      return;
    }
    this.moveTo(row, column - cell.width);
    this.screen.write(cell.text);
    this.column = column;
  }

  moveTo(row, column) {
    let text = '';
    if (row < this.row) {
      text += `\x1b[${this.row - row}A`;
    } else if (row > this.row) {
      text += `\x1b[${row - this.row}B`;
    }
    if (column !== this.column) {
      text += `\x1b[${column + 1}G`;
    }
    this.screen.write(text);
    this.row = row;
    this.column = column;
  }
}

// The console's line discipline, as a terminal in canonical mode keeps it: typed characters are
// echoed and collected into a line, Backspace takes the last one back, Enter sends the line with
// "\n", Ctrl-D at the start of a line ends the input (elsewhere it sends the line as it is).
//
// The terminal widget draws asynchronously, so the editor cannot ask it where the cursor is; it
// keeps the column itself from the display width of everything written (Chinese characters take
// two cells), which is what erasing across a wrapped line needs.

// Display width of one character: East Asian wide and fullwidth characters take two cells.
export function cellWidth(codePoint) {
  if (codePoint < 0x20 || (codePoint >= 0x7f && codePoint < 0xa0)) {
    return 0;
  }
  const wide =
    (codePoint >= 0x1100 && codePoint <= 0x115f) ||
    (codePoint >= 0x2e80 && codePoint <= 0x303e) ||
    (codePoint >= 0x3041 && codePoint <= 0x33ff) ||
    (codePoint >= 0x3400 && codePoint <= 0x4dbf) ||
    (codePoint >= 0x4e00 && codePoint <= 0x9fff) ||
    (codePoint >= 0xa000 && codePoint <= 0xa4cf) ||
    (codePoint >= 0xac00 && codePoint <= 0xd7a3) ||
    (codePoint >= 0xf900 && codePoint <= 0xfaff) ||
    (codePoint >= 0xfe30 && codePoint <= 0xfe4f) ||
    (codePoint >= 0xff00 && codePoint <= 0xff60) ||
    (codePoint >= 0xffe0 && codePoint <= 0xffe6) ||
    (codePoint >= 0x20000 && codePoint <= 0x3fffd);
  return wide ? 2 : 1;
}

// Where the cursor stands after `text` is written from column `column` of a screen `columns`
// wide: { column, rows } with rows the lines moved down. A column equal to `columns` is the
// terminal's pending wrap: the next character goes to the next line.
export function advance(text, column, columns) {
  let rows = 0;
  for (const character of text) {
    const code = character.codePointAt(0);
    if (character === '\n') {
      rows += 1;
      column = 0;
    } else if (character === '\r') {
      column = 0;
    } else if (character === '\t') {
      column = Math.min(columns - 1, (Math.floor(column / 8) + 1) * 8);
    } else if (character === '\b') {
      column = Math.max(0, column - 1);
    } else {
      const width = cellWidth(code);
      if (width > 0 && column + width > columns) {
        rows += 1;
        column = 0;
      }
      column += width;
    }
  }
  return { column, rows };
}

// `terminal` needs write(text); `send(text)` gets each finished line, `end()` the end of input.
export class LineEditor {
  constructor(terminal, columns, { send, end }) {
    this.terminal = terminal;
    this.columns = columns;
    this.send = send;
    this.end = end;
    this.line = '';
    this.column = 0; // where the cursor stands now
    this.lineColumn = 0; // where the line being edited starts
  }

  // Writes program output (or anything else) to the terminal and keeps the column. A line
  // being typed is taken off the screen first and shown again after what was written, so that
  // it stays the last thing on the screen and can still be edited.
  write(text) {
    if (text === '') {
      return;
    }
    const typing = this.line;
    if (typing !== '') {
      this.eraseLine();
    }
    this.terminal.write(text);
    this.column = advance(text, this.column, this.columns).column;
    this.lineColumn = this.column;
    if (typing !== '') {
      this.echo(typing);
    }
  }

  // A fresh run on a fresh screen: nothing typed, the cursor home.
  reset() {
    this.line = '';
    this.cleared();
  }

  // The screen was cleared: the cursor is home.
  cleared() {
    this.column = 0;
    this.lineColumn = 0;
    if (this.line !== '') {
      this.echo(this.line);
    }
  }

  echo(text) {
    const shown = visible(text);
    this.terminal.write(shown);
    this.column = advance(shown, this.column, this.columns).column;
  }

  // Keys from the terminal: Enter arrives as "\r", and a paste of several lines has "\r" at
  // each line end, so each is a line sent.
  keys(data) {
    for (const character of data) {
      if (character === '\r' || character === '\n') {
        this.enter();
      } else {
        this.key(character);
      }
    }
  }

  // Text as if typed, for scripts: each "\n" is Enter; a "\r" is part of the line, as a CR LF
  // file piped in gives it to the program.
  type(text) {
    for (const character of text) {
      if (character === '\n') {
        this.enter();
      } else if (character === '\r') {
        this.line += character;
      } else {
        this.key(character);
      }
    }
  }

  key(character) {
    if (character === '\x7f' || character === '\b') {
      this.backspace();
    } else if (character === '\x04') {
      if (this.line === '') {
        this.end();
      } else {
        this.flushLine('');
      }
    } else if (character === '\x1b' || character.codePointAt(0) < 0x20) {
      // Other control keys do nothing at this console.
    } else {
      this.line += character;
      this.echo(character);
    }
  }

  enter() {
    this.terminal.write('\r\n');
    this.column = 0;
    this.flushLine('\n');
  }

  flushLine(ending) {
    const line = this.line + ending;
    this.line = '';
    this.lineColumn = this.column;
    this.send(line);
  }

  backspace() {
    if (this.line === '') {
      return;
    }
    this.eraseLine();
    const characters = Array.from(this.line);
    characters.pop();
    this.line = characters.join('');
    this.echo(this.line);
  }

  // Takes the line being typed off the screen: back to where it started, maybe some rows up,
  // and erases to the end of the screen. The line itself is kept.
  eraseLine() {
    let { rows } = advance(visible(this.line), this.lineColumn, this.columns);
    let start = this.lineColumn;
    if (start >= this.columns) {
      // The line began at a pending wrap: its first character went to the next row.
      rows -= 1;
      start = 0;
    }
    const up = rows > 0 ? `\x1b[${rows}A` : '';
    this.terminal.write(`\r${up}\x1b[${start + 1}G\x1b[J`);
    this.column = start;
  }
}

function visible(text) {
  return text.replace(/\r/g, '');
}

// What the console shows of text, cell by cell, as the terminal widget draws it: the width of
// each character (Chinese characters two, wrapping at the right margin), a visible placeholder
// in inverse video for anything that would act on the console instead of showing (^A, ^? for
// DEL, <U+009B> for the C1 controls, <U+200B> for characters of no width), a tab as blanks to the
// next stop, and where each character of a typed line lands on the screen. The terminal widget
// draws asynchronously and cannot be asked where its cursor is, so the line editor counts cells
// here as the widget does.

const INVERSE = '\x1b[7m';
const NOT_INVERSE = '\x1b[27m';
export const RED = '\x1b[31m';
export const DEFAULT_COLOUR = '\x1b[39m';

const TAB_STOP = 8;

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
export function wellFormed(text) {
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

// A list of numbers in blocks of fixed size: a line of any length is laid out without ever
// copying its positions (as a growing array would, all at once, and so hold the page).
const BLOCK_BITS = 14;
const BLOCK = 1 << BLOCK_BITS;

class Numbers {
  constructor() {
    this.first = []; // the first block, while there is only one: most lines are short
    this.blocks = null;
  }

  get(i) {
    return this.blocks === null ? this.first[i] : this.blocks[i >> BLOCK_BITS][i & (BLOCK - 1)];
  }

  set(i, value) {
    if (this.blocks === null) {
      if (i < BLOCK) {
        this.first[i] = value;
        return;
      }
      const first = new Int32Array(BLOCK);
      first.set(this.first);
      this.blocks = [first];
    }
    const block = i >> BLOCK_BITS;
    while (this.blocks.length <= block) {
      this.blocks.push(new Int32Array(BLOCK));
    }
    this.blocks[block][i & (BLOCK - 1)] = value;
  }
}

// The layout of a line's characters on the screen, from column `start` of its first row, on a
// screen `columns` wide: startRow/startCol.get(i) is the cell where character i begins,
// endRow/endCol.get(i) where the cursor stands after the characters before i (i = 0 to the
// line's length; a column equal to `columns` is the pending wrap); textOf(layout, i) is what
// draws character i; `length` is the number of characters laid out.
// The first `from` characters may be taken from `previous`, the layout of a line that begins
// with the same ones: that layout is then made into this one in place, and returned. The work is
// in proportion to the characters from `from` on, however long the line.
export function layOut(chars, start, columns, previous = null, from = 0) {
  const layout = previous ?? {
    startRow: new Numbers(),
    startCol: new Numbers(),
    endRow: new Numbers(),
    endCol: new Numbers(),
  };
  const { startRow, startCol, endRow, endCol } = layout;
  let i = previous ? from : 0;
  let row = previous ? endRow.get(from) : 0;
  let column = previous ? endCol.get(from) : start;
  layout.chars = chars;
  layout.start = start;
  layout.columns = columns;
  layout.length = chars.length;
  for (; i < chars.length; i += 1) {
    endRow.set(i, row);
    endCol.set(i, column);
    if (column >= columns) {
      row += 1;
      column = 0;
    }
    shapeOf(chars[i], column, columns);
    if (!shape.splits && column + shape.cells > columns) {
      row += 1;
      column = 0;
    }
    startRow.set(i, row);
    startCol.set(i, column);
    column += shape.cells;
    while (column > columns) {
      row += 1;
      column -= columns;
    }
  }
  endRow.set(i, row);
  endCol.set(i, column);
  return layout;
}

// What draws character i of `layout`, from the cell where it begins.
export function textOf(layout, i) {
  shapeOf(layout.chars[i], layout.startCol.get(i), layout.columns);
  return shape.text;
}

// The same for a whole line at once, when only its text is wanted: what draws it.
const PRINTABLE_ASCII = /^[\x20-\x7e]*$/;

export function drawing(line, start, columns) {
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
export function lastCell(layout, i) {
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

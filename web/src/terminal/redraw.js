// The redraw of the line being typed: what to write to the terminal widget to take the screen
// from one layout of the line (screen-cells.js) to another, as a pure function of the two.
//
//   redraw(screen, shownLength, layout, same, cursor)
//     -> { text, row, column }: what to write, and where the widget's cursor then stands
//
// `screen` is where the widget's cursor stands ({ row, column }, rows from the line's first) and
// `tail`, what draws the cell before the line's start (null if not known), `columns` the
// screen's width; `shownLength` the characters the screen shows, `layout` the line wanted, whose
// first `same` characters are those shown (and so laid out alike); `cursor` the character the
// cursor goes to (the line's length: after the last). Only the characters from `same` on are
// drawn again: the work is in proportion to what changed.

import { lastCell, textOf } from './screen-cells.js';

const ERASE_BELOW = '\x1b[J'; // from the cursor to the end of the screen

export function redraw(screen, shownLength, layout, same, cursor) {
  const at = { row: screen.row, column: screen.column, text: '' };
  const { length } = layout;
  if (same < shownLength || same < length) {
    reach(at, screen, layout, same);
    // Joined at once into one flat string: it may wait long for the widget.
    const texts = [at.text, same < shownLength ? ERASE_BELOW : ''];
    for (let i = same; i < length; i += 1) {
      texts.push(textOf(layout, i));
    }
    at.text = texts.join('');
    at.row = layout.endRow.get(length);
    at.column = layout.endCol.get(length);
  }
  if (cursor < length) {
    moveTo(at, layout.startRow.get(cursor), layout.startCol.get(cursor));
  } else {
    reach(at, screen, layout, length);
  }
  return { text: at.text, row: at.row, column: at.column };
}

// Puts the cursor where it stands after character i - 1 of `layout`, as if that had just been
// written: at the right margin that is the pending wrap, reached by writing the last cell of
// the character (or of the output before the line) again.
function reach(at, screen, layout, i) {
  const row = layout.endRow.get(i);
  const column = layout.endCol.get(i);
  if (row === at.row && column === at.column) {
    return;
  }
  if (column < screen.columns) {
    moveTo(at, row, column);
    return;
  }
  const cell = i > 0 ? lastCell(layout, i - 1) : screen.tail;
  if (cell === null) {
    moveTo(at, row, column - 1); // not known: the next character overwrites the last cell
    return;
  }
  moveTo(at, row, column - cell.width);
  at.text += cell.text;
  at.column = column;
}

function moveTo(at, row, column) {
  if (row < at.row) {
    at.text += `\x1b[${at.row - row}A`;
  } else if (row > at.row) {
    at.text += `\x1b[${row - at.row}B`;
  }
  if (column !== at.column) {
    at.text += `\x1b[${column + 1}G`;
  }
  at.row = row;
  at.column = column;
}

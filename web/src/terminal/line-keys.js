// The edit of the line being typed, as a terminal in canonical mode edits it: what one key does
// to the line, as a pure function of the line and the key. The line editor applies the result.
//
//   editKey({ chars, cursor, history, index }, key) -> what the key does, or null for nothing:
//     { at, remove, insert, cursor }   characters `remove` from `at` replaced by `insert`
//                                      (an array of characters), the cursor then at `cursor`
//     { cursor }                       the cursor moved
//     { recall }                       ↑ ↓: the line from the history at `recall` in its place
//                                      (history.length: the line being typed before)
//     { action }                       'enter' (the line sent with a line end), 'commit' (sent
//                                      as it is: Ctrl-D after some text) or 'end' (Ctrl-D on an
//                                      empty line: the end of input)
//
// `chars` holds one character (code point) each, `cursor` is where the next character goes,
// `history` the earlier lines, `index` the one shown (history.length: none). The result names
// only what changes, so a key at the end of a line of any length costs the same.
//
// A key is one character, or one escape sequence as the terminal widget sends it (keysOf splits
// what the widget sends into keys).

import { wellFormed } from './screen-cells.js';

// The keys in `data` from the terminal widget: an escape sequence whole (an arrow, a function
// key, Alt with a key), anything else a character at a time. Esc (and Ctrl+[) alone is the
// character ESC, typed as any other control.
// A lone half of a surrogate pair is U+FFFD, as on its way to the program.
export function keysOf(data) {
  return data.startsWith('\x1b') && data !== '\x1b' ? [data] : Array.from(wellFormed(data));
}

export function editKey({ chars, cursor, history, index }, key) {
  if (key === '\r' || key === '\n') {
    return { action: 'enter' };
  }
  if (key === '\x04') {
    return { action: chars.length === 0 ? 'end' : 'commit' };
  }
  if (key === '\x7f' || key === '\b') {
    return cursor > 0 ? { at: cursor - 1, remove: 1, insert: [], cursor: cursor - 1 } : null;
  }
  if (key.startsWith('\x1b') && key !== '\x1b') {
    return editingKey(chars, cursor, history, index, key);
  }
  return { at: cursor, remove: 0, insert: [key], cursor: cursor + 1 };
}

// The arrows, Home, End and Delete, as xterm.js sends them (in both cursor key modes); any
// other escape sequence (function keys, Alt with a key) does nothing here.
function editingKey(chars, cursor, history, index, sequence) {
  const name = sequence[1] === '[' || sequence[1] === 'O' ? sequence.slice(2) : '';
  if (name === 'D') {
    return { cursor: Math.max(0, cursor - 1) };
  }
  if (name === 'C') {
    return { cursor: Math.min(chars.length, cursor + 1) };
  }
  if (name === 'H' || name === '1~' || name === '7~') {
    return { cursor: 0 };
  }
  if (name === 'F' || name === '4~' || name === '8~') {
    return { cursor: chars.length };
  }
  if (name === '3~') {
    return cursor < chars.length ? { at: cursor, remove: 1, insert: [], cursor } : null;
  }
  if (name === 'A' || name === 'B') {
    const recall = index + (name === 'A' ? -1 : 1);
    return recall < 0 || recall > history.length ? null : { recall };
  }
  return null;
}

// The console's line editor under Node, drawing on the terminal widget itself (xterm.js runs
// without a page as long as it is not opened). The oracle for the screen is a second widget that
// is written the same output and the same finished lines straight through, with no editing: after
// any edits, both must show the same cells in the same colours with the cursor in the same place.
// The lines are drawn on that widget by a small model of the console's rules written here, not by
// the editor's own layout.
//
//   node --test web/test/unit/line-editor.test.mjs
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import xterm from '@xterm/xterm';
import { LineEditor } from '../../src/terminal/line-editor.js';
import { cellWidth, placeholder, visibleOutput } from '../../src/terminal/screen-cells.js';
import { safeCut } from '../../src/terminal/screen-feed.js';
import { generator } from '../sessions.mjs';

const { Terminal } = xterm;
const RED = '\x1b[31m';
const DEFAULT_COLOUR = '\x1b[39m';

function widget(columns) {
  return new Terminal({ cols: columns, rows: 60, scrollback: 1000, convertEol: true });
}

const written = (terminal, text) => new Promise((resolve) => terminal.write(text, resolve));

// How the console draws a typed line from `column` of a screen `columns` wide, by its rules: a
// character in the cells the widget gives it, moved whole to the next row when it does not fit;
// a control as its placeholder in inverse video, cut at the margin like any text; a tab as blanks
// to the next stop of 8, or to the end of the row. A column equal to `columns` is the pending
// wrap: the next character goes to the next row. Returns the text that draws the line, the cell
// where each character begins ([column, row], rows from the line's first) and where it ends.
function drawTyped(chars, column, columns) {
  let row = 0;
  let text = '';
  const starts = [];
  const wrap = () => {
    if (column >= columns) {
      row += 1;
      column = 0;
    }
  };
  for (const character of chars) {
    wrap();
    const mark = placeholder(character);
    if (character === '\t') {
      const blanks = Math.min((Math.floor(column / 8) + 1) * 8, columns) - column;
      starts.push([column, row]);
      text += ' '.repeat(blanks);
      column += blanks;
    } else if (mark !== null) {
      starts.push([column, row]);
      text += `\x1b[7m${mark}\x1b[27m`;
      for (let cell = 0; cell < mark.length; cell += 1) {
        wrap();
        column += 1;
      }
    } else {
      const width = cellWidth(character.codePointAt(0));
      if (column + width > columns) {
        row += 1;
        column = 0;
      }
      starts.push([column, row]);
      text += character;
      column += width;
    }
  }
  return { text, starts, end: [column, row] };
}

// Every row that holds something, with the colour and inverse video of each cell, and the cursor
// (rows counted from the top of the scrollback, so that scrolling does not matter).
function snapshot(terminal) {
  const buffer = terminal.buffer.active;
  const rows = [];
  for (let y = 0; y < buffer.length; y += 1) {
    const line = buffer.getLine(y);
    let cells = '';
    for (let x = 0; x < terminal.cols; x += 1) {
      const cell = line.getCell(x);
      if (cell.getWidth() === 0) continue;
      const colour = cell.isFgDefault() ? '' : `{${cell.getFgColor()}}`;
      cells += colour + (cell.isInverse() ? `[${cell.getChars() || ' '}]` : cell.getChars() || ' ');
    }
    rows.push((line.isWrapped ? '~' : '') + cells.trimEnd());
  }
  while (rows.length > 0 && rows.at(-1) === '') rows.pop();
  return { rows, cursor: [buffer.cursorX, buffer.baseY + buffer.cursorY] };
}

// What a user does, applied to a plain model of the line discipline: the line and the cursor,
// the history, what is sent, and the stream a terminal would show without any editing.
class Model {
  constructor() {
    this.line = [];
    this.cursor = 0;
    this.sent = '';
    this.history = [];
    this.index = 0;
    this.draft = [];
    this.stream = []; // { output, error } and { line, newline }, in order
  }

  type(text) {
    for (const character of text) {
      if (character === '\n') this.enter();
      else this.insert(character);
    }
  }

  insert(character) {
    this.line.splice(this.cursor, 0, character);
    this.cursor += 1;
  }

  enter() {
    this.sent += `${this.line.join('')}\n`;
    if (this.line.at(-1) === '\r') this.line.pop();
    const text = this.line.join('');
    if (text !== '' && text !== this.history.at(-1)) this.history.push(text);
    this.index = this.history.length;
    this.stream.push({ line: this.line, newline: true });
    this.line = [];
    this.cursor = 0;
  }

  key(key) {
    const line = this.line;
    switch (key) {
      case '\r':
        this.enter();
        break;
      case '\x7f':
        if (this.cursor > 0) line.splice(--this.cursor, 1);
        break;
      case '\x1b[3~':
        line.splice(this.cursor, 1);
        break;
      case '\x1b[D':
      case '\x1bOD':
        this.cursor = Math.max(0, this.cursor - 1);
        break;
      case '\x1b[C':
        this.cursor = Math.min(line.length, this.cursor + 1);
        break;
      case '\x1b[H':
        this.cursor = 0;
        break;
      case '\x1b[F':
        this.cursor = line.length;
        break;
      case '\x1b[A':
      case '\x1b[B': {
        const index = this.index + (key === '\x1b[A' ? -1 : 1);
        if (index < 0 || index > this.history.length) break;
        if (this.index === this.history.length) this.draft = line;
        this.index = index;
        this.line = index === this.history.length ? this.draft : Array.from(this.history[index]);
        this.cursor = this.line.length;
        break;
      }
      case '\x04': // only ever pressed with something on the line: sends it as it is
        this.sent += line.join('');
        this.stream.push({ line, newline: false });
        this.line = [];
        this.cursor = 0;
        this.index = this.history.length;
        break;
      case '\x1b[15~': // F5: nothing
        break;
      default:
        for (const character of key) this.insert(character);
    }
  }

  output(text, error) {
    this.stream.push({ output: text, error });
  }

  // The screen a terminal shows for the stream and the line being typed, with the cursor on
  // the cell of the character at the cursor (or after the last).
  async screen(columns) {
    const terminal = widget(columns);
    const show = async (chars) => {
      const column = terminal.buffer.active.cursorX;
      await written(terminal, drawTyped(chars, column, columns).text);
    };
    for (const item of this.stream) {
      if (item.output !== undefined) {
        const style = item.error ? RED : '';
        await written(
          terminal,
          style + visibleOutput(item.output) + (item.error ? DEFAULT_COLOUR : ''),
        );
      } else {
        await show(item.line);
        if (item.newline) await written(terminal, '\r\n');
      }
    }
    const column = terminal.buffer.active.cursorX;
    await show(this.line);
    const shown = snapshot(terminal);
    if (this.cursor < this.line.length) {
      // Where the character at the cursor begins: as drawn from the line's start.
      const { starts, end } = drawTyped(this.line, column, columns);
      const [startColumn, startRow] = starts[this.cursor];
      shown.cursor = [startColumn, shown.cursor[1] - end[1] + startRow];
    }
    terminal.dispose();
    return shown;
  }
}

const TYPED = [
  '1',
  '2',
  ' ',
  'a',
  '中',
  '文',
  '\t',
  '\v',
  '\f',
  '\r',
  '\x01',
  '\x1b',
  '\x7f',
  '\x9b',
  '\x9d',
  '\u0301',
  '\u200b',
  '😀',
  '-',
];
const KEYS = [
  '\x1b[D',
  '\x1bOD',
  '\x1b[C',
  '\x1b[H',
  '\x1b[F',
  '\x1b[3~',
  '\x1b[A',
  '\x1b[B',
  '\x7f',
  '\x7f',
  '\r',
  'x',
  '中',
  '\t',
  '\x1b[15~',
  '\x1b', // Esc or Ctrl+[: typed, as any other control
  '\x04',
];
const OUTPUTS = [
  '输入有误：此处应输入整数，请重新输入这一组数据\n',
  '\t顶点:\t1\t2\t3\n',
  '深度优先非递归遍历:\n1\t3\t2\t', // a chunk that ends in a tab after its last line end
  'abc',
  '\n',
  '→',
  '\x1b[2J',
  '\x9b1;41m',
];

async function randomSession(seed) {
  const random = generator(seed);
  const pick = (list) => list[Math.floor(random() * list.length)];
  const columns = 8 + Math.floor(random() * 17);
  const terminal = widget(columns);
  let sent = '';
  const editor = new LineEditor(terminal, columns, { send: (text) => (sent += text), end() {} });
  const model = new Model();
  const steps = 5 + Math.floor(random() * 25);
  for (let step = 0; step < steps; step += 1) {
    const choice = random();
    if (choice < 0.3) {
      let text = '';
      const count = 1 + Math.floor(random() * 12);
      for (let i = 0; i < count; i += 1) text += random() < 0.1 ? '\n' : pick(TYPED);
      editor.type(text);
      model.type(text);
    } else if (choice < 0.8) {
      const key = pick(KEYS);
      if (key === '\x04' && model.line.length === 0) continue;
      editor.keys(key);
      model.key(key);
    } else {
      // Output, sometimes exactly up to the right margin and without a line end.
      const text =
        random() < 0.3
          ? 'x'.repeat(columns - (terminal.buffer.active.cursorX % columns))
          : random() < 0.3
            ? '中'.repeat(1 + Math.floor(random() * columns))
            : pick(OUTPUTS);
      const error = random() < 0.4;
      editor.write(text, { error });
      model.output(text, error);
    }
    if (random() < 0.3) await editor.idle();
  }
  await editor.idle();
  const actual = snapshot(terminal);
  terminal.dispose();
  return { actual, expected: await model.screen(columns), sent, model };
}

describe('the line editor draws what the program will get', () => {
  test('random edits among output, on narrow screens, against a terminal written straight through', async () => {
    for (let seed = 1; seed <= 300; seed += 1) {
      const { actual, expected, sent, model } = await randomSession(seed);
      assert.equal(sent, model.sent, `seed ${seed}: what was sent`);
      assert.deepEqual(actual, expected, `seed ${seed}: the screen`);
    }
  });

  test('a Backspace after a complaint in red', async () => {
    const terminal = widget(80);
    let sent = '';
    const editor = new LineEditor(terminal, 80, { send: (text) => (sent += text), end() {} });
    editor.type('2\n4 a\n');
    editor.write('输入有误：此处应输入整数，请重新输入这一组数据\n', { error: true });
    editor.type('4 6');
    editor.keys('\x7f');
    editor.type('5');
    await editor.idle();
    const { rows } = snapshot(terminal);
    assert.equal(rows.at(-1), '4 5');
    editor.keys('\r');
    await editor.idle();
    assert.equal(sent, '2\n4 a\n4 5\n');
  });
});

describe('what waits to be sent', () => {
  test('told as it changes: a line being typed, a paste still being typed in, none once closed', async () => {
    const told = [];
    let clock = 0;
    const editor = new LineEditor(widget(40), 40, {
      send() {},
      end() {},
      editing: (busy) => told.push(busy),
      now: () => (clock += 20), // every look at the clock ends a slice
    });
    editor.type('2');
    editor.keys('\x7f');
    editor.keys('3');
    editor.keys('\r');
    editor.type('1 2\n'.repeat(5000)); // more than one slice
    assert.equal(told.at(-1), true, 'while the paste is typed in');
    await editor.idle();
    editor.type('4');
    editor.close();
    assert.deepEqual(told, [true, false, true, false, true, false, true, false]);
  });
});

describe('the console made narrower and wider', () => {
  test('the line being typed is laid out again at the new width, after what stands before it', async () => {
    const terminal = widget(40);
    const straight = widget(40);
    const editor = new LineEditor(terminal, 40, { send() {}, end() {} });
    const output = '输入有误：请重新输入\n请输入2条弧的信息: ';
    const line = `1 2 ${'x'.repeat(30)}中文\t3`;
    editor.write(output);
    editor.type(line);
    editor.resize(20, 60);
    await editor.idle();
    editor.resize(33, 60);
    editor.keys('\x1b[D');
    editor.keys('\x1b[C');
    await editor.idle();
    await written(straight, visibleOutput(output));
    straight.resize(20, 60);
    straight.resize(33, 60);
    const column = straight.buffer.active.cursorX;
    await written(straight, drawTyped(Array.from(line), column, 33).text);
    assert.deepEqual(snapshot(terminal), snapshot(straight));
  });
});

describe('what the console shows for a character', () => {
  test('placeholders for controls and characters of no width, nothing else', () => {
    const cases = [
      ['\x00', '^@'],
      ['\x01', '^A'],
      ['\x0b', '^K'],
      ['\x0c', '^L'],
      ['\x0d', '^M'],
      ['\x1b', '^['],
      ['\x1f', '^_'],
      ['\x7f', '^?'],
      ['\x80', '<U+0080>'],
      ['\x9b', '<U+009B>'],
      ['\x9f', '<U+009F>'],
      ['\u0301', '<U+0301>'],
      ['\u200b', '<U+200B>'],
      ['\u200d', '<U+200D>'],
      ['\ufeff', '<U+FEFF>'],
      ['\u00ad', '<U+00AD>'],
      ['\u{e0001}', '<U+E0001>'],
      ['a', null],
      [' ', null],
      ['\xa0', null],
      ['中', null],
      ['→', null],
      ['😀', null],
    ];
    for (const [character, shown] of cases) {
      assert.equal(placeholder(character), shown, JSON.stringify(character));
    }
  });

  test('every character shown as it is takes the cells the terminal widget gives it', () => {
    // The widget's own width table (not part of its public interface: if this breaks after an
    // upgrade, the table here must be checked again).
    const widths = widget(10)._core.unicodeService;
    for (let code = 0x20; code <= 0x10ffff; code += 1) {
      if (code >= 0xd800 && code <= 0xdfff) continue;
      const character = String.fromCodePoint(code);
      if (placeholder(character) !== null) continue;
      const width = widths.wcwidth(code);
      if (width !== cellWidth(code)) {
        assert.fail(
          `U+${code.toString(16)}: the widget gives ${width} cells, the editor ${cellWidth(code)}`,
        );
      }
    }
  });

  test('program output: line ends and tabs act, escape sequences and C1 controls do not', () => {
    assert.equal(visibleOutput('a\tb\n'), 'a\tb\n');
    assert.equal(
      visibleOutput('\x1b[2J\x9b1;41m\x9d8;;http://x\x9c\r'),
      '\x1b[7m^[\x1b[27m[2J\x1b[7m<U+009B>\x1b[27m1;41m\x1b[7m<U+009D>\x1b[27m8;;http://x' +
        '\x1b[7m<U+009C>\x1b[27m\x1b[7m^M\x1b[27m',
    );
  });
});

describe('the end of input and of the program', () => {
  test('endInput after a partial line sends it, then ends; nothing typed after counts', async () => {
    const terminal = widget(40);
    const calls = [];
    const editor = new LineEditor(terminal, 40, {
      send: (text) => calls.push(text),
      end: () => calls.push('END'),
    });
    editor.type('1 2\n3');
    editor.endInput();
    editor.type('4\n');
    editor.keys('5\r');
    await editor.idle();
    assert.deepEqual(calls, ['1 2\n', '3', 'END']);
  });

  test('Ctrl-D sends a partial line and ends the input on an empty one', async () => {
    const calls = [];
    const editor = new LineEditor(widget(40), 40, {
      send: (text) => calls.push(text),
      end: () => calls.push('END'),
    });
    editor.keys('1 2');
    editor.keys('\x04');
    editor.keys('\x04');
    await editor.idle();
    assert.deepEqual(calls, ['1 2', 'END']);
  });

  test('after the program has ended: the unsent line is taken off, type() is ignored, a key restarts', async () => {
    const terminal = widget(40);
    let restarts = 0;
    let sent = '';
    const editor = new LineEditor(terminal, 40, {
      send: (text) => (sent += text),
      end() {},
      restart: () => (restarts += 1),
    });
    editor.write('程序结束，按任意键退出!\n');
    editor.type('0\n12');
    editor.close();
    editor.type('3\n');
    editor.endInput();
    await editor.idle();
    assert.deepEqual(snapshot(terminal).rows, ['程序结束，按任意键退出!', '0']);
    assert.equal(sent, '0\n');
    assert.equal(restarts, 0);
    editor.keys('x');
    assert.equal(restarts, 1);
  });
});

describe('big input', () => {
  test('the widget is fed in chunks cut outside characters and escape sequences', () => {
    const cases = [
      ['abcdef', 4, 4],
      ['ab😀cd', 3, 2], // inside the surrogate pair
      ['ab😀cd', 4, 4],
      ['ab\x1b[27mcd', 5, 2], // inside "ESC [ 2 7 m"
      ['ab\x1b[27mcd', 3, 2],
      ['ab\x1b[27mcd', 7, 7], // right after it
      ['ab\x1b[12;40Hcd', 8, 2],
      ['ab\x1bcd', 3, 2], // ESC c cut in two
      ['ab\x1bcd', 4, 4],
    ];
    for (const [text, at, cut] of cases) {
      assert.equal(safeCut(text, at), cut, `${JSON.stringify(text)} at ${at}`);
    }
  });

  test('output far beyond the scrollback ends on the screen as written straight through', async () => {
    const terminal = widget(30);
    const straight = widget(30);
    const editor = new LineEditor(terminal, 30, { send() {}, end() {} });
    let stream = '';
    for (let i = 0; i < 30000; i += 1) {
      // Complaints over four lines now and then, and at the end, where the lines left out end
      // after the first line of one (the screen and scrollback hold 1060 rows).
      const error = i % 7 === 0 || i > 28000;
      const text = error
        ? `输入有误：第 ${i} 行\n请\n重新\n输入\n`
        : `${i}\t中文 → \x01${'x'.repeat(i % 40)}${i === 29990 ? '\x9b2J' : ''}\n`;
      editor.write(text, { error });
      stream += (error ? RED : '') + visibleOutput(text) + (error ? DEFAULT_COLOUR : '');
      // The widget takes chunks in between, and some of what follows is skipped.
      if (i % 1000 === 0) await new Promise((resolve) => setTimeout(resolve, 10));
    }
    editor.type('1 2');
    await editor.idle();
    await written(straight, `${stream}1 2`);
    assert.deepEqual(snapshot(terminal), snapshot(straight));
  });

  test('a key on a line of 100,000 characters draws only what it changed', async () => {
    const terminal = widget(80);
    let drawn = '';
    const write = terminal.write.bind(terminal);
    terminal.write = (text, callback) => {
      drawn += text;
      write(text, callback);
    };
    let sent = '';
    const editor = new LineEditor(terminal, 80, { send: (text) => (sent += text), end() {} });
    const line = '1 2\t中文\x01 '.repeat(12500);
    editor.type(line);
    await editor.idle();
    for (const [key, most] of [
      ['x', 1],
      ['\x7f', 10], // an erase to the end of the screen and no more
      ['\x1b[D', 10], // a cursor move
      ['\x1b[C', 10],
    ]) {
      drawn = '';
      editor.keys(key);
      await editor.idle();
      assert.ok(drawn.length <= most, `${JSON.stringify(key)}: ${JSON.stringify(drawn)}`);
    }
    editor.keys('\r');
    await editor.idle();
    assert.equal(sent, `${line}\n`);
  });

  test('200,000 lines typed at once: handled a slice at a time, sent whole and unchanged', async () => {
    const terminal = widget(80);
    let sent = '';
    let turns = 0;
    const editor = new LineEditor(terminal, 80, {
      send: (text) => (sent += text),
      end() {},
      schedule: (callback) =>
        setImmediate(() => {
          turns += 1;
          callback();
        }),
    });
    let text = '';
    for (let i = 0; i < 200000; i += 1)
      text += `${i % 20} ${(i * 7) % 20}\t${i % 3 ? '' : '中'}\r\n`;
    editor.type(text);
    assert.equal(sent, '', 'type() returns before it is all typed');
    await editor.idle();
    assert.equal(sent, text);
    assert.ok(turns > 10, `typed in ${turns} turns`);
  });
});

// The console panel (#console, its hint, #ended and #console-paused): the terminal widget with its
// line editor (line-editor.js), where the program's output is shown as it arrives and the user's
// lines are typed, the line that says the program has ended, and the one that says it waits while
// an exercise runs. It owns those elements and nothing else; what to show and to type in comes
// from render() (the state's screen, console-log.js), and what is typed goes out through bind().
//
// The console is as wide as its panel allows, at most 80 columns, as a terminal window of that
// width: the program's output is the same whatever the width, and a line longer than the
// console wraps on the screen only. The font is 14 pixels times the page's size (A- / A+), made
// smaller on a narrow screen so that about 44 columns fit, never below 11 pixels. Tab and
// Shift+Tab leave the console, as everywhere on the page; Ctrl+I types a tab.
import { Terminal } from '@xterm/xterm';
import { entriesSince } from './console-log.js';
import { Events } from '../shared/events.js';
import { LineEditor } from './line-editor.js';

const MOST_COLUMNS = 80;
const FEWEST_COLUMNS = 20;
const WANTED_COLUMNS = 44; // on a narrow screen, at the usual size
const FONT_SIZE = 14;
const SMALLEST_FONT = 11;
const ROWS = { most: 60, fewest: 10, narrow: 0.55 }; // narrow: the share of the window's height
const SCROLLBAR = 14; // pixels the widget's scroll bar takes over its right edge
const WIDE = '(min-width: 1100px) and (min-height: 560px)'; // as style.css lays the panels out

export class ConsolePanel extends Events {
  // `element` holds the terminal, `panel` is the console's section (its width is what the
  // console may take), `ended` says how the run ended, `paused` that an exercise runs.
  // Its events (bind, events.js): 'line' with what is sent to the program (lines, and a last one
  // without its end at Ctrl-D or endInput), 'end' at the end of input, 'restart' for a key after
  // the program has ended, 'editing' with whether something typed waits to be sent (a line being
  // typed, or a paste still being typed in) whenever that changes.
  constructor(element, panel, ended, paused) {
    super();
    this.element = element;
    this.panel = panel;
    this.ended = ended;
    this.paused = paused;
    this.shownStatus = undefined;
    this.screen = { run: null, count: 0 }; // the screen's entries done so far
    this.focused = null; // the last request for the focus seen
    this.shownPaused = false;
    this.size = 1;
    // A cell's width and height over the font's size, measured as the widget draws them.
    this.cellRatio = 0.6;
    this.rowRatio = 1.3;
    const still = window.matchMedia('(prefers-reduced-motion: reduce)');
    this.terminal = new Terminal({
      cols: MOST_COLUMNS,
      rows: 30,
      convertEol: true, // the program ends its lines with "\n" alone
      cursorBlink: !still.matches, // nothing blinks for those who ask for less motion
      fontSize: FONT_SIZE,
      // Room below each row, so that an underscore (the matrix's rule lines) is drawn whole.
      lineHeight: 1.15,
      // A Latin monospace face first, so that signs such as → take one cell as at a terminal;
      // the Chinese characters come from the fallback faces, two cells each.
      fontFamily:
        '"DejaVu Sans Mono", Menlo, Consolas, "Noto Sans Mono CJK SC", "Microsoft YaHei", monospace',
      scrollback: 5000,
      theme: { background: '#1e1f22', foreground: '#e6e6e6' },
    });
    this.terminal.open(element);
    this.editor = new LineEditor(this.terminal, MOST_COLUMNS, {
      send: (text) => this.emit('line', text),
      end: () => this.emit('end'),
      restart: () => this.emit('restart'),
      editing: (busy) => this.emit('editing', busy),
    });
    this.editor.listen(element);
    still.addEventListener('change', () => {
      this.terminal.options.cursorBlink = !still.matches;
    });
    // Tab and Shift+Tab are the browser's, to move the focus; the widget turns Ctrl+I into a tab.
    this.terminal.attachCustomKeyEventHandler(
      (event) => !(event.key === 'Tab' && !event.ctrlKey && !event.altKey && !event.metaKey),
    );
    const input = element.querySelector('textarea');
    input?.setAttribute('aria-describedby', 'console-hint');
    input?.setAttribute('aria-label', '控制台输入');
    new ResizeObserver(() => this.fit()).observe(panel);
    window.addEventListener('resize', () => this.fit());
    this.fit();
  }

  // Resolves once everything typed is handled and everything written is on the screen.
  idle() {
    return this.editor.idle();
  }

  // Does what `screen` (console-log.js) asks that is not done yet, on a fresh screen for a fresh
  // run: the program's output as it is, its errors in red among it (as a terminal shows them);
  // text typed as pasted (the program gets it as it is; each "\n" ends a line); the input ended
  // after it, as closing a pipe; at the run's end no more input, and a status other than 0
  // written in too.
  showScreen(screen) {
    if (screen.run !== this.screen.run) {
      this.editor.reset();
      this.screen = { run: screen.run, count: 0 };
    }
    // Typing may send a line, and the state's change come back here at once: what is done is
    // counted before it is done.
    const entries = entriesSince(screen, this.screen.count);
    this.screen.count = screen.count;
    for (const [what, ...args] of entries) {
      if (what === 'write') {
        const [stream, text] = args;
        this.editor.write(text, { error: stream === 'stderr' });
      } else if (what === 'type') {
        this.editor.type(args[0]);
      } else if (what === 'clear') {
        this.editor.clear();
      } else if (what === 'end-input') {
        this.editor.endInput();
      } else if (what === 'exited') {
        this.editor.close();
        if (args[0] !== 0) {
          this.editor.write(`\n[退出状态 ${args[0]}]\n`);
        }
      }
    }
  }

  // Shows the state's `screen` (showScreen); how the run ended: `status`, or null while it runs;
  // `paused` while an exercise runs, when the keyboard types nothing in; the text at `size` times
  // the usual; takes the keyboard's focus when `focus` newly asks for the console, and none while
  // `covered` (by the stage filling the screen).
  render({ screen, status, paused, size = 1, focus = null, covered = false }) {
    this.panel.inert = covered;
    this.showScreen(screen);
    if (focus !== this.focused) {
      this.focused = focus;
      if (focus?.where === 'console') {
        this.terminal.focus();
      }
    }
    if (size !== this.size) {
      this.size = size;
      this.fit();
    }
    if (paused !== this.shownPaused) {
      this.shownPaused = paused;
      this.paused.hidden = !paused;
      this.terminal.options.disableStdin = paused;
      this.fit();
    }
    if (status === this.shownStatus) {
      return;
    }
    this.shownStatus = status;
    this.ended.textContent =
      status === null
        ? ''
        : `${status === 0 ? '程序已结束。' : `程序已结束，退出状态 ${status}。`}按任意键或「重新开始」重新运行。`;
  }

  // The console's columns, rows and font for the room its panel has.
  fit() {
    const style = getComputedStyle(this.panel);
    const padding = parseFloat(style.paddingLeft) + parseFloat(style.paddingRight);
    const room = this.panel.clientWidth - padding - SCROLLBAR;
    // The widest the console would be at 80 columns, for the page's layout (style.css).
    const usual = FONT_SIZE * this.size;
    const full = Math.ceil(MOST_COLUMNS * this.cellRatio * usual + padding + SCROLLBAR);
    this.panel.style.setProperty('--console-full', `${full}px`);
    if (room <= 0) {
      return;
    }
    const wanted = Math.round(WANTED_COLUMNS / this.size);
    const fitting = room / (wanted * this.cellRatio);
    const font = Math.max(SMALLEST_FONT, Math.min(usual, Math.floor(fitting * 2) / 2));
    if (this.terminal.options.fontSize !== font) {
      this.terminal.options.fontSize = font;
    }
    const cell = this.drawn('width') ?? font * this.cellRatio;
    this.cellRatio = cell / font;
    const row = this.drawn('height') ?? font * this.rowRatio;
    this.rowRatio = row / font;
    const columns = Math.max(FEWEST_COLUMNS, Math.min(MOST_COLUMNS, Math.floor(room / cell)));
    const height = this.roomBelowTop(style);
    const rows = Math.max(ROWS.fewest, Math.min(ROWS.most, Math.floor(height / row)));
    if (columns !== this.terminal.cols || rows !== this.terminal.rows) {
      this.editor.resize(columns, rows);
    }
  }

  // The height the console may take: beside the picture, what its panel has below the hint
  // and above the lines under it that show now (how the run ended, the exercise's pause); above
  // the picture, a share of the window's.
  roomBelowTop(style) {
    if (!window.matchMedia(WIDE).matches) {
      return window.innerHeight * ROWS.narrow;
    }
    const own = this.element.getBoundingClientRect();
    const top = own.top - this.panel.getBoundingClientRect().top;
    let below = 0;
    for (const line of [this.ended, this.paused]) {
      if (line.offsetHeight > 0) {
        const margin = parseFloat(getComputedStyle(line).marginTop);
        below = Math.max(below, line.getBoundingClientRect().bottom + margin - own.bottom);
      }
    }
    return this.panel.clientHeight - top - below - parseFloat(style.paddingBottom);
  }

  // The width or height of one of the widget's cells as it draws them now, or null before it
  // draws.
  drawn(dimension) {
    const screen = this.element.querySelector('.xterm-screen');
    const length = screen?.getBoundingClientRect()[dimension] ?? 0;
    const count = dimension === 'width' ? this.terminal.cols : this.terminal.rows;
    return length > 0 ? length / count : null;
  }
}

// The console panel (#console, #ended and #console-paused): the terminal widget with its line
// editor (line-editor.js), where the program's output is shown as it arrives and the user's lines
// are typed, the line that says the program has ended, and the one that says it waits while an
// exercise runs. It owns those elements and nothing else;
// the lines typed go out through bind().
import { Terminal } from '@xterm/xterm';
import { LineEditor } from './line-editor.js';

const COLUMNS = 80;
const RED = '\x1b[31m';
const PLAIN = '\x1b[0m';
const CLEAR_AND_HOME = '\x1b[H\x1b[2J';

export class ConsolePanel {
  constructor(element, ended, paused) {
    this.ended = ended;
    this.paused = paused;
    this.handlers = {};
    this.shownStatus = undefined;
    this.shownPaused = false;
    this.terminal = new Terminal({
      cols: COLUMNS,
      rows: 30,
      convertEol: true, // the program ends its lines with "\n" alone
      cursorBlink: true,
      fontSize: 14,
      // A Latin monospace face first, so that signs such as → take one cell as at a terminal;
      // the Chinese characters come from the fallback faces, two cells each.
      fontFamily:
        '"DejaVu Sans Mono", Menlo, Consolas, "Noto Sans Mono CJK SC", "Microsoft YaHei", monospace',
      scrollback: 5000,
      theme: { background: '#1e1f22', foreground: '#e6e6e6' },
    });
    this.terminal.open(element);
    this.editor = new LineEditor(this.terminal, COLUMNS, {
      send: (line) => this.handlers.line?.(line),
      end: () => this.handlers.end?.(),
    });
    this.terminal.onData((data) => this.editor.keys(data));
  }

  // `handler` is called for `event`: 'line' with each line sent (Enter), 'end' at the end of
  // input (Ctrl-D).
  bind(event, handler) {
    this.handlers[event] = handler;
  }

  // A fresh screen for a fresh run, with the keyboard's focus.
  reset() {
    this.terminal.reset();
    this.editor.reset();
    this.terminal.focus();
  }

  // What the program wrote: its output as it is, its errors in red among it (as a terminal
  // shows them).
  write(stream, text) {
    this.editor.write(stream === 'stderr' ? RED + text + PLAIN : text);
  }

  clear() {
    this.terminal.write(CLEAR_AND_HOME);
    this.editor.cleared();
  }

  // Types `text` as if at the keyboard (each "\n" is Enter), or ends the input as Ctrl-D.
  type(text) {
    this.editor.type(text);
  }

  endInput() {
    this.editor.key('\x04');
  }

  // The program ended with `status`: a status other than 0 is written into the console too.
  exited(status) {
    if (status !== 0) {
      this.editor.write(`\r\n[退出状态 ${status}]\r\n`);
    }
  }

  // Shows how the run ended: `status`, or null while it runs; `paused` while an exercise runs,
  // when the keyboard types nothing in.
  render(status, paused) {
    if (paused !== this.shownPaused) {
      this.shownPaused = paused;
      this.paused.hidden = !paused;
      this.terminal.options.disableStdin = paused;
    }
    if (status === this.shownStatus) {
      return;
    }
    this.shownStatus = status;
    this.ended.hidden = status === null;
    this.ended.textContent =
      status === null ? '' : status === 0 ? '程序已结束。' : `程序已结束，退出状态 ${status}。`;
  }
}

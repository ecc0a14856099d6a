// The page: the title bar, the console and the picture, and the hooks for scripts
// (window.graphDemo). One run of the program at a time; 重新开始 starts a fresh one.
import { Terminal } from '@xterm/xterm';
import { code, examples, licenses, version } from 'graph-demo-build';
import { startRun } from './bridge.js';
import { LineEditor } from './line-editor.js';
import { PicturePanel } from './picture.js';
import { StepPanel } from './steps.js';

const COLUMNS = 80;
const RED = '\x1b[31m';
const PLAIN = '\x1b[0m';

const terminal = new Terminal({
  cols: COLUMNS,
  rows: 30,
  convertEol: true, // the program ends its lines with "\n" alone
  cursorBlink: true,
  fontSize: 14,
  // A Latin monospace face first, so that signs such as → take one cell as at a terminal; the
  // Chinese characters come from the fallback faces, two cells each.
  fontFamily:
    '"DejaVu Sans Mono", Menlo, Consolas, "Noto Sans Mono CJK SC", "Microsoft YaHei", monospace',
  scrollback: 5000,
  theme: { background: '#1e1f22', foreground: '#e6e6e6' },
});
terminal.open(document.getElementById('console'));

const picture = new PicturePanel(
  document.getElementById('picture'),
  document.getElementById('save-svg'),
  document.getElementById('save-dot'),
);

const steps = new StepPanel(document.getElementById('steps'), code, picture);

// What the current run has done, for the hooks.
let run = null;
let stdout = '';
let stderr = '';
let status = null;
let dot = null;
let typing = null; // an example being typed in

const editor = new LineEditor(terminal, COLUMNS, {
  send: (line) => run?.send(line),
  end: () => run?.end(),
});
terminal.onData((data) => editor.keys(data));

function start() {
  run?.drop();
  typing?.cancel();
  typing = null;
  stdout = '';
  stderr = '';
  status = null;
  dot = null;
  terminal.reset();
  editor.reset();
  picture.reset();
  steps.clear();
  document.getElementById('ended').hidden = true;
  const current = startRun({
    onStdout(text) {
      if (run !== current) return;
      stdout += text;
      editor.write(text);
    },
    onStderr(text) {
      if (run !== current) return;
      stderr += text;
      // As a terminal shows it: among the dialogue, in another colour.
      editor.write(RED + text + PLAIN);
    },
    onClear() {
      if (run !== current) return;
      terminal.write('\x1b[H\x1b[2J');
      editor.cleared();
    },
    onPicture(number, text, walkSteps) {
      if (run !== current) return;
      dot = text;
      picture.show(number, text);
      // Key 2 leaves its walks' steps beside its picture; key 1 none.
      if (walkSteps === null) {
        steps.clear();
      } else {
        steps.show(walkSteps);
      }
    },
    onExit(exitStatus) {
      if (run !== current) return;
      status = exitStatus;
      const ended = document.getElementById('ended');
      ended.textContent =
        exitStatus === 0 ? '程序已结束。' : `程序已结束，退出状态 ${exitStatus}。`;
      ended.hidden = false;
      if (exitStatus !== 0) {
        editor.write(`\r\n[退出状态 ${exitStatus}]\r\n`);
      }
    },
  });
  run = current;
  terminal.focus();
}

// Types `text` in, one line at a time, so that it is seen arriving.
function typeSlowly(text) {
  let cancelled = false;
  const lines = text.match(/[^\n]*\n|[^\n]+$/g) ?? [];
  (async () => {
    for (const line of lines) {
      await new Promise((resolve) => setTimeout(resolve, 150));
      if (cancelled) return;
      editor.type(line);
    }
  })();
  return { cancel: () => (cancelled = true) };
}

function buildExamplesMenu() {
  const menu = document.getElementById('examples');
  for (const { name, title, text } of examples) {
    const item = document.createElement('button');
    item.type = 'button';
    item.setAttribute('role', 'menuitem');
    item.textContent = title;
    item.title = name;
    item.addEventListener('click', () => {
      menu.closest('details').open = false;
      start();
      // Graphviz is compiled while the student reads the menu, not when the first picture is due.
      setTimeout(() => picture.prepare(), 0);
      typing = typeSlowly(text);
    });
    menu.append(item);
  }
}

function buildAbout() {
  document.getElementById('about-version').textContent = version;
  const list = document.getElementById('about-licenses');
  for (const { name, text } of licenses) {
    const details = document.createElement('details');
    const summary = document.createElement('summary');
    summary.textContent = name;
    const pre = document.createElement('pre');
    pre.textContent = text;
    details.append(summary, pre);
    list.append(details);
  }
  const dialog = document.getElementById('about');
  document.getElementById('about-open').addEventListener('click', () => dialog.showModal());
  document.getElementById('about-close').addEventListener('click', () => dialog.close());
}

document.getElementById('version').textContent = version;
document.getElementById('restart').addEventListener('click', start);
buildExamplesMenu();
buildAbout();

// Hooks for tests and for teachers' own scripts.
window.graphDemo = {
  type: (text) => editor.type(text),
  endInput: () => editor.key('\x04'),
  stdout: () => stdout,
  stderr: () => stderr,
  status: () => status,
  restart: () => start(),
  picture: () => dot,
  steps: () => steps.lines(),
  step: () => steps.index,
};

start();
// Graphviz is compiled while the student reads the menu, not when the first picture is due.
setTimeout(() => picture.prepare(), 0);

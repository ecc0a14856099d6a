// The page: joins the program (bridge.js), the one state (state.js) and the panels. It keeps
// the current state, changes it only through state.js's functions, and after each change hands
// it to every panel to draw; the panels never call one another. It also runs the player's timer
// from the state, and offers the hooks for scripts (window.graphDemo), which read the state.
// One run of the program at a time; 重新开始 starts a fresh one.
import { code, examples, licenses, version } from 'graph-demo-build';
import { startRun } from './bridge.js';
import { ConsolePanel } from './console-panel.js';
import { PicturePanel } from './picture.js';
import {
  initialState,
  outputWritten,
  pictureMade,
  playToggled,
  runEnded,
  runStarted,
  speedChosen,
  stepTo,
} from './state.js';
import { StepPanel } from './steps.js';
import { TitleBar } from './title-bar.js';
import { stepView } from './walk-steps.js';

const byId = (id) => document.getElementById(id);
const titleBar = new TitleBar({ version, examples, licenses });
const consolePanel = new ConsolePanel(byId('console'), byId('ended'));
const picture = new PicturePanel(byId('picture'), byId('save-svg'), byId('save-dot'));
const stepPanel = new StepPanel(byId('steps'), code);

let state = initialState();
let run = null; // the program's current run
let typing = null; // an example being typed in
let player = null; // the timer that steps on while playing, and its speed

// What the step panel and the picture show of the current step, made again only when the
// steps or the step change.
let view = null;
let viewOf = { steps: null, step: null };

function render() {
  if (state.steps !== viewOf.steps || state.step !== viewOf.step) {
    viewOf = { steps: state.steps, step: state.step };
    view = state.step === null ? null : stepView(state.steps, state.step);
  }
  consolePanel.render(state.status);
  picture.render(state.picture, view);
  stepPanel.render(view, state.playing, state.speed);
}

// The player's timer follows the state: running at its speed while it plays, stopped otherwise.
function runPlayer() {
  if (state.playing && player?.speed !== state.speed) {
    clearInterval(player?.timer);
    const timer = setInterval(() => update(stepTo(state, state.step + 1)), state.speed);
    player = { timer, speed: state.speed };
  } else if (!state.playing && player !== null) {
    clearInterval(player.timer);
    player = null;
  }
}

function update(next) {
  if (next !== state) {
    state = next;
    render();
    runPlayer();
  }
}

function start() {
  run?.drop();
  typing?.cancel();
  typing = null;
  consolePanel.reset();
  update(runStarted(state));
  const current = startRun({
    onStdout: (text) => written('stdout', text),
    onStderr: (text) => written('stderr', text),
    onClear() {
      if (current === run) consolePanel.clear();
    },
    onPicture(number, dot, steps) {
      // Key 2 leaves its walks' steps beside its picture; key 1 none.
      if (current === run) update(pictureMade(state, number, dot, steps));
    },
    onExit(status) {
      if (current !== run) return;
      update(runEnded(state, status));
      consolePanel.exited(status);
    },
  });
  function written(stream, text) {
    if (current !== run) return;
    update(outputWritten(state, stream, text));
    consolePanel.write(stream, text);
  }
  run = current;
}

// Types `text` in, one line at a time, so that it is seen arriving.
function typeSlowly(text) {
  let cancelled = false;
  const lines = text.match(/[^\n]*\n|[^\n]+$/g) ?? [];
  (async () => {
    for (const line of lines) {
      await new Promise((resolve) => setTimeout(resolve, 150));
      if (cancelled) return;
      consolePanel.type(line);
    }
  })();
  return { cancel: () => (cancelled = true) };
}

consolePanel.bind('line', (line) => run?.send(line));
consolePanel.bind('end', () => run?.end());
titleBar.bind('restart', start);
titleBar.bind('example', (text) => {
  start();
  typing = typeSlowly(text);
});
stepPanel.bind('first', () => update(stepTo(state, 0)));
stepPanel.bind('previous', () => update(stepTo(state, state.step - 1)));
stepPanel.bind('next', () => update(stepTo(state, state.step + 1)));
stepPanel.bind('last', () => update(stepTo(state, state.steps.length - 1)));
stepPanel.bind('toggle', () => update(playToggled(state)));
stepPanel.bind('speed', (speed) => update(speedChosen(state, speed)));

// Hooks for tests and for teachers' own scripts.
window.graphDemo = {
  type: (text) => consolePanel.type(text),
  endInput: () => consolePanel.endInput(),
  stdout: () => state.stdout,
  stderr: () => state.stderr,
  status: () => state.status,
  restart: () => start(),
  picture: () => state.picture?.dot ?? null,
  steps: () => state.steps.map((step) => step.line),
  step: () => state.step,
};

render();
start();
// Graphviz is compiled while the student reads the menu, not when the first picture is due.
setTimeout(() => picture.prepare(), 0);

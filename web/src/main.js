// The page: joins the program (bridge.js), the one state (state.js) and the panels. It keeps
// the current state, changes it only through state.js's functions, and after each change hands
// it to every panel to draw; the panels never call one another, and nothing here draws or types
// into a panel but through its render(). It also runs the timers the state asks for (the
// player's, an example's typing), and offers the hooks for scripts (window.graphDemo), which
// read the state. One run of the program at a time; 重新开始 starts a fresh one. The text size
// (A- / A+) is kept for the browser tab's session (page-size.js).
//
// An exercise (练习) is a fresh run into which its digraph is typed as an ordinary key-2 action,
// a line each time the program waits for one; its questions come from that action's steps.
// While it runs the console takes no keys and holds back the program's output from the
// depth-first order's heading on (output-gate.js), the picture is drawn without the walks'
// places and tree arcs, and the step panel is hidden; when it ends, all of it is shown.
//
// A step link (#session=, 复制本步链接) is a fresh run into which its input is typed as pasted;
// its step is shown once the program has read all of it.
//
// An example (示例) is typed into the run as it is when the program waits at its menu with
// nothing typed and no exercise running, and into a fresh run when the program has ended;
// otherwise the page asks first, and starts a fresh run for it only when the student says so.
// 开始练习 asks the same way before it throws away a dialogue under way.
import { code, examples, licenses, texts, version } from 'graph-demo-build';
import { addressWith, practiseFragment, readFragment, sharedLink } from './address.js';
import { drawExercise, startRun } from './program/bridge.js';
import { ConsolePanel } from './terminal/console-panel.js';
import { digraphInput } from './picture/dot.js';
import { PageSize, storedSize } from './page-size.js';
import { PicturePanel } from './picture/picture-panel.js';
import {
  currentQuestion,
  exerciseId,
  exerciseStarted,
  exerciseSummary,
  gaveUp,
  isAsking,
  lastResult,
  ordersAnswered,
  readExerciseId,
  vertexAnswered,
} from './walks/practise.js';
import { PractisePanel } from './walks/practise-panel.js';
import { checkOutput, exerciseSession, gradingSessions } from './self-check/self-check.js';
import { SelfCheckPanel } from './self-check/self-check-panel.js';
import { decodeSession, encodeSession } from './session-link.js';
import {
  SIZES,
  TYPING_MS,
  answersHidden,
  exampleAnswered,
  exampleAsked,
  exampleInterrupts,
  exampleLineTyped,
  exampleTyping,
  exerciseBegun,
  exerciseChanged,
  exerciseLineFed,
  focusSent,
  initialState,
  inputEnded,
  inputSent,
  lineEdited,
  noticed,
  outputWritten,
  pictureMade,
  playToggled,
  practiseAsked,
  practiseInterrupts,
  programWaits,
  runEnded,
  runStarted,
  screenCleared,
  sessionLinkOpened,
  sessionLinkReplayed,
  shownNow,
  sizeStepped,
  speedChosen,
  stageShown,
  stepTo,
  textTyped,
} from './state.js';
import { Stage } from './stage.js';
import { StepPanel } from './walks/steps-panel.js';
import { Ticker } from './ticker.js';
import { TitleBar } from './title-bar.js';

const byId = (id) => document.getElementById(id);
// The program's menu, as it ends its output when it waits for a key.
const MENU = [
  texts.kMenuRule,
  texts.kMenuHeading,
  texts.kMenuItem1,
  texts.kMenuItem2,
  texts.kMenuItem0,
  texts.kMenuRule,
].join('');
const titleBar = new TitleBar({ version, examples, licenses });
const consolePanel = new ConsolePanel(
  byId('console'),
  document.querySelector('.console-panel'),
  byId('ended'),
  byId('console-paused'),
);
const picture = new PicturePanel(byId('picture'), byId('picture-legend'), {
  zoomIn: byId('zoom-in'),
  zoomOut: byId('zoom-out'),
  fit: byId('zoom-fit'),
  layout: byId('picture-layout'),
  saveSvg: byId('save-svg'),
  saveDot: byId('save-dot'),
  listOrder: byId('list-order'),
});
const stepPanel = new StepPanel(byId('steps'), code);
const practisePanel = new PractisePanel(byId('practise'), code);
const stage = new Stage(byId('stage'), byId('full-screen'), {
  smaller: byId('stage-smaller'),
  larger: byId('stage-larger'),
});
new SelfCheckPanel({ checkOutput, exerciseSession, gradingSessions, readExerciseId }, () =>
  state.exercise?.level ? exerciseId(state.exercise.level, state.exercise.seed) : null,
);

const pageSize = new PageSize();

let state = initialState(undefined, storedSize());
let run = null; // the program's current run (what it shows lives in the state)
// The timers the state asks for: the player's, and an example's typing.
const player = new Ticker(() => update(stepTo(state, state.step + 1)));
const typist = new Ticker(() => update(exampleLineTyped(state)));
// What waits for the state: each practise() until its exercise is ready (see followExercise).
const waiters = new Set();

function render() {
  const { picture: shownPicture, view } = shownNow(state);
  const hiding = answersHidden(state);
  pageSize.render(state.size);
  titleBar.render(state.size, SIZES[0], SIZES.at(-1), state.asking, state.full);
  stage.render(state.size, SIZES[0], SIZES.at(-1));
  consolePanel.render({
    screen: state.screen,
    status: state.status,
    paused: hiding,
    size: state.size,
    focus: state.focus,
    covered: state.full,
  });
  picture.render(shownPicture, view, state.size);
  stepPanel.render(hiding ? null : view, state.playing, state.speed, state.focus);
  practisePanel.render(state.exercise, exerciseLink(state.exercise), state.notice);
}

// The fragment that hands out `exercise`, or null for the student's own digraph.
function exerciseFragment(exercise) {
  if (exercise === null || exercise.level === null) {
    return null;
  }
  return practiseFragment(exercise.level, exercise.seed, exercise.mode);
}

// The link to `exercise` as the page hands it out (from a file, the fragment alone), or null.
function exerciseLink(exercise) {
  const fragment = exerciseFragment(exercise);
  return fragment === null ? null : sharedLink(location.href, fragment);
}

// An exercise that is ready answers practise(); one left for a fresh run, or whose run ended
// first, never will.
function followExercise() {
  for (const waiter of waiters) {
    if (waiter.run !== state.run) {
      waiter.reject(new DOMException('a fresh run started', 'AbortError'));
    } else if (state.exercise?.questions) {
      waiter.resolve();
    } else if (state.status !== null) {
      waiter.reject(new Error('the program ended before the exercise was ready'));
    } else {
      continue;
    }
    waiters.delete(waiter);
  }
}

// A change that comes while the panels are drawn (a line typed in sends itself) is drawn once
// they are done.
let drawing = false;
let changedWhileDrawing = false;

function update(next) {
  if (next === state) {
    return;
  }
  state = next;
  if (drawing) {
    changedWhileDrawing = true;
    return;
  }
  drawing = true;
  try {
    do {
      changedWhileDrawing = false;
      render();
    } while (changedWhileDrawing);
  } finally {
    drawing = false;
  }
  player.every(state.playing ? state.speed : null);
  typist.every(state.typing === null ? null : TYPING_MS);
  followExercise();
}

function start() {
  run?.drop();
  update(runStarted(state));
  // What a run dropped since still reports is not taken.
  const id = state.run;
  const follow = (change) => {
    if (id === state.run) update(change());
  };
  run = startRun({
    onStdout: (text) => follow(() => outputWritten(state, 'stdout', text)),
    onStderr: (text) => follow(() => outputWritten(state, 'stderr', text)),
    onClear: () => follow(() => screenCleared(state)),
    // Key 2 leaves its walks' steps beside its picture; key 1 none.
    onPicture: (number, dot, steps) => follow(() => pictureMade(state, number, dot, steps)),
    // An exercise's action goes in a line at a time, as the program asks for it.
    // A step link's session shows its step once all of it has been read.
    onWaiting: () => follow(() => sessionLinkReplayed(exerciseLineFed(programWaits(state)))),
    onExit: (status) => follow(() => sessionLinkReplayed(runEnded(state, status))),
  });
}

// Starts an exercise: { level, seed, mode } (level and seed null for the student's own latest
// digraph, seed null for a new one). Resolves once it is ready for its first answer.
async function practise({ level = null, seed = null, mode = 'step' } = {}) {
  if (mode !== 'step' && mode !== 'whole') {
    throw new TypeError(`mode: 'step' or 'whole', not ${mode}`);
  }
  let input;
  if (level === null && seed === null) {
    if (state.digraph === null) {
      throw new Error('还没有可练习的有向图：先按 2 输入一个有向图，或出一道新题。');
    }
    input = digraphInput(state.digraph.dot);
  } else {
    seed ??= crypto.getRandomValues(new Uint32Array(1))[0];
    // The numbers must make the id they would be written as: the one rule of LEVEL-SEED.
    const id = readExerciseId(exerciseId(level, seed));
    if (id === null || id.level !== level || id.seed !== seed) {
      throw new TypeError(`level 1, 2 or 3 and a whole seed below 2^32, not ${level} and ${seed}`);
    }
    input = await drawExercise(exerciseId(level, seed));
  }
  start();
  const exercise = exerciseStarted({ level, seed: level === null ? null : seed, mode, input });
  const page = location.href.replace(/#.*$/, '');
  const fragment = exerciseFragment(exercise);
  history.replaceState(null, '', fragment === null ? page : addressWith(page, fragment));
  const ready = new Promise((resolve, reject) => {
    waiters.add({ run: state.run, resolve, reject });
  });
  update(exerciseBegun(state, exercise, texts.kDepthFirstHeading.replace(/^\n+/, '')));
  return ready;
}

// The student's answer to the exercise that runs: a vertex in step mode, { depth, breadth } in
// whole mode. Returns { right, expected }.
function answer(value) {
  const exercise = state.exercise;
  if (!isAsking(exercise)) {
    throw new Error('no exercise is asking');
  }
  const vertices = (list) => Array.isArray(list) && list.every(Number.isInteger);
  if (exercise.mode === 'step') {
    if (!Number.isInteger(value)) {
      throw new TypeError('step mode: answer a vertex number');
    }
    update(exerciseChanged(state, vertexAnswered(exercise, value)));
  } else {
    if (!vertices(value?.depth) || !vertices(value?.breadth)) {
      throw new TypeError('whole mode: answer { depth: [...], breadth: [...] }');
    }
    update(exerciseChanged(state, ordersAnswered(exercise, value)));
  }
  return lastResult(state.exercise);
}

// What the address asks for: an exercise (#practise=LEVEL-SEED, its mode after &mode=), a step
// of a session (#session=, see session-link.js), or nothing; anything else is refused, with a
// notice that shows it as typed.
async function followAddress() {
  const asked = readFragment(location.hash);
  const refused = {
    practise: (shown) =>
      `链接里的练习「${shown}」无效，没有出题。应为 #practise=级别-种子，可加 &mode=whole，` +
      '级别为 1、2 或 3，种子小于 4294967296，如 #practise=2-48213。',
    session: (shown) => `本步链接「${shown}」不完整，没有打开。请把复制的链接整个粘贴过来。`,
    other: (shown) =>
      `这一页不认识链接末尾的「${shown}」，什么也没做。能用的有 #practise=级别-种子 和「复制本步链接」给的链接。`,
  };
  if (asked.kind === 'bad') {
    update(noticed(state, refused[asked.asked ?? 'other'](asked.shown)));
  } else if (asked.kind === 'practise') {
    practise(asked).catch(failed);
  } else if (asked.kind === 'session') {
    const address = location.href;
    let session;
    try {
      session = await decodeSession(asked.value);
    } catch (error) {
      update(
        noticed(
          state,
          error.reason === 'version'
            ? '这个本步链接是更新版本的页面给的，这一页打不开。'
            : '这个本步链接已损坏 (缺了或改了字)，没有打开。请把复制的链接整个粘贴过来。',
        ),
      );
      return;
    }
    start();
    update(sessionLinkOpened(state, session, address));
  }
}

// The link of the session and the step shown (the link opened, while they are still its), or
// null before anything was typed.
async function sessionLink() {
  if (state.input === '') {
    return null;
  }
  const { link } = state;
  if (link?.input === state.input && link.step === state.step) {
    return link.address;
  }
  const value = await encodeSession({ input: state.input, step: state.step });
  return addressWith(location.href, `session=${value}`);
}

// Why an exercise did not start; one left for a later one or for a fresh run says nothing.
function failed(error) {
  if (error.name !== 'AbortError') {
    update(noticed(state, `无法开始练习: ${error.message}`));
  }
}

// The example chosen from 示例: typed into the run as it is, or into a fresh one, or asked
// about first.
function exampleChosen(example) {
  const reason = exampleInterrupts(state, MENU);
  if (reason !== null) {
    update(exampleAsked(state, example, reason));
  } else {
    typeExample(example, state.status !== null);
  }
}

// Types the example in, one line at a time, so that it is seen arriving.
function typeExample(example, fresh) {
  if (fresh) {
    start();
  }
  update(exampleTyping(state, example.text));
}

consolePanel.bind('line', (text) => {
  if (run?.send(text)) update(inputSent(state, text));
});
consolePanel.bind('end', () => run?.end());
consolePanel.bind('restart', start);
titleBar.bind('restart', start);
titleBar.bind('size', (direction) => update(sizeStepped(state, direction)));
stage.bind('size', (direction) => update(sizeStepped(state, direction)));
titleBar.bind('example', exampleChosen);
titleBar.bind('answer', (fresh) => {
  const { example, practise: chosen } = state.asking ?? {};
  update(exampleAnswered(state));
  if (fresh && example) typeExample(example, true);
  if (fresh && chosen) practise(chosen).catch(failed);
});
consolePanel.bind('editing', (editing) => update(lineEdited(state, editing)));
stepPanel.bind('first', () => update(stepTo(state, 0)));
stepPanel.bind('previous', () => update(stepTo(state, state.step - 1)));
stepPanel.bind('next', () => update(stepTo(state, state.step + 1)));
stepPanel.bind('last', () => update(stepTo(state, state.steps.length - 1)));
stepPanel.bind('toggle', () => update(playToggled(state)));
stepPanel.bind('speed', (speed) => update(speedChosen(state, speed)));
stepPanel.bind('link', async () => {
  const link = await sessionLink();
  if (link !== null) stepPanel.offerLink(sharedLink(link, link.slice(link.indexOf('#') + 1)));
});
stage.bind('change', (full) => update(stageShown(state, full)));
// 开始练习 asks first, as 示例 does, before it throws away what the student has under way.
practisePanel.bind('start', (chosen) => {
  const reason = practiseInterrupts(state, MENU);
  if (reason !== null) {
    update(practiseAsked(state, chosen, reason));
  } else {
    practise(chosen).catch(failed);
  }
});
practisePanel.bind('answer', (value) => answer(value));
picture.bind('vertex', (vertex) => {
  if (currentQuestion(state.exercise) !== null) answer(vertex);
});
practisePanel.bind('give-up', () => update(exerciseChanged(state, gaveUp(state.exercise))));
practisePanel.bind('show-step', (index) => {
  update(focusSent(stepTo(state, index), 'steps'));
});
addEventListener('hashchange', followAddress);

// Hooks for tests and for teachers' own scripts.
window.graphDemo = {
  // While an exercise runs the console takes nothing.
  type: (text) => update(textTyped(state, text)),
  endInput: () => update(inputEnded(state)),
  input: () => state.input,
  idle: () => consolePanel.idle(),
  stdout: () => state.stdout,
  stderr: () => state.stderr,
  status: () => state.status,
  restart: () => start(),
  picture: () => state.picture?.dot ?? null,
  steps: () => state.steps.map((step) => step.line),
  step: () => state.step,
  reason: (index) => state.steps[index]?.reason ?? null,
  // The link of this session and step (a promise), or null before any input.
  link: () => sessionLink(),
  practise: (options) => practise(options),
  exercise: () => (state.exercise === null ? null : exerciseSummary(state.exercise)),
  answer: async (value) => answer(value),
  // 自测: the verdict, diagnosis and first difference for an output pasted for `input`.
  check: (input, output) => checkOutput(input, output),
};

render();
start();
followAddress();
// Graphviz is compiled while the student reads the menu, not when the first picture is due.
setTimeout(() => picture.prepare(), 0);

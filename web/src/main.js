// The page: joins the program (bridge.js), the one state (state.js) and the panels. It keeps
// the current state, changes it only through state.js's functions, and after each change hands
// it to every panel to draw; the panels never call one another. It also runs the player's timer
// from the state, and offers the hooks for scripts (window.graphDemo), which read the state.
// One run of the program at a time; 重新开始 starts a fresh one. The text size (A- / A+) is kept
// for the browser tab's session, and set as the page's root font size, which the panels' sizes
// follow.
//
// An exercise (练习) is a fresh run into which its digraph is typed as an ordinary key-2 action,
// a line each time the program waits for one; its questions come from that action's steps.
// While it runs the console takes no keys and holds back the program's output from the
// depth-first order's heading on (output-gate.js), the picture is drawn without the walks'
// places and tree arcs, and the step panel is hidden; when it ends, all of it is shown.
//
// An example (示例) is typed into the run as it is when the program waits at its menu with
// nothing typed and no exercise running, and into a fresh run when the program has ended;
// otherwise the page asks first, and starts a fresh run for it only when the student says so.
import { code, examples, licenses, texts, version } from 'graph-demo-build';
import { addressWith, practiseFragment, readFragment, sharedLink } from './address.js';
import { drawExercise, startRun } from './bridge.js';
import { ConsolePanel } from './console-panel.js';
import { digraphInput, withoutAnswers } from './dot.js';
import { OutputGate } from './output-gate.js';
import { PicturePanel } from './picture.js';
import {
  SEED_LIMIT,
  currentQuestion,
  exerciseId,
  exerciseStarted,
  exerciseSummary,
  exerciseView,
  gaveUp,
  isAsking,
  lastResult,
  ordersAnswered,
  readExerciseId,
  vertexAnswered,
} from './practise.js';
import { PractisePanel } from './practise-panel.js';
import { checkOutput, exerciseSession, gradingSessions } from './self-check.js';
import { SelfCheckPanel } from './self-check-panel.js';
import { decodeSession, encodeSession } from './session-link.js';
import {
  SIZES,
  exampleAnswered,
  exampleAsked,
  exampleInterrupts,
  exerciseChanged,
  initialState,
  inputSent,
  lineEdited,
  outputWritten,
  pictureMade,
  playToggled,
  programWaits,
  runEnded,
  runStarted,
  sizeStepped,
  speedChosen,
  stepTo,
} from './state.js';
import { Stage } from './stage.js';
import { StepPanel } from './steps.js';
import { TitleBar } from './title-bar.js';
import { stepView } from './walk-steps.js';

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
const stage = new Stage(byId('stage'), byId('full-screen'));
new SelfCheckPanel(
  { checkOutput, exerciseSession, gradingSessions, readExerciseId },
  {
    ascending: texts.kGradeMistakeAscending,
    'typed-order': texts.kGradeMistakeTypedOrder,
    'pop-marking': texts.kGradeMistakePopMarking,
    'no-restart': texts.kGradeMistakeNoRestart,
  },
  () => (state.exercise?.level ? exerciseId(state.exercise.level, state.exercise.seed) : null),
);

// The size chosen earlier in this tab, if any (storage may be refused: then the usual size).
const SIZE_KEY = 'graph-demo.size';
function storedSize() {
  try {
    return Number(sessionStorage.getItem(SIZE_KEY)) || 1;
  } catch {
    return 1;
  }
}
function storeSize(size) {
  try {
    sessionStorage.setItem(SIZE_KEY, String(size));
  } catch {
    // Not kept: the page works the same.
  }
}

let state = initialState(undefined, storedSize());
let run = null; // the program's current run
let typing = null; // an example being typed in: { cancel(), busy() }
let player = null; // the timer that steps on while playing, and its speed
let gate = null; // what the console holds back while an exercise runs
let feeding = []; // the lines of an exercise's action not yet typed in
let waiter = null; // the promise of practise(), until its exercise is ready: { resolve, reject }
// A step link (#session=) opened: { input, step, link }; `replaying` until its input is typed in
// and its step shown.
let opened = null;
let replaying = false;

// What the step panel and the picture show of the current step, made again only when the
// steps or the step change.
let view = null;
let viewOf = { steps: null, step: null };

// While an exercise runs: the picture without the walks, and what the exercise lets it show.
let hidden = { picture: null, shown: null, exercise: null, view: null };

let shownSize = null;

function answersHidden() {
  return state.exercise !== null && !state.exercise.done;
}

function render() {
  if (state.steps !== viewOf.steps || state.step !== viewOf.step) {
    viewOf = { steps: state.steps, step: state.step };
    view = state.step === null ? null : stepView(state.steps, state.step);
  }
  const hiding = answersHidden();
  if (hiding && hidden.picture !== state.picture) {
    const { number, dot } = state.picture ?? {};
    hidden = {
      ...hidden,
      picture: state.picture,
      shown: state.picture && { number, dot: withoutAnswers(dot) },
    };
  }
  if (hiding && hidden.exercise !== state.exercise) {
    hidden = { ...hidden, exercise: state.exercise, view: exerciseView(state.exercise) };
  }
  if (state.size !== shownSize) {
    shownSize = state.size;
    document.documentElement.style.fontSize = `${state.size * 100}%`;
    storeSize(state.size);
  }
  titleBar.render(state.size, SIZES[0], SIZES.at(-1), state.asking);
  consolePanel.render(state.status, hiding, state.size);
  picture.render(hiding ? hidden.shown : state.picture, hiding ? hidden.view : view, state.size);
  stepPanel.render(hiding ? null : view, state.playing, state.speed);
  practisePanel.render(state.exercise, exerciseLink(state.exercise));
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

// An exercise that has ended shows what it held back; one that is ready answers practise().
function followExercise() {
  if (gate !== null && (state.exercise === null || state.exercise.done)) {
    for (const [stream, text] of gate.open()) {
      consolePanel.write(stream, text);
    }
    gate = null;
  }
  if (waiter !== null && state.exercise?.questions) {
    waiter.resolve();
    waiter = null;
  } else if (waiter !== null && state.status !== null) {
    waiter.reject(new Error('the program ended before the exercise was ready'));
    waiter = null;
  }
  // A step link's input all read (or the program ended on it): its step is shown.
  if (replaying && (state.status !== null || (state.waiting && state.input === opened.input))) {
    replaying = false;
    if (opened.step !== null) update(stepTo(state, opened.step));
  }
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
    followExercise();
  }
}

function start() {
  run?.drop();
  typing?.cancel();
  typing = null;
  gate = null;
  feeding = [];
  waiter?.reject(new DOMException('a fresh run started', 'AbortError'));
  waiter = null;
  replaying = false;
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
    onWaiting() {
      if (current !== run) return;
      update(programWaits(state));
      // An exercise's action goes in a line at a time, as the program asks for it.
      if (feeding.length > 0) consolePanel.type(feeding.shift());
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
    for (const [shownStream, shown] of gate === null ? [[stream, text]] : gate.pass(stream, text)) {
      consolePanel.write(shownStream, shown);
    }
  }
  run = current;
}

// Starts an exercise: { level, seed, mode } (level and seed null for the student's own latest
// digraph, seed null for a new one). Resolves once it is ready for its first answer.
async function practise({ level = null, seed = null, mode = 'step' } = {}) {
  if (mode !== 'step' && mode !== 'whole') {
    throw new TypeError(`mode: 'step' or 'whole', not ${mode}`);
  }
  let input;
  if (level === null && seed === null) {
    if (state.steps.length === 0) {
      throw new Error('还没有可练习的有向图：先按 2 输入一个有向图，或出一道新题。');
    }
    input = digraphInput(state.picture.dot);
  } else {
    if (![1, 2, 3].includes(level)) {
      throw new TypeError(`level: 1, 2 or 3, not ${level}`);
    }
    seed ??= crypto.getRandomValues(new Uint32Array(1))[0];
    if (!Number.isInteger(seed) || seed < 0 || seed >= SEED_LIMIT) {
      throw new TypeError(`seed: a whole number below 2^32, not ${seed}`);
    }
    input = await drawExercise(exerciseId(level, seed));
  }
  start();
  const exercise = exerciseStarted({ level, seed: level === null ? null : seed, mode, input });
  const fragment = exerciseFragment(exercise);
  const page = location.href.replace(/#.*$/, '');
  history.replaceState(null, '', fragment ? addressWith(page, fragment) : page);
  gate = new OutputGate(texts.kDepthFirstHeading.replace(/^\n+/, ''));
  feeding = ['2\n', ...(input.match(/[^\n]*\n/g) ?? [])];
  const ready = new Promise((resolve, reject) => {
    waiter = { resolve, reject };
  });
  update(exerciseChanged(state, exercise));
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
// message that shows it as typed.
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
    practisePanel.message(refused[asked.asked ?? 'other'](asked.shown));
  } else if (asked.kind === 'practise') {
    practise(asked).catch(failed);
  } else if (asked.kind === 'session') {
    let session;
    try {
      session = await decodeSession(asked.value);
    } catch (error) {
      practisePanel.message(
        error.reason === 'version'
          ? '这个本步链接是更新版本的页面给的，这一页打不开。'
          : '这个本步链接已损坏 (缺了或改了字)，没有打开。请把复制的链接整个粘贴过来。',
      );
      return;
    }
    start();
    practisePanel.message('');
    opened = { ...session, link: location.href };
    replaying = true;
    consolePanel.type(session.input);
  }
}

// The link of the session and the step shown (the link opened, while they are still its), or
// null before anything was typed.
async function sessionLink() {
  if (state.input === '') {
    return null;
  }
  if (opened?.input === state.input && opened.step === state.step) {
    return opened.link;
  }
  const value = await encodeSession({ input: state.input, step: state.step });
  return addressWith(location.href, `session=${value}`);
}

// Why an exercise did not start; one left for a later one or for a fresh run says nothing.
function failed(error) {
  if (error.name !== 'AbortError') {
    practisePanel.message(`无法开始练习: ${error.message}`);
  }
}

// Types `text` in, one line at a time, so that it is seen arriving.
function typeSlowly(text) {
  let cancelled = false;
  let finished = false;
  const lines = text.match(/[^\n]*\n|[^\n]+$/g) ?? [];
  (async () => {
    for (const line of lines) {
      await new Promise((resolve) => setTimeout(resolve, 150));
      if (cancelled) return;
      consolePanel.type(line);
    }
    finished = true;
  })();
  return { cancel: () => (cancelled = true), busy: () => !cancelled && !finished };
}

// The example chosen from 示例: typed into the run as it is, or into a fresh one, or asked
// about first.
function exampleChosen(example) {
  const reason = exampleInterrupts(state, MENU, typing?.busy() ?? false);
  if (reason !== null) {
    update(exampleAsked(state, example, reason));
  } else {
    typeExample(example, state.status !== null);
  }
}

function typeExample(example, fresh) {
  if (fresh) {
    start();
  } else {
    consolePanel.focus();
  }
  typing = typeSlowly(example.text);
}

consolePanel.bind('line', (text) => {
  if (run?.send(text)) update(inputSent(state, text));
});
consolePanel.bind('end', () => run?.end());
consolePanel.bind('restart', start);
titleBar.bind('restart', start);
titleBar.bind('size', (direction) => update(sizeStepped(state, direction)));
titleBar.bind('example', exampleChosen);
titleBar.bind('answer', (fresh) => {
  const { example } = state.asking ?? {};
  update(exampleAnswered(state));
  if (fresh && example) typeExample(example, true);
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
// While the stage fills the screen, what it covers takes no focus.
stage.bind('change', (full) => {
  document.querySelector('header').inert = full;
  document.querySelector('.console-panel').inert = full;
});
practisePanel.bind('start', (chosen) => practise(chosen).catch(failed));
practisePanel.bind('answer', (value) => answer(value));
picture.bind('vertex', (vertex) => {
  if (currentQuestion(state.exercise) !== null) answer(vertex);
});
practisePanel.bind('give-up', () => update(exerciseChanged(state, gaveUp(state.exercise))));
practisePanel.bind('show-step', (index) => {
  update(stepTo(state, index));
  byId('steps').focus();
});
addEventListener('hashchange', followAddress);

// Hooks for tests and for teachers' own scripts.
window.graphDemo = {
  // While an exercise runs the console takes nothing.
  type(text) {
    if (!answersHidden()) consolePanel.type(text);
  },
  endInput: () => consolePanel.endInput(),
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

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
// 改图 types each change of the latest key-2 digraph into the program as a new key-2 action, at
// its menu (or into a fresh run, said so, when it is not there); the lists, the picture, the
// orders and the steps that follow are the program's, and what changed is read from its pictures
// and steps before and after.
//
// An example (示例) is typed into the run as it is when the program waits at its menu with
// nothing typed and no exercise running, and into a fresh run when the program has ended;
// otherwise the page asks first, and starts a fresh run for it only when the student says so.
// 开始练习 asks the same way before it throws away a dialogue under way.
import { code, examples, licenses, maxVertices, texts, version } from 'graph-demo-build';
import { addressWith, practiseFragment, readFragment, sharedLink } from './address.js';
import { changeDialogue, drawExercise, startRun } from './program/bridge.js';
import { ConsolePanel } from './terminal/console-panel.js';
import {
  arcAdded,
  arcIndexOf,
  arcMoved,
  arcRemoved,
  digraphOf,
  drawnIndexOf,
  inputOf,
  listsOf,
  ordersOf,
  verticesSet,
} from './edit/digraph-edit.js';
import { EditPanel } from './edit/edit-panel.js';
import {
  arcSelected,
  digraphSent,
  editShown,
  noticeOf,
  pictureEditing,
  tailChosen,
} from './edit/edit-state.js';
import { PageSize, storedSize } from './page-size.js';
import { PicturePanel } from './picture/picture-panel.js';
import {
  MODES,
  currentQuestion,
  exerciseId,
  exerciseStarted,
  exerciseSummary,
  gaveUp,
  isAsking,
  lastResult,
  ordersAnswered,
  readChange,
  readExerciseId,
  vertexAnswered,
  walksOf,
} from './walks/practise.js';
import { PractisePanel } from './walks/practise-panel.js';
import { checkOutput, exerciseSession, gradingSessions } from './self-check/self-check.js';
import { SelfCheckPanel } from './self-check/self-check-panel.js';
import { MAX_INPUT_BYTES, decodeSession, encodeSession } from './session-link.js';
import {
  SIZES,
  TYPING_MS,
  answersHidden,
  edited,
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
const editPanel = new EditPanel(byId('edit'), byId('edit-open'));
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
// What waits for the state: each practise() until its exercise is ready (see followExercise),
// each editDigraph() until the program has answered its change (see followEdits).
const waiters = new Set();
const editWaiters = new Set();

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
  picture.render(shownPicture, view, state.size, editMarks());
  stepPanel.render(hiding ? null : view, state.playing, state.speed, state.focus);
  practisePanel.render(state.exercise, exerciseLink(state.exercise), state.notice);
  editPanel.render(state.edit, !hiding);
}

// Whether the picture shown is 改图's digraph's, and clicks on it change it.
function editingOnPicture() {
  const { edit } = state;
  return (
    edit.open &&
    edit.onPicture &&
    !answersHidden(state) &&
    edit.picture !== null &&
    state.picture?.dot === edit.picture.dot
  );
}

// What the picture shows of 改图: the arc chosen and the vertex an arc is to start from.
function editMarks() {
  const { edit } = state;
  const shown = edit.picture !== null && state.picture?.dot === edit.picture.dot;
  return {
    editing: editingOnPicture(),
    arc:
      shown && edit.selected !== null && edit.open
        ? drawnIndexOf(edit.digraph, edit.picture.dot, edit.selected)
        : null,
    tail: edit.tail,
  };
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
  followEdits();
}

// A change of editDigraph()'s is answered once the program has pictured it: its lists and
// orders, or the program's complaint; one dropped by a fresh run never will be.
function followEdits() {
  const { edit } = state;
  for (const waiter of editWaiters) {
    if (edit.change?.id === waiter.id) {
      if (edit.change.refused !== null) {
        waiter.reject(new Error(edit.change.refused));
      } else {
        waiter.resolve({ lists: listsOf(edit.picture.dot), ...ordersOf(edit.picture.steps) });
      }
    } else if (edit.pending?.id !== waiter.id) {
      waiter.reject(new DOMException('a fresh run started', 'AbortError'));
    } else {
      continue;
    }
    editWaiters.delete(waiter);
  }
}

// Why the program is not at its menu for a change (exampleInterrupts's reasons), said when a
// fresh run is started for it.
const NOT_AT_MENU = {
  ended: '程序已经结束',
  exercise: '练习还在进行',
  example: '示例还在输入',
  line: '控制台里有一行还没有送出',
  action: '程序正在一次操作中，不在菜单',
};

// 改图: `digraph` typed into the program as a new key-2 action, as a student would type it at
// its menu: into the run as it is when the program waits at its menu with nothing typed, else
// into a fresh run, which the panel says (with `notice` before it). `how`: 'change', 'undo' or
// 'redo' (edit-state.js). Not during an exercise, nor while a change waits for the program;
// returns the change's id, or null when it was not typed.
function sendDigraph(digraph, how = 'change', notice = null) {
  if (answersHidden(state) || state.edit.pending !== null) {
    return null;
  }
  const reason = state.status !== null ? 'ended' : exampleInterrupts(state, MENU);
  let said = notice;
  if (reason !== null) {
    start();
    said = `${notice ?? ''}${NOT_AT_MENU[reason]}：已重新开始运行程序，再输入改后的有向图。`;
  }
  update(edited(state, digraphSent(state.edit, digraph, how, state.stderr.length, said)));
  update(textTyped(state, `2\n${inputOf(digraph)}`));
  return state.edit.pending.id;
}

// A change of the arcs the panel or the picture asks for, then the arc `selected` chosen.
function changeArcs(digraph, selected = null) {
  if (sendDigraph(digraph) !== null && selected !== null) {
    update(edited(state, arcSelected(state.edit, selected)));
  }
}

// `vertices` vertices: refused in the program's words above what it takes; the arcs left without
// a vertex go, listed, before anything is typed.
function verticesChanged(vertices) {
  if (vertices > maxVertices) {
    update(
      edited(state, noticeOf(state.edit, texts.kTooManyVertices.replace('%d', maxVertices).trim())),
    );
    return;
  }
  const { digraph, dropped } = verticesSet(state.edit.digraph, vertices);
  const gone = dropped.map(([tail, head]) => `${tail} ${head}`).join('、');
  sendDigraph(
    digraph,
    'change',
    dropped.length === 0
      ? null
      : `顶点数改为 ${vertices}：去掉了 ${dropped.length} 条没有了顶点的弧 ${gone}。`,
  );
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
// digraph, seed null for a new one). Resolves once it is ready for its first answer. In change
// mode the change is the program's, as --practise=change makes it on the same input.
async function practise({ level = null, seed = null, mode = 'step' } = {}) {
  if (!MODES.includes(mode)) {
    throw new TypeError(`mode: one of ${MODES.join(', ')}, not ${mode}`);
  }
  let input;
  let id = null;
  if (level === null && seed === null) {
    if (state.digraph === null) {
      throw new Error('还没有可练习的有向图：先按 2 输入一个有向图，或出一道新题。');
    }
    input = inputOf(digraphOf(state.digraph.dot));
  } else {
    seed ??= crypto.getRandomValues(new Uint32Array(1))[0];
    // The numbers must make the id they would be written as: the one rule of LEVEL-SEED.
    const read = readExerciseId(exerciseId(level, seed));
    if (read === null || read.level !== level || read.seed !== seed) {
      throw new TypeError(`level 1, 2 or 3 and a whole seed below 2^32, not ${level} and ${seed}`);
    }
    id = exerciseId(level, seed);
    input = await drawExercise(id);
  }
  let change = null;
  if (mode === 'change') {
    change = readChange(await changeDialogue(id === null ? { input } : { id }), texts);
    if (change === null) {
      throw new Error(texts.kPractiseChangeNone.trim());
    }
  }
  start();
  const exercise = exerciseStarted({
    level,
    seed: level === null ? null : seed,
    mode,
    input,
    change,
  });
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
    const walks = walksOf(exercise);
    if (!walks.every((walk) => vertices(value?.[walk]))) {
      const wanted = walks.map((walk) => `${walk}: [...]`).join(', ');
      throw new TypeError(`${exercise.mode} mode: answer { ${wanted} }`);
    }
    update(exerciseChanged(state, ordersAnswered(exercise, value)));
  }
  return lastResult(state.exercise);
}

// The hook's change: `digraph` ({ vertices, arcs: [[tail, head], ...] }) typed as a new key-2
// action once any change before it has been answered.
async function editDigraph(digraph) {
  const whole = (value) => Number.isInteger(value);
  const { vertices, arcs } = digraph ?? {};
  if (
    !whole(vertices) ||
    !Array.isArray(arcs) ||
    !arcs.every((arc) => arc?.length === 2 && arc.every(whole))
  ) {
    throw new TypeError('editDigraph({ vertices, arcs: [[tail, head], ...] }): whole numbers');
  }
  if (answersHidden(state)) {
    throw new Error('练习进行中，不能改图。');
  }
  if (vertices > maxVertices) {
    throw new Error(texts.kTooManyVertices.replace('%d', maxVertices).trim());
  }
  while (state.edit.pending !== null) {
    const id = state.edit.pending.id;
    await new Promise((resolve) => {
      editWaiters.add({ id, resolve, reject: resolve });
    });
  }
  const id = sendDigraph({ vertices, arcs: arcs.map(([tail, head]) => [tail, head]) });
  return new Promise((resolve, reject) => {
    editWaiters.add({ id, resolve, reject });
  });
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
          {
            version: '这个本步链接是更新版本的页面给的，这一页打不开。',
            size: `这个本步链接展开后超过 ${MAX_INPUT_BYTES / 1048576} MiB (课程最长的会话也只有几 KiB)，没有打开。`,
          }[error.reason] ??
            '这个本步链接已损坏 (缺了或改了字)，没有打开。请把复制的链接整个粘贴过来。',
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
// A vertex clicked answers the question asked; while 改图 changes the picture, the first clicked
// is where an arc starts and the next where it ends (the same again: a self-loop).
picture.bind('vertex', (vertex) => {
  if (currentQuestion(state.exercise) !== null) {
    answer(vertex);
  } else if (editingOnPicture()) {
    const { tail, digraph } = state.edit;
    if (tail === null) {
      update(edited(state, tailChosen(state.edit, vertex)));
    } else {
      changeArcs(arcAdded(digraph, tail, vertex), digraph.arcs.length);
    }
  }
});
practisePanel.bind('give-up', () => update(exerciseChanged(state, gaveUp(state.exercise))));
practisePanel.bind('show-step', (index) => {
  update(focusSent(stepTo(state, index), 'steps'));
});
editPanel.bind('open', (open) => update(edited(state, editShown(state.edit, open))));
editPanel.bind('move', (index, to) => {
  const { digraph } = state.edit;
  if (to >= 0 && to < digraph.arcs.length) changeArcs(arcMoved(digraph, index, to), to);
});
editPanel.bind('remove', (index) => {
  const { digraph } = state.edit;
  changeArcs(
    arcRemoved(digraph, index),
    digraph.arcs.length > 1 ? Math.min(index, digraph.arcs.length - 2) : null,
  );
});
editPanel.bind('add', (tail, head) => changeArcs(arcAdded(state.edit.digraph, tail, head)));
editPanel.bind('vertices', verticesChanged);
editPanel.bind('undo', () => {
  const previous = state.edit.undo.at(-1);
  if (previous) sendDigraph(previous, 'undo');
});
editPanel.bind('redo', () => {
  const next = state.edit.redo.at(-1);
  if (next) sendDigraph(next, 'redo');
});
editPanel.bind('select', (index) => update(edited(state, arcSelected(state.edit, index))));
editPanel.bind('on-picture', (on) => update(edited(state, pictureEditing(state.edit, on))));
editPanel.bind('copy-text', () =>
  editPanel.offer(`2\n${inputOf(state.edit.digraph)}0\n`, '输入(键 2、有向图、键 0)'),
);
editPanel.bind('copy-link', async () => {
  const value = await encodeSession({ input: `2\n${inputOf(state.edit.digraph)}`, step: 0 });
  editPanel.offer(sharedLink(location.href, `session=${value}`), '链接');
});
picture.bind('arc', (drawn) => {
  if (editingOnPicture()) {
    const index = arcIndexOf(state.edit.digraph, state.edit.picture.dot, drawn);
    update(edited(state, arcSelected(state.edit, index)));
  }
});
picture.bind('elsewhere', () => {
  if (editingOnPicture()) update(edited(state, tailChosen(arcSelected(state.edit, null), null)));
});
picture.bind('remove', () => {
  const { selected, digraph } = state.edit;
  if (editingOnPicture() && selected !== null) changeArcs(arcRemoved(digraph, selected));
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
  // 改图: the latest key-2 digraph, its arcs in the order typed, or null.
  digraph: () => {
    const { digraph } = state.edit;
    return digraph === null
      ? null
      : { vertices: digraph.vertices, arcs: digraph.arcs.map((arc) => [...arc]) };
  },
  // 改图: `digraph` typed as a new key-2 action; resolves to its lists and orders once the program
  // has printed them, rejects with its complaint.
  editDigraph: (digraph) => editDigraph(digraph),
};

render();
start();
followAddress();
// Graphviz is compiled while the student reads the menu, not when the first picture is due.
setTimeout(() => picture.prepare(), 0);

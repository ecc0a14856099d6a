// Everything the page knows, in one record, and the only ways it changes. Each change is a pure
// function from one state to the next (the same state when nothing changes); main.js keeps the
// current state, hands it to the panels to draw and the hooks to read, and starts or stops the
// timers (the player's, the example's typing) from it. Nothing here touches the page or the
// program.
//
//   run              which run of the program this is (each fresh run one more), so that what
//                    a dropped run still reports is told apart
//   input            everything the program was sent since it started, as a string
//   stdout, stderr   everything the program wrote since it started, as strings
//   status           its exit status, or null while it runs
//   waiting          whether the program has read everything sent and waits for more
//   editing          whether something typed in the console is not yet sent (a line being
//                    typed, or a paste still being typed in)
//   screen           what the console is asked to do, in order: the output it shows, the lines
//                    typed in for the student, its end (console-log.js)
//   typing           the lines of an example (示例) still to be typed in, one every TYPING_MS,
//                    or null when none is being typed in
//   feeding          the lines of an exercise's key-2 action not yet typed in, one each time the
//                    program waits for one
//   gate             while an exercise runs, what of the output the console holds back
//                    (output-gate.js), or null
//   asking           the example (示例) or the exercise (开始练习) the student chose, while the
//                    page asks whether to start a fresh run for it ({ example, reason } or
//                    { practise, reason }, see exampleInterrupts), or null
//   picture          the latest picture, { number, dot }, or null
//   digraph          the latest key-2 action's picture (a digraph with its walks), whatever came
//                    after it, or null: what 我最近的有向图 practises
//   steps            the latest key-2 action's steps (walk-steps.js), [] before one and after key 1
//   step             the index in `steps` of the step shown, or null when there are none
//   view             what is shown of that step (walk-steps.js's stepView), or null; made again
//                    only when the steps or the step change (viewOf)
//   hidden           while an exercise runs, what the picture and the step panel show instead:
//                    the picture without the walks, and what the exercise lets it show
//                    ({ picture, shown, exercise, view }: `shown` is made from `picture`, `view`
//                    from `exercise`, each again only when it changes)
//   playing, speed   whether the steps go on by themselves, and every how many milliseconds
//   exercise         the 练习 under way or ended (practise.js), or null; while it runs, what
//                    would give its answers away is not shown
//   notice           a line for the 练习 panel from the page (why no exercise started):
//                    { text, count }, or null
//   focus            where the keyboard's focus was last sent, { where, count } ('console' or
//                    'steps'), or null: a panel takes it once for each count
//   full             whether the stage (the picture, the steps and 练习) fills the screen (全屏):
//                    what it covers takes no focus
//   size             how large the console, the panels and the picture's text are (A- / A+), as
//                    a factor of their usual size, one of SIZES
//   link             the step link (#session=) this run was opened from: { input, step, address,
//                    replaying }, `replaying` until its input has all been read and its step is
//                    shown; or null
//   edit             改图: the latest key-2 digraph as typed, the changes made to it and what the
//                    latest did (edit/edit-state.js); kept over a fresh run
import { digraphPictured, editStart, pendingDropped } from './edit/edit-state.js';
import { emptyLog, logged } from './terminal/console-log.js';
import { withoutAnswers } from './picture/dot.js';
import { closedAt, opened, passed } from './terminal/output-gate.js';
import { exerciseView, stepsArrived } from './walks/practise.js';
import { parseSteps, stepView } from './walks/walk-steps.js';

export const DEFAULT_SPEED = 1000;
export const SIZES = [0.875, 1, 1.125, 1.25, 1.5, 1.75, 2];
// An example is typed in a line at a time, this many milliseconds apart, so that it is seen
// arriving.
export const TYPING_MS = 150;

export function initialState(speed = DEFAULT_SPEED, size = 1) {
  return {
    run: 0,
    input: '',
    stdout: '',
    stderr: '',
    status: null,
    waiting: false,
    editing: false,
    screen: emptyLog(0),
    typing: null,
    feeding: [],
    gate: null,
    asking: null,
    picture: null,
    digraph: null,
    steps: [],
    step: null,
    view: null,
    viewOf: { steps: null, step: null },
    hidden: { picture: null, shown: null, exercise: null, view: null },
    playing: false,
    speed,
    exercise: null,
    notice: null,
    focus: null,
    full: false,
    size: SIZES.includes(size) ? size : 1,
    link: null,
    edit: editStart(),
  };
}

// Whether what would give an exercise's answers away is kept from view: while one runs.
export function answersHidden(state) {
  return state.exercise !== null && !state.exercise.done;
}

// What the picture panel and the step panel show: { picture, view }.
export function shownNow(state) {
  return answersHidden(state)
    ? { picture: state.hidden.shown, view: state.hidden.view }
    : { picture: state.picture, view: state.view };
}

// `state` with its views made again where what they are made from changed.
function settled(state) {
  let next = state;
  if (next.steps !== next.viewOf.steps || next.step !== next.viewOf.step) {
    next = {
      ...next,
      viewOf: { steps: next.steps, step: next.step },
      view: next.step === null ? null : stepView(next.steps, next.step),
    };
  }
  if (!answersHidden(next)) {
    return next;
  }
  let hidden = next.hidden;
  if (hidden.picture !== next.picture) {
    const { number, dot } = next.picture ?? {};
    hidden = {
      ...hidden,
      picture: next.picture,
      shown: next.picture && { number, dot: withoutAnswers(dot) },
    };
  }
  if (hidden.exercise !== next.exercise) {
    hidden = { ...hidden, exercise: next.exercise, view: exerciseView(next.exercise) };
  }
  return hidden === next.hidden ? next : { ...next, hidden };
}

// `state` with `entries` added to what the console is asked to do.
function onScreen(state, ...entries) {
  return entries.length === 0 ? state : { ...state, screen: logged(state.screen, ...entries) };
}

// The keyboard's focus sent to `where` ('console' or 'steps').
export function focusSent(state, where) {
  return { ...state, focus: { where, count: (state.focus?.count ?? 0) + 1 } };
}

// A fresh run: nothing written, no picture, a fresh screen with the keyboard's focus; the chosen
// speed and size stay, the stage as it is, and a notice for the 练习 panel.
export function runStarted(state) {
  const run = state.run + 1;
  const fresh = {
    ...initialState(state.speed, state.size),
    run,
    screen: emptyLog(run),
    full: state.full,
    edit: pendingDropped(state.edit),
  };
  return focusSent({ ...fresh, notice: state.notice, focus: state.focus }, 'console');
}

// `text` sent to the program, which has it to read.
export function inputSent(state, text) {
  return { ...state, input: state.input + text, waiting: false };
}

// The program has read everything sent and waits for more.
export function programWaits(state) {
  return state.waiting ? state : { ...state, waiting: true };
}

// Something typed in the console is waiting to be sent (`editing`), or nothing is.
export function lineEdited(state, editing) {
  return editing === state.editing ? state : { ...state, editing };
}

// Why an example typed in now would be typed into something the student has under way, or null
// when it would not: the program has ended, or it waits at its menu (the end of what it wrote is
// `menu`) with nothing typed and no exercise running. `typing` says whether an example is still
// being typed in (by default, as the state says). The reasons: 'exercise' (one runs), 'example'
// (one is being typed in), 'line' (something typed is not yet sent), 'action' (the program is
// inside an action).
export function exampleInterrupts(state, menu, typing = state.typing !== null) {
  if (state.status !== null) {
    return null;
  }
  if (state.exercise !== null && !state.exercise.done) {
    return 'exercise';
  }
  if (typing) {
    return 'example';
  }
  if (state.editing) {
    return 'line';
  }
  return state.waiting && state.stdout.endsWith(menu) ? null : 'action';
}

// The page asks whether to start a fresh run for `example`, for `reason` (exampleInterrupts).
export function exampleAsked(state, example, reason) {
  return { ...state, asking: { example, reason } };
}

// Why an exercise started now (开始练习) would throw away what the student has under way, or
// null: as for an example, but an exercise that runs is ended by its own 放弃.
export function practiseInterrupts(state, menu) {
  const reason = exampleInterrupts(state, menu);
  return reason === 'exercise' ? null : reason;
}

// The page asks whether to start a fresh run for the exercise `chosen` ({ level, seed, mode }),
// for `reason` (practiseInterrupts).
export function practiseAsked(state, chosen, reason) {
  return { ...state, asking: { practise: chosen, reason } };
}

// The question is answered (or no longer stands).
export function exampleAnswered(state) {
  return state.asking === null ? state : { ...state, asking: null };
}

// `text` written by the program on `stream` ('stdout' or 'stderr'): the console shows it, unless
// an exercise's gate holds it back.
export function outputWritten(state, stream, text) {
  const next = { ...state, [stream]: state[stream] + text };
  if (state.gate === null) {
    return onScreen(next, ['write', stream, text]);
  }
  const { gate, shown } = passed(state.gate, stream, text);
  return onScreen({ ...next, gate }, ...shown.map((part) => ['write', ...part]));
}

// The program cleared its screen.
export function screenCleared(state) {
  return onScreen(state, ['clear']);
}

// The run ended with `status`: the console takes no more input and says so.
export function runEnded(state, status) {
  return onScreen({ ...state, status }, ['exited', status]);
}

// `text` typed into the console for the student (a hook's), as pasted; nothing while an
// exercise runs, when the console takes nothing.
export function textTyped(state, text) {
  return answersHidden(state) ? state : onScreen(state, ['type', text]);
}

// The console's input ended after what was typed, as closing a pipe.
export function inputEnded(state) {
  return onScreen(state, ['end-input']);
}

// An example's `text` starts being typed in, a line every TYPING_MS, with the keyboard's focus in
// the console.
export function exampleTyping(state, text) {
  return focusSent({ ...state, typing: text.match(/[^\n]*\n|[^\n]+$/g) ?? [] }, 'console');
}

// The example's next line is typed in; none left, it is no longer being typed in.
export function exampleLineTyped(state) {
  if (state.typing === null) {
    return state;
  }
  const [line, ...rest] = state.typing;
  const next = { ...state, typing: rest.length === 0 ? null : rest };
  return line === undefined ? next : onScreen(next, ['type', line]);
}

// The program waits for a line: an exercise's action gives it its next one.
export function exerciseLineFed(state) {
  if (state.feeding.length === 0) {
    return state;
  }
  const [line, ...rest] = state.feeding;
  return onScreen({ ...state, feeding: rest }, ['type', line]);
}

// A line for the 练习 panel.
export function noticed(state, text) {
  return { ...state, notice: { text, count: (state.notice?.count ?? 0) + 1 } };
}

// Picture `number`, with its walks' steps (the steps file's text), or null for a picture
// without them (key 1). Its steps are shown from the first, paused. An exercise waiting for its
// action's steps gets them; 改图 takes a digraph's picture as the latest digraph, or as what the
// change it waits for made.
export function pictureMade(state, number, dot, stepsText) {
  const steps = stepsText === null ? [] : parseSteps(stepsText);
  const waiting = state.exercise !== null && state.exercise.steps === null;
  const digraph = dot.startsWith('digraph');
  return settled({
    ...state,
    edit: digraph ? digraphPictured(state.edit, { dot, steps }, state.stderr) : state.edit,
    picture: { number, dot },
    digraph: steps.length > 0 ? { number, dot } : state.digraph,
    steps,
    step: steps.length > 0 ? 0 : null,
    playing: false,
    exercise: waiting ? stepsArrived(state.exercise, steps) : state.exercise,
  });
}

// An exercise (practise.js's exerciseStarted) begins in a fresh run: its digraph goes in as a
// key-2 action (in change mode, then the changed one as another), a line each time the program
// waits for one, and the console holds back the program's output from `heading` (the
// depth-first order's, of the exercise's own action) on until it ends.
export function exerciseBegun(state, exercise, heading) {
  const action = (input) => ['2\n', ...(input.match(/[^\n]*\n/g) ?? [])];
  const lines = [
    ...action(exercise.input),
    ...(exercise.change ? action(exercise.change.input) : []),
  ];
  return exerciseChanged(
    { ...state, gate: closedAt(heading, exercise.skip), feeding: lines },
    exercise,
  );
}

// The exercise answered, ended (practise.js makes each). One that has ended shows what the
// console held back.
export function exerciseChanged(state, exercise) {
  if (exercise === state.exercise) {
    return state;
  }
  const next = { ...state, exercise, playing: false };
  if (state.gate === null || (exercise !== null && !exercise.done)) {
    return settled(next);
  }
  const { shown } = opened(state.gate);
  return settled(onScreen({ ...next, gate: null }, ...shown.map((part) => ['write', ...part])));
}

// Shows step `index`, or the nearest one there is; playing stops at the last step.
export function stepTo(state, index) {
  if (state.steps.length === 0) {
    return state;
  }
  const last = state.steps.length - 1;
  const step = Math.max(0, Math.min(last, index));
  const playing = state.playing && step < last;
  return step === state.step && playing === state.playing
    ? state
    : settled({ ...state, step, playing });
}

// Plays (from the first step when the last is shown) or pauses.
export function playToggled(state) {
  if (state.steps.length === 0) {
    return state;
  }
  if (state.playing) {
    return { ...state, playing: false };
  }
  const atLast = state.step === state.steps.length - 1;
  return settled({ ...state, step: atLast ? 0 : state.step, playing: true });
}

// 改图's record made anew (edit/edit-state.js's functions make it).
export function edited(state, edit) {
  return edit === state.edit ? state : { ...state, edit };
}

// The stage fills the screen (`full`) or is back in the page.
export function stageShown(state, full) {
  return full === state.full ? state : { ...state, full };
}

export function speedChosen(state, speed) {
  return speed === state.speed ? state : { ...state, speed };
}

// One size larger (`direction` 1) or smaller (-1), within SIZES.
export function sizeStepped(state, direction) {
  const index = SIZES.indexOf(state.size) + direction;
  return index < 0 || index >= SIZES.length ? state : { ...state, size: SIZES[index] };
}

// A step link's session ({ input, step }, session-link.js), opened from `address` in this fresh
// run: its input is typed in as pasted.
export function sessionLinkOpened(state, { input, step }, address) {
  return onScreen({ ...state, link: { input, step, address, replaying: true } }, ['type', input]);
}

// Once the program has read all of a step link's input (or has ended on it), the link's step is
// shown, with the keyboard's focus in the step panel (→ steps at once).
export function sessionLinkReplayed(state) {
  const { link } = state;
  const read = state.status !== null || (state.waiting && state.input === link?.input);
  if (!link?.replaying || !read) {
    return state;
  }
  const next = { ...state, link: { ...link, replaying: false } };
  return link.step === null ? next : focusSent(stepTo(next, link.step), 'steps');
}

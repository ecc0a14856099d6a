// Everything the page knows, in one record, and the only ways it changes. Each change is a pure
// function from one state to the next (the same state when nothing changes); main.js keeps the
// current state, hands it to the panels to draw and the hooks to read, and starts or stops the
// player's timer from it. Nothing here touches the page or the program.
//
//   input            everything the program was sent since it started, as a string
//   stdout, stderr   everything the program wrote since it started, as strings
//   status           its exit status, or null while it runs
//   waiting          whether the program has read everything sent and waits for more
//   editing          whether something typed in the console is not yet sent (a line being
//                    typed, or a paste still being typed in)
//   asking           the example (示例) the student chose, while the page asks whether to start a
//                    fresh run for it ({ example, reason }, see exampleInterrupts), or null
//   picture          the latest picture, { number, dot }, or null
//   steps            the latest key-2 action's steps (walk-steps.js), [] before one and after key 1
//   step             the index in `steps` of the step shown, or null when there are none
//   playing, speed   whether the steps go on by themselves, and every how many milliseconds
//   exercise         the 练习 under way or ended (practise.js), or null; while it runs, what
//                    would give its answers away is not shown
//   size             how large the console, the panels and the picture's text are (A- / A+), as
//                    a factor of their usual size, one of SIZES
import { stepsArrived } from './practise.js';
import { parseSteps } from './walk-steps.js';

export const DEFAULT_SPEED = 1000;
export const SIZES = [0.875, 1, 1.125, 1.25, 1.5, 1.75, 2];

export function initialState(speed = DEFAULT_SPEED, size = 1) {
  return {
    input: '',
    stdout: '',
    stderr: '',
    status: null,
    waiting: false,
    editing: false,
    asking: null,
    picture: null,
    steps: [],
    step: null,
    playing: false,
    speed,
    exercise: null,
    size: SIZES.includes(size) ? size : 1,
  };
}

// A fresh run: nothing written, no picture; the chosen speed and size stay.
export function runStarted(state) {
  return initialState(state.speed, state.size);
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
// being typed in. The reasons: 'exercise' (one runs), 'example' (one is being typed in), 'line'
// (something typed is not yet sent), 'action' (the program is inside an action).
export function exampleInterrupts(state, menu, typing) {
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

// The question is answered (or no longer stands).
export function exampleAnswered(state) {
  return state.asking === null ? state : { ...state, asking: null };
}

// `text` written by the program on `stream` ('stdout' or 'stderr').
export function outputWritten(state, stream, text) {
  return { ...state, [stream]: state[stream] + text };
}

export function runEnded(state, status) {
  return { ...state, status };
}

// Picture `number`, with its walks' steps (the steps file's text), or null for a picture
// without them (key 1). Its steps are shown from the first, paused. An exercise waiting for its
// action's steps gets them.
export function pictureMade(state, number, dot, stepsText) {
  const steps = stepsText === null ? [] : parseSteps(stepsText);
  const waiting = state.exercise !== null && state.exercise.steps === null;
  return {
    ...state,
    picture: { number, dot },
    steps,
    step: steps.length > 0 ? 0 : null,
    playing: false,
    exercise: waiting ? stepsArrived(state.exercise, steps) : state.exercise,
  };
}

// The exercise started, answered, ended (practise.js makes each).
export function exerciseChanged(state, exercise) {
  return exercise === state.exercise ? state : { ...state, exercise, playing: false };
}

// Shows step `index`, or the nearest one there is; playing stops at the last step.
export function stepTo(state, index) {
  if (state.steps.length === 0) {
    return state;
  }
  const last = state.steps.length - 1;
  const step = Math.max(0, Math.min(last, index));
  const playing = state.playing && step < last;
  return step === state.step && playing === state.playing ? state : { ...state, step, playing };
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
  return { ...state, step: atLast ? 0 : state.step, playing: true };
}

export function speedChosen(state, speed) {
  return speed === state.speed ? state : { ...state, speed };
}

// One size larger (`direction` 1) or smaller (-1), within SIZES.
export function sizeStepped(state, direction) {
  const index = SIZES.indexOf(state.size) + direction;
  return index < 0 || index >= SIZES.length ? state : { ...state, size: SIZES[index] };
}

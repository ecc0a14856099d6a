// 练习: the student predicts the walks and the page grades each answer against the program's own
// steps (its --steps file, parsed by walk-steps.js). Pure functions of the program's steps and of
// what the student answered: nothing here walks a graph, draws or touches the page.
//
// An exercise is a record:
//   level, seed   the exercise's LEVEL-SEED (numbers), or null for the student's own digraph
//   mode          'step' (each visit asked in turn), 'whole' (both orders at once, on paper) or
//                 'change' (the digraph changed a little: its new depth-first order, on paper)
//   input         what is typed after key 2: the counts line and one line per arc
//   change        in change mode, the change as the program says it: { text (its sentence),
//                 input (the changed digraph, typed after key 2 as a second action) }; else null
//   skip          how many of the run's digraph actions come before the exercise's own (the
//                 original digraph's in change mode), whose steps are not its questions
//   steps         the program's steps of that key-2 action, or null until they arrive
//   questions     the visits of both walks, depth-first first (in change mode the depth-first
//                 walk's alone), or null until the steps arrive:
//                 { walk, number (its place in the walk, from 1), expected (the vertex), step
//                 (the index in `steps` of the step that visited it) }
//   answers       step mode: one a question answered, { question, given, right }; whole mode:
//                 one a walk once handed in, { walk, given, expected, right, at } with `at` the
//                 index of the first difference (null when right)
//   done, gaveUp  whether it has ended, and whether by 放弃
// Each change gives a new record.

export const LEVELS = { 1: '简单', 2: '中等', 3: '困难' };
export const MODES = ['step', 'whole', 'change'];
export const WALKS = ['depth', 'breadth'];
export const SEED_LIMIT = 2 ** 32;

// The exercise id as --exercise and the page's address take it: LEVEL-SEED, e.g. "2-48213".
export function exerciseId(level, seed) {
  return `${level}-${seed}`;
}

// {level, seed} from LEVEL-SEED text (a level digit 1 to 3, '-', the seed in ASCII decimal
// digits, leading zeros accepted however many, with a value below 2^32), or null: the rule of the
// program's --exercise, both checked against one table (tests/exercise-ids.tsv). A whole number
// of 2^32 or more never rounds below 2^32, so Number() decides it exactly.
export function readExerciseId(text) {
  const match = /^([123])-(\d+)$/.exec(text);
  if (match === null || Number(match[2]) >= SEED_LIMIT) {
    return null;
  }
  return { level: Number(match[1]), seed: Number(match[2]) };
}

// The visits of both walks in the program's order: a step that lengthens its walk's order
// visited the vertex it added (a visit for the depth-first walk, an append for the
// breadth-first one).
export function visitsOf(steps) {
  const visits = [];
  const printed = { depth: 0, breadth: 0 };
  steps.forEach((step, index) => {
    if (step.order.length > printed[step.walk]) {
      printed[step.walk] = step.order.length;
      visits.push({
        walk: step.walk,
        number: step.order.length,
        expected: step.order.at(-1),
        step: index,
      });
    }
  });
  return visits;
}

export function exerciseStarted({ level = null, seed = null, mode, input, change = null }) {
  return {
    level,
    seed,
    mode,
    input,
    change,
    skip: mode === 'change' ? 1 : 0,
    steps: null,
    questions: null,
    answers: [],
    done: false,
    gaveUp: false,
  };
}

// The walks an exercise asks for: both, or in change mode the depth-first one.
export function walksOf(exercise) {
  return exercise.mode === 'change' ? ['depth'] : WALKS;
}

// The program's steps of a digraph action of the exercise's run have arrived: the questions are
// asked from those of its own action, and an action before it is passed over.
export function stepsArrived(exercise, steps) {
  if (exercise.skip > 0) {
    return { ...exercise, skip: exercise.skip - 1 };
  }
  const walks = walksOf(exercise);
  return {
    ...exercise,
    steps,
    questions: visitsOf(steps).filter((visit) => walks.includes(visit.walk)),
  };
}

export function isAsking(exercise) {
  return exercise !== null && exercise.questions !== null && !exercise.done;
}

// The question now asked in step mode, or null.
export function currentQuestion(exercise) {
  if (!isAsking(exercise) || exercise.mode !== 'step') {
    return null;
  }
  return exercise.questions[exercise.answers.length];
}

// Step mode: `vertex` answers the current question; the walk goes on with the program's visit
// whether it was right or not.
export function vertexAnswered(exercise, vertex) {
  const question = currentQuestion(exercise);
  const answers = [
    ...exercise.answers,
    { question: exercise.answers.length, given: vertex, right: vertex === question.expected },
  ];
  return { ...exercise, answers, done: answers.length === exercise.questions.length };
}

// The program's order of `walk`.
export function orderOf(exercise, walk) {
  return exercise.questions.filter((q) => q.walk === walk).map((q) => q.expected);
}

// Where `given` first differs from `expected`: an index, or null when they are the same.
export function firstDifference(given, expected) {
  const length = Math.max(given.length, expected.length);
  for (let i = 0; i < length; i += 1) {
    if (given[i] !== expected[i]) {
      return i;
    }
  }
  return null;
}

// Whole mode: both orders handed in at once ({ depth: [...], breadth: [...] }), change mode the
// depth-first one ({ depth: [...] }); the exercise ends.
export function ordersAnswered(exercise, orders) {
  const answers = walksOf(exercise).map((walk) => {
    const expected = orderOf(exercise, walk);
    const given = orders[walk];
    const at = firstDifference(given, expected);
    return { walk, given, expected, right: at === null, at };
  });
  return { ...exercise, answers, done: true };
}

export function gaveUp(exercise) {
  return exercise.done ? exercise : { ...exercise, done: true, gaveUp: true };
}

// What the latest answer got: { right, expected } (expected the program's vertex in step mode,
// { depth, breadth } in whole mode), or null before any.
export function lastResult(exercise) {
  const last = exercise.answers.at(-1);
  if (last === undefined) {
    return null;
  }
  if (exercise.mode === 'step') {
    return { right: last.right, expected: exercise.questions[last.question].expected };
  }
  return {
    right: exercise.answers.every((answer) => answer.right),
    expected: Object.fromEntries(walksOf(exercise).map((walk) => [walk, orderOf(exercise, walk)])),
  };
}

// The score so far, per walk asked for: { walk, asked, right }.
export function scores(exercise) {
  return walksOf(exercise).map((walk) => {
    const answers = exercise.answers.filter((answer) =>
      exercise.mode === 'step'
        ? exercise.questions[answer.question].walk === walk
        : answer.walk === walk,
    );
    return { walk, asked: answers.length, right: answers.filter((answer) => answer.right).length };
  });
}

// The steps missed, each with the program's step that explains it: { walk, number, given,
// expected, step } with `step` the index in `steps` (null when the student's order went on past
// the program's last visit: nothing in the walk explains it). In whole mode, the first
// difference of each walk answered wrong (`given` the student's vertex there, or undefined when
// their order stopped short).
export function missed(exercise) {
  if (exercise.mode === 'step') {
    return exercise.answers
      .filter((answer) => !answer.right)
      .map((answer) => {
        const question = exercise.questions[answer.question];
        return { ...question, given: answer.given };
      });
  }
  return exercise.answers
    .filter((answer) => !answer.right)
    .map(({ walk, given, expected, at }) => {
      const question = exercise.questions.filter((q) => q.walk === walk)[at];
      return {
        walk,
        number: at + 1,
        given: given[at],
        expected: expected[at],
        step: question ? question.step : null,
      };
    });
}

// What the hooks say of an exercise (see docs/web.md): { level, seed, mode, input, walk, asked,
// right, done }.
export function exerciseSummary(exercise) {
  const score = scores(exercise);
  return {
    level: exercise.level,
    seed: exercise.seed,
    mode: exercise.mode,
    input: exercise.input,
    walk: currentQuestion(exercise)?.walk ?? null,
    asked: score.reduce((sum, walk) => sum + walk.asked, 0),
    right: score.reduce((sum, walk) => sum + walk.right, 0),
    done: exercise.done,
  };
}

// What the picture may show while the exercise runs (as stepView's fields the picture reads):
// in step mode the vertices of the current walk already asked, and the latest of them as the
// current one, and whether a click on a vertex answers; in whole mode nothing. No arc, no tree
// arc.
export function exerciseView(exercise) {
  const question = currentQuestion(exercise);
  const asked =
    question === null
      ? []
      : exercise.questions
          .slice(0, exercise.answers.length)
          .filter((q) => q.walk === question.walk);
  const order = asked.map((q) => q.expected);
  return {
    answering: question !== null,
    visited: order,
    current: order.at(-1) ?? null,
    arc: null,
    treeArcs: [],
  };
}

// The separators between the numbers of a line, as the program's --practise reads them.
const SEPARATORS = /[\t\n\v\f\r ,，、]+/;

// The student's numbers in `text` as on paper, or null when anything else is in it: ASCII digits
// (at most nine a number) separated by spaces, tabs and the other ASCII white space, commas,
// full-width commas or 、, as the program's --practise reads them (tests/practise-inputs.tsv).
export function readVertices(text) {
  const parts = text.split(SEPARATORS).filter((part) => part !== '');
  if (parts.some((part) => !/^[0-9]{1,9}$/.test(part))) {
    return null;
  }
  return parts.map(Number);
}

// Why readVertices refuses `text`, in words naming what is wrong in it (its first part that is
// not a vertex number): full-width digits, a mark that does not separate numbers, a number too
// long, or anything else; '' for a line that is no answer at all (blank) or one it takes.
export function whyNotVertices(text) {
  const part = text.split(SEPARATORS).find((piece) => piece !== '' && !/^[0-9]{1,9}$/.test(piece));
  if (part === undefined) {
    return '';
  }
  const wide = part.match(/[０-９]+/);
  if (wide) {
    const narrow = [...wide[0]].map((digit) => digit.charCodeAt(0) - 0xff10).join('');
    return `「${wide[0]}」是全角数字，请用半角数字 ${narrow}`;
  }
  const mark = part.match(/[0-9]([^0-9])[0-9]/);
  if (mark) {
    return `「${mark[1]}」不能分隔顶点的编号，请用空格、逗号或、`;
  }
  if (/^[0-9]+$/.test(part)) {
    return `「${part.length > 12 ? `${part.slice(0, 12)}…` : part}」太长，顶点的编号最多 9 位`;
  }
  return `「${[...part].slice(0, 12).join('')}」不是顶点的编号`;
}

// The change --practise=change makes, read from the program's dialogue `output` up to its
// question, with `texts` the program's sentences for it (kPractiseChangeSwap followed by
// kPractiseChangeSwapWith, kPractiseChangeAdd, kPractiseChangeNone): { text, input }, the
// sentence that says it (without its line breaks) and the changed digraph, what is typed after
// key 2 (the counts line and one line per arc, as the program writes it after the sentence);
// null when the program says no change can be made. Throws when the output says neither.
export function readChange(output, texts) {
  const pattern = (text) =>
    text
      .trim()
      .replace(/[.*+?^${}()|[\]\\]/g, '\\$&')
      .replace(/%d/g, '\\d+');
  if (output.includes(texts.kPractiseChangeNone.trim())) {
    return null;
  }
  const said = new RegExp(
    `(${pattern(texts.kPractiseChangeSwap + texts.kPractiseChangeSwapWith)}|` +
      `${pattern(texts.kPractiseChangeAdd)})\\n(\\d+) (\\d+)\\n`,
  ).exec(output);
  if (said === null) {
    throw new Error('the program said no change');
  }
  const [, text, vertices, arcs] = said;
  const lines = output
    .slice(said.index + said[0].length)
    .split('\n')
    .slice(0, Number(arcs));
  return { text, input: `${vertices} ${arcs}\n${lines.map((line) => `${line}\n`).join('')}` };
}

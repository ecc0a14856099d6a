// Grading an exercise against the program's steps, on the walks of the digraph with repeated
// arcs (examples/repeated-arcs.txt) as the program logs them: depth-first order 1 3 2 4,
// breadth-first order 1 3 2 4 (the visits at steps 0, 2, 5, 7 and 12, 14, 15, 18).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { describe, test } from 'node:test';
import {
  currentQuestion,
  exerciseStarted,
  exerciseSummary,
  exerciseView,
  gaveUp,
  lastResult,
  missed,
  ordersAnswered,
  readChange,
  readExerciseId,
  readVertices,
  scores,
  stepsArrived,
  vertexAnswered,
  visitsOf,
  whyNotVertices,
} from '../../src/walks/practise.js';
import { programTexts } from '../../build/program-texts.mjs';
import { parseSteps } from '../../src/walks/walk-steps.js';
import { STEPS as REPEATED_ARCS } from './repeated-arcs.mjs';

const STEPS = parseSteps(REPEATED_ARCS);
const ORDERS = { depth: [1, 3, 2, 4], breadth: [1, 3, 2, 4] };

const ready = (mode) =>
  stepsArrived(exerciseStarted({ level: 2, seed: 7, mode, input: '4 7\n...' }), STEPS);

// Answers `vertices` one after the other in step mode.
const answerAll = (exercise, vertices) => vertices.reduce(vertexAnswered, exercise);

describe('the questions', () => {
  test('each visit of both walks, depth-first first, at the step that made it', () => {
    assert.deepEqual(
      visitsOf(STEPS).map(({ walk, number, expected, step }) => [walk, number, expected, step]),
      [
        ['depth', 1, 1, 0],
        ['depth', 2, 3, 2],
        ['depth', 3, 2, 5],
        ['depth', 4, 4, 7],
        ['breadth', 1, 1, 12],
        ['breadth', 2, 3, 14],
        ['breadth', 3, 2, 15],
        ['breadth', 4, 4, 18],
      ],
    );
  });

  test('none before the steps arrive, and none asked then', () => {
    const waiting = exerciseStarted({ mode: 'step', input: '' });
    assert.equal(currentQuestion(waiting), null);
    assert.deepEqual(exerciseSummary(waiting), {
      level: null,
      seed: null,
      mode: 'step',
      input: '',
      walk: null,
      asked: 0,
      right: 0,
      done: false,
    });
  });
});

describe('step mode', () => {
  test("the program's own orders get full marks", () => {
    const done = answerAll(ready('step'), [...ORDERS.depth, ...ORDERS.breadth]);
    assert.deepEqual(scores(done), [
      { walk: 'depth', asked: 4, right: 4 },
      { walk: 'breadth', asked: 4, right: 4 },
    ]);
    assert.deepEqual(missed(done), []);
    assert.equal(done.done, true);
    assert.equal(exerciseSummary(done).walk, null);
  });

  test("a wrong answer is marked with the program's vertex and the walk goes on", () => {
    const exercise = answerAll(ready('step'), [1, 2]);
    assert.deepEqual(lastResult(exercise), { right: false, expected: 3 });
    // The next question is the program's next visit, after 3, not after the 2 answered.
    assert.deepEqual(currentQuestion(exercise), { walk: 'depth', number: 3, expected: 2, step: 5 });
    assert.deepEqual(missed(exercise), [
      { walk: 'depth', number: 2, expected: 3, step: 2, given: 2 },
    ]);
    assert.equal(STEPS[missed(exercise)[0].step].line, '访问 3\t栈: (1,3)');
    // The picture shows the walk so far as the program made it, the right vertex current.
    assert.deepEqual(exerciseView(exercise), {
      answering: true,
      visited: [1, 3],
      current: 3,
      arc: null,
      treeArcs: [],
    });
    const after = answerAll(exercise, [2, 4]);
    assert.equal(exerciseSummary(after).walk, 'breadth');
    assert.deepEqual(exerciseView(after).visited, [], 'the breadth-first walk starts afresh');
    assert.deepEqual(
      { asked: exerciseSummary(after).asked, right: exerciseSummary(after).right },
      { asked: 4, right: 3 },
    );
  });

  test('giving up ends it with what was answered; nothing more is asked', () => {
    const exercise = gaveUp(answerAll(ready('step'), [1]));
    assert.deepEqual(
      [exercise.done, exercise.gaveUp, currentQuestion(exercise), exerciseView(exercise).visited],
      [true, true, null, []],
    );
    assert.deepEqual(scores(exercise)[0], { walk: 'depth', asked: 1, right: 1 });
    assert.equal(gaveUp(exercise), exercise);
  });
});

describe('whole mode', () => {
  test("the program's own orders: both right, the exercise ends", () => {
    const done = ordersAnswered(ready('whole'), ORDERS);
    assert.deepEqual(lastResult(done), { right: true, expected: ORDERS });
    assert.deepEqual(exerciseSummary(done), {
      ...exerciseSummary(done),
      walk: null,
      asked: 2,
      right: 2,
      done: true,
    });
    assert.equal(currentQuestion(ready('whole')), null, 'no single question in whole mode');
  });

  // Each case: what is handed in for the depth-first walk (the breadth-first one right), and
  // the first difference found: its place, the student's vertex there, the program's, and the
  // step that explains it.
  const cases = [
    ['a vertex swapped', [1, 2, 3, 4], { number: 2, given: 2, expected: 3, step: 2 }],
    ['the order stops short', [1, 3], { number: 3, given: undefined, expected: 2, step: 5 }],
    [
      'the order goes on too long',
      [1, 3, 2, 4, 4],
      { number: 5, given: 4, expected: undefined, step: null },
    ],
    ['nothing handed in', [], { number: 1, given: undefined, expected: 1, step: 0 }],
  ];
  for (const [name, depth, first] of cases) {
    test(`${name}: graded at the first difference`, () => {
      const done = ordersAnswered(ready('whole'), { ...ORDERS, depth });
      assert.equal(lastResult(done).right, false);
      assert.deepEqual(missed(done), [{ walk: 'depth', ...first }]);
      assert.deepEqual(
        scores(done).map((score) => score.right),
        [0, 1],
      );
    });
  }
});

describe('change mode', () => {
  // The run types the original digraph, then the changed one: the first action's steps are passed
  // over, the questions are the second's depth-first visits.
  const started = exerciseStarted({
    level: 1,
    seed: 1,
    mode: 'change',
    input: '4 7\n...',
    change: { text: '改一改: ...', input: '4 8\n...' },
  });

  test("the first action's steps pass over, the depth-first visits of the second are asked", () => {
    const first = stepsArrived(started, STEPS);
    assert.deepEqual([first.questions, first.skip], [null, 0]);
    const second = stepsArrived(first, STEPS);
    assert.deepEqual(
      second.questions.map((question) => [question.walk, question.expected]),
      ORDERS.depth.map((vertex) => ['depth', vertex]),
    );
  });

  test('one order handed in, graded at its first difference; one question in the score', () => {
    const asking = stepsArrived(stepsArrived(started, STEPS), STEPS);
    assert.deepEqual(lastResult(ordersAnswered(asking, { depth: ORDERS.depth })), {
      right: true,
      expected: { depth: ORDERS.depth },
    });
    const wrong = ordersAnswered(asking, { depth: [1, 2, 3, 4] });
    assert.deepEqual(scores(wrong), [{ walk: 'depth', asked: 1, right: 0 }]);
    assert.deepEqual(missed(wrong), [{ walk: 'depth', number: 2, given: 2, expected: 3, step: 2 }]);
  });

  test("the change read from the program's dialogue, in its own sentences", () => {
    const texts = programTexts(new URL('../../..', import.meta.url).pathname, [
      'kPractiseChangeSwap',
      'kPractiseChangeSwapWith',
      'kPractiseChangeAdd',
      'kPractiseChangeNone',
    ]);
    const before = '1\t3\t\n广度优先递归遍历:\n1\t3\t\n';
    const after = '\n键盘输入数据建立有向图的邻接表:\n';
    const swap = `${before}\n改一改: 第1条弧(1 2)和第2条弧(1 3)对调输入的先后，改后输入的弧依次为:\n3 2\n1 3\n1 2\n${after}`;
    assert.deepEqual(readChange(swap, texts), {
      text: '改一改: 第1条弧(1 2)和第2条弧(1 3)对调输入的先后，改后输入的弧依次为:',
      input: '3 2\n1 3\n1 2\n',
    });
    const add = `${before}\n改一改: 最后再输入一条弧(3 1)，改后输入的弧依次为:\n3 1\n3 1\n${after}`;
    assert.deepEqual(readChange(add, texts).input, '3 1\n3 1\n');
    assert.equal(readChange(`${before}${texts.kPractiseChangeNone}`, texts), null);
    assert.throws(() => readChange(before, texts));
  });
});

describe('reading what is typed', () => {
  // The table the program's parser is tested against too.
  const ids = readFileSync(new URL('../../../tests/exercise-ids.tsv', import.meta.url), 'utf8')
    .split('\n')
    .filter((line) => line !== '' && !line.startsWith('#'))
    .map((line) => {
      const [text, named] = line.split('\t');
      const [level, seed] = named.split(' ').map(Number);
      return [text, named === '-' ? null : { level, seed }];
    });
  test('the table of exercise ids is there', () => assert.ok(ids.length > 20));
  for (const [text, expected] of ids) {
    test(`exercise id ${JSON.stringify(text)}`, () =>
      assert.deepEqual(readExerciseId(text), expected));
  }

  test('vertices as on paper: spaces, commas, 、; anything else refused', () => {
    assert.deepEqual(readVertices(' 1 3,2、4\t10 '), [1, 3, 2, 4, 10]);
    assert.deepEqual(readVertices(''), []);
    assert.equal(readVertices('1 x 2'), null);
    assert.equal(readVertices('-1'), null);
    assert.equal(readVertices('1.5'), null);
  });

  // What is wrong in a line refused, named: [typed, what the words say].
  const refused = [
    ['１ ３ ２', '「１」是全角数字，请用半角数字 1'],
    ['1 ２３', '「２３」是全角数字，请用半角数字 23'],
    ['1;2', '「;」不能分隔顶点的编号，请用空格、逗号或、'],
    ['1.5', '「.」不能分隔顶点的编号，请用空格、逗号或、'],
    ['abc', '「abc」不是顶点的编号'],
    ['-3', '「-3」不是顶点的编号'],
    ['1234567890', '「1234567890」太长，顶点的编号最多 9 位'],
  ];
  for (const [typed, words] of refused) {
    test(`refused ${JSON.stringify(typed)}: ${words}`, () => {
      assert.equal(readVertices(typed), null);
      assert.equal(whyNotVertices(typed), words);
    });
  }
  test('a line taken, or blank, names nothing', () => {
    assert.equal(whyNotVertices('1 3,2'), '');
    assert.equal(whyNotVertices('  '), '');
  });
});

// The page's state changes: each case a state before, a change, and what must hold after.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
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
} from '../../src/state.js';

// Three steps of a depth-first walk, as the steps file gives them.
const STEPS = [
  'depth\tvisit\tstart\t1\t0\t0\t0\t\t1\t起点是尚未访问、编号最小的顶点 1\t访问 1\t栈: 空',
  'depth\tpush\tfirst\t1\t1\t2\t0\t1,2\t1\t刚访问的 1 的邻接表不空，第一个邻接点是 2，入栈\t入栈 (1,2)\t栈: (1,2)',
  'depth\tvisit\tneighbour\t2\t1\t2\t1\t1,2\t1 2\t1 的邻接表(新输入的弧在前): 1→2；第一个未访问的是 2\t访问 2\t栈: (1,2)',
].join('\n');

const withSteps = (changes = {}) => ({
  ...pictureMade(initialState(), 1, 'digraph {\n}\n', STEPS),
  ...changes,
});

describe('state', () => {
  const cases = [
    ['a fresh state', () => initialState(), { status: null, picture: null, step: null, steps: 0 }],
    [
      'output is kept per stream, in order',
      () =>
        outputWritten(
          outputWritten(outputWritten(initialState(), 'stdout', 'a'), 'stderr', 'x'),
          'stdout',
          'b',
        ),
      { stdout: 'ab', stderr: 'x' },
    ],
    [
      'what is sent is kept, in order',
      () => inputSent(inputSent(initialState(), '2\n'), '4\t4'),
      { input: '2\n4\t4' },
    ],
    ['the run ends with its status', () => runEnded(initialState(), 3), { status: 3 }],
    [
      'a picture with steps shows the first, paused',
      () => pictureMade({ ...initialState(), playing: true }, 2, 'graph {\n}\n', STEPS),
      { picture: { number: 2, dot: 'graph {\n}\n' }, steps: 3, step: 0, playing: false },
    ],
    [
      'a picture without steps (key 1) takes the earlier steps away',
      () => pictureMade(withSteps({ step: 2 }), 2, 'graph {\n}\n', null),
      { steps: 0, step: null, playing: false },
    ],
    ['a step within the walk', () => stepTo(withSteps(), 2), { step: 2 }],
    ['a step before the first is the first', () => stepTo(withSteps({ step: 1 }), -1), { step: 0 }],
    ['a step past the last is the last', () => stepTo(withSteps(), 7), { step: 2 }],
    [
      'playing stops at the last step',
      () => stepTo(withSteps({ step: 1, playing: true }), 2),
      { step: 2, playing: false },
    ],
    [
      'playing goes on before the last step',
      () => stepTo(withSteps({ playing: true }), 1),
      { step: 1, playing: true },
    ],
    ['play from a step', () => playToggled(withSteps({ step: 1 })), { step: 1, playing: true }],
    [
      'play from the last step starts again at the first',
      () => playToggled(withSteps({ step: 2 })),
      { step: 0, playing: true },
    ],
    [
      'pause where it stands',
      () => playToggled(withSteps({ step: 1, playing: true })),
      { step: 1, playing: false },
    ],
    [
      'without steps there is nothing to step or play',
      () => playToggled(stepTo(initialState(), 1)),
      { step: null, playing: false },
    ],
    [
      'a fresh run forgets the run before but not the speed or the size',
      () =>
        runStarted(
          sizeStepped(speedChosen(runEnded(withSteps({ stdout: 'x', playing: true }), 0), 250), 1),
        ),
      {
        stdout: '',
        status: null,
        picture: null,
        steps: 0,
        step: null,
        playing: false,
        speed: 250,
        size: 1.125,
      },
    ],
    ['a size kept from before', () => initialState(1000, 1.5), { size: 1.5 }],
    ['a size kept that is not offered is the usual', () => initialState(1000, 7), { size: 1 }],
    ['A- from the usual size', () => sizeStepped(initialState(), -1), { size: 0.875 }],
    ['A+ at the largest stays', () => sizeStepped(initialState(1000, 2), 1), { size: 2 }],
  ];
  for (const [name, make, expected] of cases) {
    test(name, () => {
      const state = make();
      const shown = Object.fromEntries(
        Object.keys(expected).map((key) => [
          key,
          key === 'steps' ? state.steps.length : state[key],
        ]),
      );
      assert.deepEqual(shown, expected);
    });
  }

  test('a change that changes nothing gives the same state back', () => {
    const paused = withSteps({ step: 1 });
    assert.equal(stepTo(paused, 1), paused);
    assert.equal(speedChosen(paused, paused.speed), paused);
    const smallest = initialState(1000, 0.875);
    assert.equal(sizeStepped(smallest, -1), smallest);
    const empty = initialState();
    assert.equal(stepTo(empty, 0), empty);
    assert.equal(playToggled(empty), empty);
  });
});

describe('an example chosen now', () => {
  const MENU = '====\n\t\t0.退出程序\n====\n';
  // The program at its menu, waiting, nothing typed.
  const atMenu = () => programWaits(outputWritten(initialState(), 'stdout', `banner\n${MENU}`));
  const exercise = (done) => exerciseChanged(atMenu(), { done, steps: null });
  const cases = [
    ['at the menu, waiting, nothing typed', atMenu(), false, null],
    [
      'once the program has ended',
      runEnded(lineEdited(inputSent(atMenu(), '2\n'), true), 0),
      false,
      null,
    ],
    ['after an exercise that has ended', exercise(true), false, null],
    ['while an exercise runs', exercise(false), false, 'exercise'],
    ['while an example is typed in', atMenu(), true, 'example'],
    ['with a line half typed', lineEdited(atMenu(), true), false, 'line'],
    ['with a key sent and not yet read', inputSent(atMenu(), '2\n'), false, 'action'],
    [
      'inside an action',
      programWaits(outputWritten(inputSent(atMenu(), '2\n'), 'stdout', '请输入图的顶点数:\n')),
      false,
      'action',
    ],
  ];
  for (const [name, state, typing, reason] of cases) {
    test(name, () => assert.equal(exampleInterrupts(state, MENU, typing), reason));
  }

  test('the question stands until it is answered or a fresh run starts', () => {
    const asked = exampleAsked(atMenu(), { title: 't' }, 'line');
    assert.deepEqual(asked.asking, { example: { title: 't' }, reason: 'line' });
    assert.equal(exampleAnswered(asked).asking, null);
    assert.equal(runStarted(asked).asking, null);
  });
});

// The page's state changes: each case a state before, a change, and what must hold after.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { emptyLog, entriesSince, logged } from '../../src/terminal/console-log.js';
import { exerciseStarted, gaveUp, vertexAnswered } from '../../src/walks/practise.js';
import {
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

describe('the console log', () => {
  test('what was added since a count, in order, the earlier entries untouched', () => {
    const two = logged(emptyLog(3), ['write', 'stdout', 'a'], ['clear']);
    const three = logged(two, ['type', 'x\n']);
    assert.deepEqual(entriesSince(three, 0), [
      ['write', 'stdout', 'a'],
      ['clear'],
      ['type', 'x\n'],
    ]);
    assert.deepEqual(entriesSince(three, 2), [['type', 'x\n']]);
    assert.deepEqual(entriesSince(two, 0), [['write', 'stdout', 'a'], ['clear']]);
    assert.deepEqual(entriesSince(three, 3), []);
    assert.equal(three.run, 3);
    assert.equal(logged(two), two);
  });
});

describe('what the console is asked to do', () => {
  const HEADING = '深度优先非递归遍历:\n';
  const input = '2 1\n1 2\n';
  // A fresh run into which an exercise's action goes.
  const begun = () =>
    exerciseBegun(runStarted(initialState()), exerciseStarted({ mode: 'step', input }), HEADING);
  const screen = (state) => entriesSince(state.screen, 0);
  const cases = [
    [
      "output, a clear and the run's end, in order",
      () =>
        runEnded(
          screenCleared(outputWritten(outputWritten(initialState(), 'stdout', 'a'), 'stderr', 'b')),
          3,
        ),
      [['write', 'stdout', 'a'], ['write', 'stderr', 'b'], ['clear'], ['exited', 3]],
    ],
    [
      "a hook's text typed in and the input ended",
      () => inputEnded(textTyped(initialState(), '1\n')),
      [['type', '1\n'], ['end-input']],
    ],
    [
      'a fresh run starts a fresh screen',
      () => runStarted(outputWritten(initialState(), 'stdout', 'a')),
      [],
    ],
    [
      "an exercise's action goes in a line each time the program waits, the key first",
      () => exerciseLineFed(exerciseLineFed(exerciseLineFed(exerciseLineFed(begun())))),
      [
        ['type', '2\n'],
        ['type', '2 1\n'],
        ['type', '1 2\n'],
      ],
    ],
    [
      "while an exercise runs, the output from the orders' heading on is held, a hook types nothing",
      () => textTyped(outputWritten(begun(), 'stdout', `lists\n${HEADING}1 2\n`), 'x'),
      [['write', 'stdout', 'lists\n']],
    ],
    [
      'an exercise that ends shows what was held, and then everything passes',
      () => {
        const held = outputWritten(begun(), 'stdout', `lists\n${HEADING}1 2\n`);
        return outputWritten(exerciseChanged(held, gaveUp(held.exercise)), 'stdout', 'menu');
      },
      [
        ['write', 'stdout', 'lists\n'],
        ['write', 'stdout', `${HEADING}1 2\n`],
        ['write', 'stdout', 'menu'],
      ],
    ],
    [
      'an example is typed in a line at a time, its last line without an end too',
      () => exampleLineTyped(exampleLineTyped(exampleTyping(initialState(), '2\n3 1'))),
      [
        ['type', '2\n'],
        ['type', '3 1'],
      ],
    ],
  ];
  for (const [name, make, expected] of cases) {
    test(name, () => assert.deepEqual(screen(make()), expected));
  }

  test('an example being typed in is busy until its last line, and a fresh run stops it', () => {
    const typing = exampleTyping(initialState(), 'a\nb\n');
    assert.deepEqual(typing.typing, ['a\n', 'b\n']);
    assert.equal(exampleInterrupts(typing, 'menu'), 'example');
    assert.equal(exampleLineTyped(exampleLineTyped(typing)).typing, null);
    assert.equal(runStarted(typing).typing, null);
    assert.equal(exampleLineTyped(initialState()).typing, null);
  });

  test('a fresh run forgets what an exercise fed and held', () => {
    const fresh = runStarted(outputWritten(begun(), 'stdout', HEADING));
    assert.deepEqual([fresh.feeding, fresh.gate, fresh.exercise], [[], null, null]);
    assert.equal(fresh.run, begun().run + 1);
  });
});

describe('a step link opened', () => {
  const input = '2\n2 1\n1 2\n0\n';
  const address = 'file:///graph-demo.html#session=1.2.x.y';
  const opened = (step) => sessionLinkOpened(runStarted(initialState()), { input, step }, address);
  // The program's picture and steps arrive, and it reads `sent` and waits.
  const read = (state, sent) =>
    programWaits(inputSent(pictureMade(state, 1, 'digraph {\n}\n', STEPS), sent));

  test('its input is typed in, and its step shown once all of it is read, not before', () => {
    const state = opened(2);
    assert.deepEqual(entriesSince(state.screen, 0), [['type', input]]);
    const half = sessionLinkReplayed(read(state, '2\n2 1\n'));
    assert.deepEqual([half.step, half.link.replaying], [0, true]);
    assert.equal(half.focus.where, 'console');
    const whole = sessionLinkReplayed(read(state, input));
    assert.deepEqual([whole.step, whole.link.replaying], [2, false]);
    // The keyboard's focus goes to the step panel with it, once.
    assert.deepEqual(whole.focus, { where: 'steps', count: half.focus.count + 1 });
    // Once shown, stepping goes on as always.
    assert.equal(sessionLinkReplayed(stepTo(whole, 0)).step, 0);
  });

  test('a run that ends on it shows its step too; a fresh run forgets it', () => {
    const ended = sessionLinkReplayed(runEnded(read(opened(1), '2\n'), 0));
    assert.deepEqual([ended.step, ended.link.replaying], [1, false]);
    assert.equal(sessionLinkReplayed(read(opened(null), input)).step, 0);
    assert.equal(runStarted(ended).link, null);
    assert.equal(sessionLinkReplayed(read(initialState(), input)).link, null);
  });
});

describe('the focus and the notice', () => {
  test('each request counts once, and a fresh run sends the focus to the console', () => {
    const fresh = runStarted(initialState());
    assert.equal(fresh.focus.where, 'console');
    const steps = focusSent(fresh, 'steps');
    assert.deepEqual(steps.focus, { where: 'steps', count: fresh.focus.count + 1 });
    const again = runStarted(steps);
    assert.deepEqual(again.focus, { where: 'console', count: steps.focus.count + 1 });
  });

  test('the stage filling the screen stays so across a fresh run', () => {
    const full = stageShown(initialState(), true);
    assert.equal(runStarted(full).full, true);
    assert.equal(stageShown(full, true), full);
    assert.equal(stageShown(full, false).full, false);
  });

  test('a notice stays across a fresh run, and a notice said twice is new twice', () => {
    const once = noticed(initialState(), 'x');
    const twice = noticed(once, 'x');
    assert.notEqual(twice.notice, once.notice);
    assert.equal(runStarted(twice).notice, twice.notice);
  });
});

describe('what the picture and the step panel show', () => {
  test("the step's view, made again only when the step changes", () => {
    const shown = withSteps();
    assert.equal(shown.view.line, '访问 1\t栈: 空');
    const next = stepTo(shown, 1);
    assert.equal(next.view.line, '入栈 (1,2)\t栈: (1,2)');
    assert.equal(speedChosen(next, 250).view, next.view);
    assert.equal(shownNow(next).view, next.view);
    assert.equal(runStarted(next).view, null);
  });

  test('while an exercise runs: the picture without the walks, the view of what was answered', () => {
    const dot = 'digraph {\n  1 [label="1\\n1 / 1"];\n  1 -> 2 [style=bold];\n}\n';
    const running = exerciseBegun(
      pictureMade(initialState(), 1, dot, STEPS),
      { ...exerciseStarted({ mode: 'step', input: '2 1\n1 2\n' }), questions: [], steps: [] },
      'heading',
    );
    assert.equal(answersHidden(running), true);
    const { picture, view } = shownNow(running);
    assert.equal(picture.number, 1);
    assert.doesNotMatch(picture.dot, /1 \/ 1|bold/);
    assert.deepEqual(view.visited, []);
    const ended = exerciseChanged(running, gaveUp(running.exercise));
    assert.equal(answersHidden(ended), false);
    assert.equal(shownNow(ended).picture, ended.picture);
    assert.equal(shownNow(ended).view, ended.view);
    // Answered, the answered visits are shown; an answer changes nothing else.
    const real = exerciseBegun(
      pictureMade(initialState(), 1, dot, null),
      exerciseStarted({ mode: 'step', input: '2 1\n1 2\n' }),
      'heading',
    );
    const withQuestions = pictureMade(real, 1, dot, STEPS);
    const answered = exerciseChanged(withQuestions, vertexAnswered(withQuestions.exercise, 1));
    assert.deepEqual(shownNow(answered).view.visited, [1]);
  });
});

describe('an exercise chosen now (开始练习)', () => {
  const MENU = '====\n\t\t0.退出程序\n====\n';
  const atMenu = () => programWaits(outputWritten(initialState(), 'stdout', `banner\n${MENU}`));
  test('asks as an example does, but not because of an exercise that runs', () => {
    assert.equal(practiseInterrupts(atMenu(), MENU), null);
    assert.equal(practiseInterrupts(lineEdited(atMenu(), true), MENU), 'line');
    assert.equal(practiseInterrupts(inputSent(atMenu(), '2\n'), MENU), 'action');
    assert.equal(practiseInterrupts(exampleTyping(atMenu(), '2\n'), MENU), 'example');
    assert.equal(practiseInterrupts(exerciseChanged(atMenu(), { done: false }), MENU), null);
    const chosen = { level: 2, seed: null, mode: 'whole' };
    const asked = practiseAsked(atMenu(), chosen, 'line');
    assert.deepEqual(asked.asking, { practise: chosen, reason: 'line' });
    assert.equal(exampleAnswered(asked).asking, null);
  });

  test("the student's latest digraph is the latest key-2 action's, whatever came after it", () => {
    const digraph = pictureMade(initialState(), 1, 'digraph {\n}\n', STEPS);
    assert.deepEqual(digraph.digraph, { number: 1, dot: 'digraph {\n}\n' });
    const network = pictureMade(digraph, 2, 'graph {\n}\n', null);
    assert.equal(network.digraph, digraph.digraph);
    assert.deepEqual(pictureMade(network, 3, 'digraph { 2 }\n', STEPS).digraph.number, 3);
    assert.equal(runStarted(network).digraph, null);
  });
});

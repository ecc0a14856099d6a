// 练习 against the console program: the questions and their grades come from the program's steps
// and must agree with the orders the console program prints, for every example digraph and for
// many exercises at each level; and on the page, in headless Chromium, the exercise drawn by the
// program, graded through the hooks, the keyboard and the picture, with nothing of the answers
// shown while it runs, handed out by link.
//
//   GRAPH_DEMO_PAGE=dist/graph-demo-<version>.html GRAPH_DEMO_PROGRAM=build/test/graph-demo \
//     node --test web/test/practise.test.mjs   (scripts/test-web builds both and runs this)
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import { programTexts } from '../build/program-texts.mjs';
import {
  currentQuestion,
  exerciseStarted,
  lastResult,
  missed,
  ordersAnswered,
  scores,
  stepsArrived,
  vertexAnswered,
} from '../src/walks/practise.js';
import { parseSteps } from '../src/walks/walk-steps.js';
import {
  browserForFile,
  examples,
  exampleText,
  hook,
  pageUrl as url,
  program,
  root,
} from './harness.mjs';

const { kDepthFirstHeading: DEPTH, kBreadthFirstHeading: BREADTH } = programTexts(root, [
  'kDepthFirstHeading',
  'kBreadthFirstHeading',
]);

function console_(args, input = '') {
  const result = spawnSync(program, args, { input, env: { LC_ALL: 'C.UTF-8' }, encoding: 'utf8' });
  assert.equal(result.status, 0, `graph-demo ${args.join(' ')}: ${result.stderr}`);
  return result.stdout;
}

const exerciseInput = (id) => console_(['--exercise', id]);

// A session's key-2 actions as the console program runs them: for each, the orders it prints,
// its steps file, and the trace lines of its visits (each walk's visits in order).
function consoleActions(session) {
  const folder = mkdtempSync(join(tmpdir(), 'graph-demo-practise-'));
  try {
    const stdout = console_(['--dot', folder, '--steps'], session);
    const traced = console_(['--trace'], session);
    const orders = [...stdout.matchAll(new RegExp(`${DEPTH}(.*)${BREADTH}(.*)\n`, 'g'))].map(
      ([, depth, breadth]) => ({ depth: numbers(depth), breadth: numbers(breadth) }),
    );
    const visits = [
      ...traced.matchAll(
        /深度优先遍历过程[^\n]*\n([\s\S]*?)\n\n广度[\s\S]*?过程[^\n]*\n([\s\S]*?)(?:\n\n|\n=)/g,
      ),
    ].map(([, depth, breadth]) => ({
      depth: depth.split('\n').filter((line) => line.startsWith('访问 ')),
      breadth: breadth.split('\n').filter((line) => line.startsWith('入队 ')),
    }));
    const steps = readdirSync(folder)
      .filter((name) => name.endsWith('.steps'))
      .sort((a, b) => parseInt(a.slice(6), 10) - parseInt(b.slice(6), 10))
      .map((name) => parseSteps(readFileSync(join(folder, name), 'utf8')));
    assert.equal(orders.length, steps.length, 'one steps file for each key-2 action');
    assert.equal(visits.length, steps.length, 'one trace for each key-2 action');
    return steps.map((actionSteps, index) => ({
      steps: actionSteps,
      orders: orders[index],
      visits: visits[index],
    }));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

const numbers = (line) => line.split(/\s+/).filter(Boolean).map(Number);
const SEEDS = Array.from({ length: 25 }, (_, i) => i * 7919 + 3);

describe("graded against the console program's orders", () => {
  const cases = [
    ...examples.flatMap((name) =>
      consoleActions(exampleText(name)).map((action, index) => [
        `${name}, action ${index + 1}`,
        action,
      ]),
    ),
    ...[1, 2, 3].flatMap((level) =>
      SEEDS.map((seed) => [
        `exercise ${level}-${seed}`,
        consoleActions(`2\n${exerciseInput(`${level}-${seed}`)}0\n`)[0],
      ]),
    ),
  ];
  assert.ok(cases.length > 75);

  test('the orders printed get full marks in both modes', () => {
    for (const [name, { steps, orders }] of cases) {
      const ready = (mode) => stepsArrived(exerciseStarted({ mode, input: '' }), steps);
      const answers = [...orders.depth, ...orders.breadth];
      const stepped = answers.reduce(vertexAnswered, ready('step'));
      assert.deepEqual(
        scores(stepped),
        [
          { walk: 'depth', asked: orders.depth.length, right: orders.depth.length },
          { walk: 'breadth', asked: orders.breadth.length, right: orders.breadth.length },
        ],
        name,
      );
      assert.equal(stepped.done, true, name);
      assert.deepEqual(lastResult(ordersAnswered(ready('whole'), orders)).right, true, name);
    }
  });

  test("a wrong answer: marked, the program's vertex expected, explained by its --trace line, the next question the program's next visit", () => {
    for (const [name, { steps, orders, visits }] of cases) {
      const answers = [...orders.depth, ...orders.breadth];
      const lines = [...visits.depth, ...visits.breadth];
      const at = (name.length * 7) % answers.length; // a step chosen by each case
      let exercise = stepsArrived(exerciseStarted({ mode: 'step', input: '' }), steps);
      exercise = answers.slice(0, at).reduce(vertexAnswered, exercise);
      exercise = vertexAnswered(exercise, answers[at] + 1);
      assert.deepEqual(lastResult(exercise), { right: false, expected: answers[at] }, name);
      const [wrong] = missed(exercise);
      assert.equal(steps[wrong.step].line, lines[at], `${name}: the step's trace line`);
      assert.equal(currentQuestion(exercise)?.expected, answers[at + 1], name);
    }
  });

  test('whole mode points at the first difference', () => {
    for (const [name, { steps, orders, visits }] of cases) {
      const depth = [...orders.depth];
      const at = name.length % depth.length;
      depth.splice(at, 1); // a vertex left out
      const graded = ordersAnswered(
        stepsArrived(exerciseStarted({ mode: 'whole', input: '' }), steps),
        {
          ...orders,
          depth,
        },
      );
      const [first, ...more] = missed(graded);
      assert.deepEqual(
        [first.walk, first.number, first.expected],
        ['depth', at + 1, orders.depth[at]],
        name,
      );
      assert.equal(steps[first.step].line, visits.depth[at], name);
      assert.deepEqual(more, [], `${name}: the breadth-first order was right`);
    }
  });
});

// The page.

const { withPage } = browserForFile();

// Opens a page of its own at `address` for `use`; once used, the page must have asked for
// nothing outside itself, reported no error and broken nothing of its security policy.
const onPage = (address, use) => withPage(address, {}, use);

// What a student sees: the page's visible text, the console's, and the picture's labels.
const seen = (page) =>
  page.evaluate(() => ({
    page: document.body.innerText,
    console: document.querySelector('.xterm-rows').innerText,
    picture: document.querySelector('#picture svg')?.textContent ?? '',
    steps: !document.querySelector('#steps').hidden,
  }));

// Whether `text` holds `order` as the page shows it: numbers separated by blanks (the console
// shows tabs as blanks and wraps a long line).
const holds = (text, order) => ` ${text.replace(/\s+/g, ' ')} `.includes(` ${order.join(' ')} `);

// The console program's orders of the key-2 action in `session`'s last such action.
const consoleOrders = (session) => consoleActions(session).at(-1).orders;
const consoleVisits = (session) => consoleActions(session).at(-1).visits;
const exerciseSession = (id) => `2\n${exerciseInput(id)}0\n`;

// Waits for the frame after what an answer changed has been drawn.
const settle = (page) =>
  page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 50))));

// Waits until what the page draws has caught up (the picture is drawn asynchronously).
const drawn = (page) =>
  page.waitForFunction(() => document.querySelector('#picture svg g.node') !== null);

describe('练习 on the page', () => {
  // Each line of the table the program's tests read too (tests/practise-inputs.tsv), typed as the
  // answer to the first depth-first question of the 4-vertex example (its answer 1): graded as
  // its vertex, with the note when only its first number counts, or refused with a message and
  // nothing graded.
  test('each answer line of the shared table is graded or refused as at the terminal', () =>
    onPage(url, async (page) => {
      const rows = readFileSync(join(root, 'tests/practise-inputs.tsv'), 'utf8')
        .split('\n')
        .filter((line) => line !== '' && !line.startsWith('#'))
        .map((line) => line.split('\t'))
        .map(([typed, graded, message]) => [typed.replaceAll('\\t', '\t'), graded, message]);
      assert.ok(rows.length > 20);
      await hook(page, 'type', '2\n4 4\n1 2\n1 3\n2 4\n3 4\n');
      await page.waitForFunction(() => window.graphDemo.steps().length > 0);
      let asked = null;
      for (const [typed, graded, message] of rows) {
        const name = JSON.stringify(typed);
        if (asked !== 0) {
          await hook(page, 'practise', {});
          asked = 0;
        }
        await page.$eval('#practise-vertex', (input, text) => (input.value = text), typed);
        await page.focus('#practise-vertex');
        await page.keyboard.press('Enter');
        const shown = await page.evaluate(() => ({
          asked: window.graphDemo.exercise().asked,
          verdict: document.querySelector('#practise-verdict').textContent,
          message: document.querySelector('#practise-message').hidden
            ? ''
            : document.querySelector('#practise-message').textContent,
          focus: document.activeElement.id,
        }));
        if (graded === '-') {
          assert.equal(shown.asked, 0, `${name}: nothing graded`);
          assert.match(shown.message, /请输入一个顶点的编号/, name);
          assert.equal(shown.focus, 'practise-vertex', name);
        } else {
          asked = shown.asked;
          assert.equal(shown.asked, 1, `${name}: graded`);
          assert.match(shown.verdict, new RegExp(`: (你答 )?${graded}，`), name);
          const note = message === 'first-only' ? new RegExp(`只评第一个: ${graded}$`) : /^$/;
          assert.match(shown.message, note, name);
        }
      }
    }));

  test("the same exercise on every load, the console program's --exercise, typed in as a key-2 action", async () => {
    const inputs = [];
    for (let load = 0; load < 2; load += 1) {
      await onPage(url, async (page) => {
        await hook(page, 'practise', { level: 3, seed: 48213 });
        const exercise = await hook(page, 'exercise');
        inputs.push(exercise.input);
        assert.deepEqual(
          { ...exercise, input: '' },
          {
            level: 3,
            seed: 48213,
            mode: 'step',
            input: '',
            walk: 'depth',
            asked: 0,
            right: 0,
            done: false,
          },
        );
        // The dialogue is the program's, up to its menu after the action.
        const stdout = await hook(page, 'stdout');
        assert.ok(console_([], `2\n${exercise.input}`).startsWith(stdout));
        assert.match(stdout, /0\.退出程序\n=+\n$/);
      });
    }
    assert.equal(inputs[0], inputs[1]);
    assert.equal(inputs[0], exerciseInput('3-48213'));
  });

  test("the program's orders get full marks in both modes, on exercises and on the student's own digraphs", () =>
    onPage(url, async (page) => {
      const graphs = [
        ...[1, 2, 3].map((level) => ({
          level,
          seed: 1000 + level,
          session: exerciseSession(`${level}-${1000 + level}`),
        })),
        ...examples
          .filter((name) => /^2\n/m.test(exampleText(name)))
          .map((name) => ({ level: null, seed: null, example: name, session: exampleText(name) })),
      ];
      assert.ok(graphs.length >= 6);
      for (const { level, seed, example, session } of graphs) {
        const orders = consoleOrders(session);
        for (const mode of ['step', 'whole']) {
          if (example) {
            // The student's own digraph: the example typed in first.
            await hook(page, 'restart');
            await hook(page, 'type', session.replace(/0\n$/, ''));
            await page.waitForFunction(() => window.graphDemo.steps().length > 0);
          }
          await hook(page, 'practise', { level, seed, mode });
          const name = `${example ?? `${level}-${seed}`} ${mode}`;
          if (mode === 'step') {
            for (const walk of ['depth', 'breadth']) {
              for (const vertex of orders[walk]) {
                assert.equal((await hook(page, 'exercise')).walk, walk, name);
                assert.deepEqual(
                  await hook(page, 'answer', vertex),
                  { right: true, expected: vertex },
                  name,
                );
              }
            }
          } else {
            assert.deepEqual(
              await hook(page, 'answer', orders),
              { right: true, expected: orders },
              name,
            );
          }
          const asked = mode === 'step' ? orders.depth.length + orders.breadth.length : 2;
          const { walk, right, done } = await hook(page, 'exercise');
          assert.deepEqual(
            { walk, asked, right, done },
            { walk: null, asked, right: asked, done: true },
            name,
          );
        }
      }
    }));

  test("a wrong answer, typed or clicked: marked, the program's vertex shown with its trace line, statement and stack; the walk goes on", () =>
    onPage(url, async (page) => {
      const orders = consoleOrders(exerciseSession('2-48213'));
      const visits = consoleVisits(exerciseSession('2-48213'));
      // Chosen at the keyboard alone: the level, the seed, Enter.
      await page.select('#practise-level', '2');
      await page.focus('#practise-seed');
      await page.keyboard.type('48213');
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => window.graphDemo.exercise()?.walk === 'depth');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'practise-vertex');
      await page.keyboard.type(String(orders.depth[0]));
      await page.keyboard.press('Enter');
      await page.keyboard.type(String(orders.depth[1] + 1));
      await page.keyboard.press('Enter');
      const feedback = await page.evaluate(() => ({
        verdict: document.querySelector('#practise-verdict').textContent,
        line: document.querySelector('#practise-line').textContent,
        reason: document.querySelector('#practise-reason').textContent,
        statement: document.querySelector('#practise-code .current')?.textContent,
        stack: document.querySelector('#practise-container').textContent,
        exercise: window.graphDemo.exercise(),
      }));
      assert.match(feedback.verdict, new RegExp(`^✗ .*${orders.depth[1] + 1}.*${orders.depth[1]}`));
      assert.equal(feedback.line, visits.depth[1]);
      // The rule that chose it, in the program's own sentence.
      const [{ steps }] = consoleActions(exerciseSession('2-48213'));
      const visit = steps.filter((step) => step.walk === 'depth' && step.kind === 'visit')[1];
      assert.equal(feedback.reason, visit.reason);
      assert.match(feedback.reason, new RegExp(`第一个未访问的是 ${orders.depth[1]}$`));
      assert.match(feedback.statement, /kVisit(Start|Neighbour)/);
      assert.equal(
        feedback.stack,
        `栈(底→顶)${visits.depth[1].split('栈: ')[1].replace(/ /g, '')}`,
      );
      assert.deepEqual([feedback.exercise.asked, feedback.exercise.right], [2, 1]);
      // The next question is the program's next visit: a click on that vertex is right.
      await drawn(page);
      await page.evaluate((vertex) => {
        const nodes = [...document.querySelectorAll('#picture g.node')];
        const node = nodes.find((g) => g.querySelector('title').textContent === String(vertex));
        node.querySelector('ellipse').dispatchEvent(new MouseEvent('click', { bubbles: true }));
      }, orders.depth[2]);
      const next = await hook(page, 'exercise');
      assert.deepEqual([next.asked, next.right], [3, 2]);
      assert.match(await page.$eval('#practise-verdict', (e) => e.textContent), /^✓/);
    }));

  test('nothing gives the answers away while the exercise runs; 放弃 shows everything', () =>
    onPage(url, async (page) => {
      const orders = consoleOrders(exerciseSession('3-7'));
      await hook(page, 'practise', { level: 3, seed: 7, mode: 'whole' });
      await drawn(page);
      // The program has written its orders, and the console (which draws a moment later) shows
      // what it had before them.
      await page.waitForFunction(
        (heading) => window.graphDemo.stdout().includes(heading),
        {},
        BREADTH,
      );
      await page.waitForFunction(() =>
        document.querySelector('.xterm-rows').innerText.includes('12→7'),
      );
      await page.evaluate(
        () => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 100))),
      );
      const during = await seen(page);
      for (const [what, text] of Object.entries({ page: during.page, console: during.console })) {
        assert.ok(
          !text.includes(DEPTH.trim()) && !text.includes(BREADTH.trim()),
          `${what}: a heading`,
        );
        assert.ok(!holds(text, orders.depth), `${what}: the depth-first order`);
        assert.ok(!holds(text, orders.breadth), `${what}: the breadth-first order`);
      }
      assert.doesNotMatch(during.picture, /深度\d|广度\d/, 'the places in the orders');
      assert.equal(
        await page.$$eval('#picture g.edge path[stroke-width]', (paths) => paths.length),
        0,
        'no arc drawn bold',
      );
      assert.equal(during.steps, false, 'the step panel');
      assert.equal(await hook(page, 'type', '1\n'), undefined);
      await page.click('#practise-give-up');
      await page.waitForFunction(
        (heading) => document.querySelector('.xterm-rows').innerText.includes(heading),
        {},
        BREADTH.trim(),
      );
      await page.waitForFunction(() =>
        /深度\d/.test(document.querySelector('#picture svg').textContent),
      );
      const shown = await seen(page);
      assert.ok(holds(shown.console, orders.depth) && holds(shown.console, orders.breadth));
      assert.equal(shown.steps, true);
      assert.deepEqual((await hook(page, 'exercise')).done, true);
      // The console takes keys again, and the menu was held back whole.
      assert.equal((await hook(page, 'stdout')).match(/0\.退出程序/g).length, 2);
    }));

  test('at the end: the score per walk, the steps missed with their steps, 再来一题 at the keyboard', () =>
    onPage(url, async (page) => {
      const session = exerciseSession('1-5');
      const orders = consoleOrders(session);
      await hook(page, 'practise', { level: 1, seed: 5, mode: 'whole' });
      const depth = [...orders.depth].reverse();
      const at = orders.depth.findIndex((vertex, i) => vertex !== depth[i]);
      const result = await hook(page, 'answer', { depth, breadth: orders.breadth });
      assert.deepEqual(result, { right: false, expected: orders });
      const end = await page.evaluate(() => ({
        score: document.querySelector('#practise-score').textContent,
        missed: [...document.querySelectorAll('#practise-missed .missed-step')].map(
          (item) => item.title,
        ),
        focus: document.activeElement.id,
      }));
      assert.match(end.score, /深度优先: 答对 0 题，共 1 题；广度优先: 答对 1 题，共 1 题/);
      assert.equal(end.missed.length, 1);
      assert.match(
        end.missed[0],
        new RegExp(`深度优先第 ${at + 1} 个: 你答 ${depth[at]}，程序访问的是 ${orders.depth[at]}`),
      );
      // 看这一步 shows the program's step in the step panel.
      await page.click('#practise-missed button');
      assert.equal(
        await page.$eval('#step-line', (e) => e.textContent),
        consoleVisits(session).depth[at],
      );
      assert.equal(end.focus, 'practise-again');
      await page.focus('#practise-again');
      await page.keyboard.press('Enter');
      await page.waitForFunction(
        () =>
          window.graphDemo.exercise()?.seed !== 5 && window.graphDemo.exercise()?.done === false,
      );
      const again = await hook(page, 'exercise');
      assert.deepEqual([again.level, again.mode, again.asked], [1, 'whole', 0]);
      await page.waitForFunction(() => window.graphDemo.steps().length > 0);
      assert.equal(again.input, exerciseInput(`1-${again.seed}`));
    }));

  test('every start of an exercise puts the focus in its answer field', () =>
    onPage(`${url}#practise=1-5`, async (page) => {
      // Once the new exercise asks its first question, and the page has settled.
      const focusAfter = async (what) => {
        await page.waitForFunction(() => window.graphDemo.exercise()?.done === false);
        await page
          .waitForFunction(() =>
            ['practise-vertex', 'practise-depth'].includes(document.activeElement?.id),
          )
          .catch(() => {});
        return [what, await page.evaluate(() => document.activeElement?.id)];
      };
      assert.deepEqual(await focusAfter('link'), ['link', 'practise-vertex']);
      await page.click('#practise-give-up');
      await page.select('#practise-mode', 'whole');
      await page.click('#practise-start');
      assert.deepEqual(await focusAfter('开始练习 after 放弃'), [
        '开始练习 after 放弃',
        'practise-depth',
      ]);
      await page.click('#practise-give-up');
      await page.click('#practise-again');
      assert.deepEqual(await focusAfter('再来一题'), ['再来一题', 'practise-depth']);
    }));

  test('a wrong answer: the explanation, its statement and 放弃 in view at a laptop and a projector; on a phone a wrong tap leaves the page where it is', async () => {
    const inView = (page) =>
      page.evaluate(() => {
        const panel = document.querySelector('#practise').getBoundingClientRect();
        const shown = (selector) => {
          const part = document.querySelector(selector).getBoundingClientRect();
          return (
            part.height > 0 &&
            part.top >= Math.max(0, panel.top) - 1 &&
            part.bottom <= Math.min(innerHeight, panel.bottom) + 1
          );
        };
        return ['#practise-reason', '#practise-code .current', '#practise-give-up'].filter(
          (selector) => !shown(selector),
        );
      });
    for (const [width, height] of [
      [1366, 768],
      [1280, 720],
    ]) {
      await withPage(url, { width, height }, async (page) => {
        await hook(page, 'practise', { level: 2, seed: 48213 });
        for (const wrong of ['99', '98']) {
          await page.focus('#practise-vertex');
          await page.keyboard.type(wrong);
          await page.keyboard.press('Enter');
          assert.deepEqual(await inView(page), [], `${width} x ${height}, ${wrong}`);
        }
      });
    }
    await withPage(url, { width: 360, height: 740 }, async (page) => {
      await hook(page, 'practise', { level: 2, seed: 48213 });
      await drawn(page);
      const orders = consoleOrders(exerciseSession('2-48213'));
      const wrong = orders.depth.find((vertex) => vertex !== orders.depth[0]);
      const node = await page.evaluateHandle(
        (vertex) =>
          [...document.querySelectorAll('#picture g.node')].find(
            (g) => g.querySelector('title').textContent === String(vertex),
          ),
        wrong,
      );
      await node.evaluate((g) => g.scrollIntoView({ block: 'center' }));
      const before = await page.evaluate(() => scrollY);
      await node.tap();
      await page.waitForFunction(() => window.graphDemo.exercise().asked === 1);
      await new Promise((done) => setTimeout(done, 200));
      assert.equal(await page.evaluate(() => scrollY), before, 'the page stays');
      assert.equal((await hook(page, 'exercise')).right, 0);
    });
  });

  test('整体 explains its first difference at once; an order only too long or too short leaves it to the other walk', () =>
    onPage(url, async (page) => {
      const session = exerciseSession('1-5');
      const orders = consoleOrders(session);
      const visits = consoleVisits(session);
      const last = orders.breadth.length - 1;
      const breadth = [...orders.breadth];
      [breadth[last - 1], breadth[last]] = [breadth[last], breadth[last - 1]];
      const cases = [
        ['a depth-first vertex wrong', { depth: [...orders.depth].reverse(), breadth }, 'depth'],
        ['the depth-first order too long', { depth: [...orders.depth, 1], breadth }, 'breadth'],
        [
          'the depth-first order too short',
          { depth: orders.depth.slice(0, -1), breadth },
          'breadth',
        ],
      ];
      for (const [name, answer, explained] of cases) {
        await hook(page, 'practise', { level: 1, seed: 5, mode: 'whole' });
        await hook(page, 'answer', answer);
        const shown = await page.evaluate(() => ({
          feedback: !document.querySelector('#practise-feedback').hidden,
          why: !document.querySelector('#practise-why').hidden,
          line: document.querySelector('#practise-line').textContent,
          verdict: document.querySelector('#practise-verdict').textContent,
        }));
        assert.ok(shown.feedback && shown.why, `${name}: explained`);
        const at =
          explained === 'depth'
            ? orders.depth.findIndex((vertex, i) => vertex !== answer.depth[i])
            : last - 1;
        assert.equal(shown.line, visits[explained][at], name);
        if (answer.depth.length !== orders.depth.length) {
          assert.match(shown.verdict, new RegExp(`你写了 ${answer.depth.length} 个顶点`), name);
        }
      }
    }));

  test('我最近的有向图 is the latest key-2 digraph, whatever came after it', () =>
    onPage(url, async (page) => {
      await hook(page, 'type', '2\n4 4\n1 2\n1 3\n2 4\n3 4\n');
      await page.waitForFunction(() => window.graphDemo.steps().length > 0);
      await hook(page, 'type', '1\n2 1\n1 2 5\n');
      await page.waitForFunction(() => window.graphDemo.picture()?.startsWith('graph'));
      assert.equal((await hook(page, 'steps')).length, 0);
      await hook(page, 'practise', {});
      const exercise = await hook(page, 'exercise');
      assert.deepEqual([exercise.level, exercise.asked], [null, 0]);
      assert.equal(exercise.input, '4 4\n1 2\n1 3\n2 4\n3 4\n');
    }));

  test('practise() takes only the numbers of an id the page would take, as numbers', () =>
    onPage(url, async (page) => {
      const refused = [
        { level: 4, seed: 1 },
        { level: 2, seed: -1 },
        { level: 2, seed: 2 ** 32 },
        { level: 2, seed: 1.5 },
        { level: 2, seed: '5' },
        { level: '2', seed: 5 },
        { level: null, seed: 5 },
      ];
      for (const args of refused) {
        const error = await page.evaluate(
          (a) =>
            window.graphDemo.practise(a).then(
              () => null,
              (e) => e.name,
            ),
          args,
        );
        assert.equal(error, 'TypeError', JSON.stringify(args));
      }
      await hook(page, 'practise', { level: 2, seed: 2 ** 32 - 1 });
      assert.equal((await hook(page, 'exercise')).seed, 2 ** 32 - 1);
    }));

  test('开始练习 asks before it throws away a half-typed dialogue: Esc keeps it, 确定 starts', () =>
    onPage(url, async (page) => {
      await hook(page, 'type', '2\n4 4\n1 2\n');
      await page.waitForFunction(() => window.graphDemo.input().endsWith('1 2\n'));
      const stdout = await hook(page, 'stdout');
      await page.click('#practise-start');
      await page.waitForFunction(() => document.querySelector('#example-ask').open);
      assert.match(await page.$eval('#example-ask-text', (e) => e.textContent), /练习.*中断/);
      await page.keyboard.press('Escape');
      assert.equal(await page.$eval('#example-ask', (e) => e.open), false);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'practise-start');
      assert.equal(await hook(page, 'exercise'), null);
      assert.equal(await hook(page, 'stdout'), stdout);
      await page.click('#practise-start');
      await page.waitForFunction(() => document.querySelector('#example-ask').open);
      await page.click('#example-confirm');
      await page.waitForFunction(() => window.graphDemo.exercise()?.walk === 'depth');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'practise-vertex');
    }));

  test('a link starts its exercise in step mode, and is the link the page hands out', () =>
    onPage(`${url}#practise=2-48213`, async (page) => {
      await page.waitForFunction(() => window.graphDemo.exercise()?.walk === 'depth');
      const exercise = await hook(page, 'exercise');
      assert.deepEqual([exercise.level, exercise.seed, exercise.mode], [2, 48213, 'step']);
      assert.equal(exercise.input, exerciseInput('2-48213'));
      // From a file, the fragment alone: it works after any copy of the page.
      assert.equal(await page.$eval('#practise-url', (e) => e.value), '#practise=2-48213');
    }));

  test('bad links are refused with a message and start nothing', () =>
    onPage(`${url}#practise=4-1`, async (page) => {
      const fragments = [
        '#practise=4-1',
        '#practise=',
        '#practise',
        '#practise=1-4294967296',
        '#practise=2-48213&mode=all',
        '#practise=%3Cimg%20src%3Dx%20onerror%3Dalert(1)%3E',
        `#practise=1-${'9'.repeat(5000)}`,
        '#practise=1-%E0%A4%A',
      ];
      for (const [index, fragment] of fragments.entries()) {
        if (index > 0) {
          await page.evaluate((f) => {
            document.querySelector('#practise-message').hidden = true;
            location.hash = f;
          }, fragment);
        }
        const message = await page.waitForFunction(() => {
          const line = document.querySelector('#practise-message');
          return !line.hidden && line.textContent;
        });
        assert.match(await message.jsonValue(), /无效，没有出题/, fragment);
        assert.ok((await message.jsonValue()).length < 200, `${fragment}: a short message`);
      }
      assert.equal(await hook(page, 'exercise'), null);
      assert.equal(await page.$$eval('#practise img, #practise-message *', (e) => e.length), 0);
    }));
});

describe('every message where the student looks', () => {
  // The parts that must be in view after an answer, each inside the window and inside the 练习
  // panel's visible box: the answer field (once the exercise has ended, the score), the message,
  // the verdict and the rule's sentence, those of them shown.
  const outOfView = (page) =>
    page.evaluate(() => {
      const panel = document.querySelector('#practise').getBoundingClientRect();
      const height = window.visualViewport?.height ?? innerHeight;
      const top = Math.max(0, panel.top);
      const bottom = Math.min(height, panel.bottom);
      const done = window.graphDemo.exercise().done;
      const parts = [
        done ? '#practise-score-row' : '#practise-vertex, #practise-depth',
        '#practise-message',
        '#practise-verdict',
        '#practise-reason',
      ];
      return parts.filter((selector) => {
        const part = document.querySelector(selector);
        if (part.getClientRects().length === 0 || part.closest('[hidden]')) return false;
        const box = part.getBoundingClientRect();
        return box.height === 0 || box.top < top - 1 || box.bottom > bottom + 1;
      });
    });
  const screens = [
    ['a laptop', 1366, 768, false],
    ['a projector', 1280, 720, false],
    ['a phone', 360, 740, false],
    ['a phone with its keyboard up', 360, 400, false],
    ['全屏', 1280, 720, true],
  ];
  for (const [name, width, height, full] of screens) {
    test(`${name}, ${width} x ${height}: after each kind of answer, the message, verdict and sentence in view with the field`, () =>
      withPage(url, { width, height }, async (page) => {
        const orders = consoleOrders(exerciseSession('2-48213'));
        if (full) await page.click('#full-screen');
        // Each answer typed in 逐步: [what, typed], in turn on one exercise.
        await hook(page, 'practise', { level: 2, seed: 48213 });
        const answers = [
          ['right', String(orders.depth[0])],
          ['wrong', String(orders.depth[1] === 9 ? 8 : 9)],
          ['junk', 'abc'],
          ['full-width digits', '３'],
          ['several numbers', `${orders.depth[2]} 2 1`],
          ['wrong again', '99'],
        ];
        for (const [what, typed] of answers) {
          await page.focus('#practise-vertex');
          await page.keyboard.type(typed);
          await page.keyboard.press('Enter');
          await settle(page);
          assert.deepEqual(await outOfView(page), [], `${name}, 逐步: ${what}`);
        }
        // 整体: a line refused, then both orders handed in with a mistake: the end, its score and
        // the explanation under 程序的这一步.
        await hook(page, 'practise', { level: 2, seed: 48213, mode: 'whole' });
        await page.focus('#practise-depth');
        await page.keyboard.type('１ ３');
        await page.keyboard.press('Enter');
        await settle(page);
        assert.deepEqual(await outOfView(page), [], `${name}, 整体: a line refused`);
        assert.match(
          await page.$eval('#practise-message', (e) => e.textContent),
          /「１」是全角数字/,
        );
        await page.$eval(
          '#practise-depth',
          (input, order) => (input.value = order),
          [...orders.depth].reverse().join(' '),
        );
        await page.$eval(
          '#practise-breadth',
          (input, order) => (input.value = order),
          orders.breadth.join(' '),
        );
        await page.focus('#practise-depth');
        await page.keyboard.press('Enter');
        await settle(page);
        assert.equal((await hook(page, 'exercise')).done, true);
        assert.deepEqual(await outOfView(page), [], `${name}, 整体: the end`);
      }));
  }
});

describe('练习 改图: predicting a change', () => {
  // The console program's --practise=change on exercise `id`, answered with `answer`: the change
  // it says, the changed input, and what it prints after the answer (the right order, a wrong
  // answer's step and sentence).
  const consoleChange = (id, answer) => {
    const result = spawnSync(program, ['--practise=change', '--exercise', id], {
      input: `${answer}\n0\n`,
      env: { LC_ALL: 'C.UTF-8' },
      encoding: 'utf8',
    });
    const [, said, changed] = /\n(改一改: [^\n]*)\n((?:\d+ \d+\n)+)/.exec(result.stdout);
    const right = /正确的序列:\t([^\n]*)\n/.exec(result.stdout);
    const step = /程序的这一步：([^\n]*)\n([^\n]*)\n/.exec(result.stdout);
    return {
      said,
      changed,
      order: right ? numbers(right[1]) : numbers(answer),
      line: step?.[1] ?? null,
      reason: step?.[2] ?? null,
    };
  };

  test('the same question as --practise=change at the terminal, typed as two key-2 actions, graded as there', () =>
    onPage(`${url}#practise=2-48213&mode=change`, async (page) => {
      await page.waitForFunction(() => window.graphDemo.exercise()?.mode === 'change');
      await page.waitForFunction(
        () => document.querySelector('#practise-change').textContent !== '',
      );
      const terminal = consoleChange('2-48213', '1');
      const exercise = await hook(page, 'exercise');
      assert.equal(exercise.input, exerciseInput('2-48213'), 'the exercise as it always was');
      assert.ok(
        (await page.$eval('#practise-change', (e) => e.textContent)).startsWith(
          terminal.said.replace(/:$/, ''),
        ),
        'the change in the program’s words',
      );
      assert.equal(await hook(page, 'input'), `2\n${exercise.input}2\n${terminal.changed}`);
      // While it asks: the first action's orders shown, the second's held back.
      const during = await seen(page);
      assert.equal(during.steps, false);
      assert.equal((await hook(page, 'stdout')).split(DEPTH).length, 3);
      // A wrong answer: the program's step and sentence, as the terminal shows them.
      const wrong = [...terminal.order].reverse();
      const result = await hook(page, 'answer', { depth: wrong });
      assert.deepEqual(result, { right: false, expected: { depth: terminal.order } });
      const atTerminal = consoleChange('2-48213', wrong.join(' '));
      assert.equal(await page.$eval('#practise-line', (e) => e.textContent), atTerminal.line);
      assert.equal(await page.$eval('#practise-reason', (e) => e.textContent), atTerminal.reason);
      assert.match(await page.$eval('#practise-score', (e) => e.textContent), /答对 0 题，共 1 题/);
      // The link hands it out again, in its mode.
      assert.equal(
        await page.$eval('#practise-url', (e) => e.value),
        '#practise=2-48213&mode=change',
      );
    }));

  test("the program's new order is right, on an exercise and on the student's own digraph", () =>
    onPage(url, async (page) => {
      const terminal = consoleChange('1-1', '1');
      await hook(page, 'practise', { level: 1, seed: 1, mode: 'change' });
      assert.deepEqual(await hook(page, 'answer', { depth: terminal.order }), {
        right: true,
        expected: { depth: terminal.order },
      });
      // The student's own digraph: changed as the console program changes it typed at key 2.
      await hook(page, 'type', '2\n4 4\n1 2\n1 3\n2 4\n3 4\n');
      await page.waitForFunction(() => window.graphDemo.steps().length > 0);
      await hook(page, 'practise', { mode: 'change' });
      const own = spawnSync(program, ['--practise=change'], {
        input: '2\n4 4\n1 2\n1 3\n2 4\n3 4\n\n',
        env: { LC_ALL: 'C.UTF-8' },
        encoding: 'utf8',
      }).stdout;
      const said = /\n(改一改: [^\n]*)\n/.exec(own)[1];
      assert.ok(
        (await page.$eval('#practise-change', (e) => e.textContent)).startsWith(
          said.replace(/:$/, ''),
        ),
      );
      // The change swaps 1 2 and 1 3: 1's list becomes 2 3, depth first 1 2 4 3 (by hand).
      assert.deepEqual(await hook(page, 'answer', { depth: [1, 2, 4, 3] }), {
        right: true,
        expected: { depth: [1, 2, 4, 3] },
      });
    }));
});

// The page as its users meet it, in headless Chromium: by keyboard alone, on a phone, at a
// laptop, at a projector, in a dark scheme and with reduced motion. Every page a test opens must,
// by the time it is closed, have asked for nothing outside itself and reported no error.
//
//   GRAPH_DEMO_PAGE=dist/graph-demo-<version>.html node --test web/test/screens.test.mjs
//   (scripts/test-web builds the page and runs this)
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { browserForFile, exampleActions, examples, hook, pageUrl } from './harness.mjs';

// A digraph of `vertices` vertices and `arcs` arcs, the same every time (a linear
// congruential generator), as one key-2 action.
function denseDigraph(vertices, arcs) {
  let seed = 7;
  const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
  let text = `2\n${vertices} ${arcs}\n`;
  for (let i = 0; i < arcs; i += 1) {
    text += `${1 + Math.floor(next() * vertices)} ${1 + Math.floor(next() * vertices)}\n`;
  }
  return text;
}

const { withPage } = browserForFile();

// Opens a page of its own for `use`, `width` x `height`, with the media features `media`
// ({ 'prefers-color-scheme': 'dark' }, ...) emulated; once used, the page must have asked for
// nothing outside itself and reported no error.
const onPage = (screen, use) => withPage(pageUrl, screen, use);

// Types `text` in and waits until picture `number` is drawn and, for a digraph, its steps are
// there.
async function typeGraph(page, text, number = 1) {
  await page.evaluate((typed) => window.graphDemo.type(typed), text);
  await page.waitForFunction(
    (n) =>
      document.querySelector('#picture svg')?.getAttribute('aria-label')?.includes(`第 ${n} 个图`),
    { timeout: 20000 },
    number,
  );
}

const settle = () => new Promise((done) => setTimeout(done, 200));

// The width of the focused element's outline in pixels, 0 when it has none.
const ring = (page) =>
  page.evaluate(() => {
    const style = getComputedStyle(document.activeElement);
    return style.outlineStyle === 'none' ? 0 : parseFloat(style.outlineWidth);
  });

// The focused element, named by its id (the console's input is 'console').
const focused = (page) =>
  page.evaluate(() => {
    const element = document.activeElement;
    if (element?.closest('#console')) return 'console';
    return element && element !== document.body ? element.id || element.tagName : null;
  });

describe('the picture', () => {
  test('at a projector, 1280 x 720: a 20-vertex, 60-arc picture full screen has labels 12 px tall', () =>
    onPage({ width: 1280, height: 720 }, async (page) => {
      await typeGraph(page, denseDigraph(20, 60));
      await page.click('#full-screen');
      await settle();
      const shown = await page.evaluate(() => {
        const frame = document.querySelector('#picture').getBoundingClientRect();
        const steps = document.querySelector('#steps').getBoundingClientRect();
        const heights = [...document.querySelectorAll('#picture svg g.node text')].map(
          (text) => text.getBoundingClientRect().height,
        );
        return {
          frame: [frame.width, frame.height],
          stepsInView:
            steps.width > 0 &&
            steps.right <= window.innerWidth &&
            steps.bottom <= window.innerHeight,
          smallest: Math.min(...heights),
          arcs: document.querySelectorAll('#picture svg g.edge').length,
        };
      });
      assert.equal(shown.arcs, 60);
      assert.ok(shown.stepsInView, 'the steps are on the screen too');
      assert.ok(shown.smallest >= 12, `the smallest label is ${shown.smallest} px tall`);
      // Esc, or the button again, brings the page back.
      await page.keyboard.press('Escape');
      assert.equal(await page.$eval('#stage', (e) => e.classList.contains('full')), false);
    }));

  test('zoom and move: wheel, drag, keys, buttons; 适合 fits again; A+ enlarges the text', () =>
    onPage({ width: 1366, height: 768 }, async (page) => {
      await typeGraph(page, exampleActions('digraph.txt'));
      // Pixels per unit of the drawing, from its view box and its frame.
      const scale = () =>
        page.$eval('#picture svg', (svg) => svg.clientWidth / svg.viewBox.baseVal.width);
      const origin = () => page.$eval('#picture svg', (svg) => svg.viewBox.baseVal.x);
      const fitted = await scale();
      const frame = await page.$eval('#picture', (e) => {
        const r = e.getBoundingClientRect();
        return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
      });
      await page.mouse.move(frame.x, frame.y);
      await page.mouse.wheel({ deltaY: -300 });
      assert.ok((await scale()) > fitted * 1.5, 'the wheel zooms in');
      const start = await origin();
      await page.mouse.down();
      await page.mouse.move(frame.x + 50, frame.y, { steps: 5 });
      await page.mouse.up();
      assert.ok((await origin()) < start, 'a drag to the right moves the drawing right');
      await page.click('#zoom-fit');
      assert.ok(Math.abs((await scale()) - fitted) < 1e-6, '适合 fits again');
      await page.focus('#picture');
      await page.keyboard.press('-');
      assert.ok((await scale()) < fitted, 'the key - zooms out');
      await page.keyboard.press('0');
      await page.click('#zoom-in');
      assert.ok((await scale()) > fitted, '+ zooms in');

      // A+ : the page's text, the console's and the picture's grow together.
      const sizes = () =>
        page.evaluate(() => ({
          page: parseFloat(getComputedStyle(document.documentElement).fontSize),
          console: parseFloat(getComputedStyle(document.querySelector('.xterm-rows')).fontSize),
          label: Math.min(
            ...[...document.querySelectorAll('#picture svg g.node text')].map(
              (t) => t.getBoundingClientRect().height,
            ),
          ),
        }));
      await page.click('#zoom-fit');
      const usual = await sizes();
      await page.click('#size-larger');
      await page.click('#size-larger');
      await page.waitForFunction(
        (height) =>
          Math.min(
            ...[...document.querySelectorAll('#picture svg g.node text')].map(
              (t) => t.getBoundingClientRect().height,
            ),
          ) > height,
        {},
        usual.label,
      );
      const larger = await sizes();
      assert.ok(larger.label >= usual.label * 1.1, `the labels: ${usual.label} -> ${larger.label}`);
      assert.ok(larger.page > usual.page, `the page's text: ${usual.page} -> ${larger.page}`);
      assert.ok(
        larger.console > usual.console,
        `the console: ${usual.console} -> ${larger.console}`,
      );
      // Kept for the session: a reload keeps the size.
      await page.reload();
      await page.waitForFunction(() => window.graphDemo?.stdout().includes('0.退出程序'));
      assert.equal((await sizes()).page, larger.page, 'the size after a reload');
    }));
});

// In the page: the smallest vertex number drawn, in CSS pixels (the number is a vertex's
// largest text), and the smallest vertex's narrower side.
const vertexSizes = (page) =>
  page.evaluate(() => {
    const nodes = [...document.querySelectorAll('#picture svg g.node')];
    const numbers = nodes.map((node) => {
      const sizes = [...node.querySelectorAll('text')].map((text) => ({
        text,
        points: parseFloat(text.getAttribute('font-size')),
      }));
      const { text, points } = sizes.sort((a, b) => b.points - a.points)[0];
      return text.getScreenCTM().a * points;
    });
    const sides = nodes.map((node) => {
      const { width, height } = node.getBoundingClientRect();
      return Math.min(width, height);
    });
    return { number: Math.min(...numbers), side: Math.min(...sides) };
  });

describe('vertex numbers readable at every size', () => {
  // [screen, what is drawn, full screen, the least number in pixels, the least vertex in pixels]
  const cases = [
    [{ width: 360, height: 740 }, 'exercises', false, 14, 32],
    [{ width: 1366, height: 768 }, 'dense', false, 12, 0],
    [{ width: 1280, height: 720 }, 'dense', false, 12, 0],
    [{ width: 1280, height: 720 }, 'dense', true, 18, 0],
  ];
  for (const [screen, drawn, full, least, side] of cases) {
    const name = `${screen.width} x ${screen.height}${full ? ', 全屏' : ''}: ${
      drawn === 'dense' ? 'a 20-vertex, 60-arc digraph' : 'every exercise up to level 3'
    }, numbers at least ${least} px`;
    test(name, () =>
      onPage(screen, async (page) => {
        const seen = [];
        if (drawn === 'dense') {
          await typeGraph(page, denseDigraph(20, 60));
          if (full) await page.click('#full-screen');
          await settle();
          seen.push(['dense', await vertexSizes(page)]);
        } else {
          for (const level of [1, 2, 3]) {
            for (let seed = 1; seed <= 8; seed += 1) {
              await hook(page, 'practise', { level, seed });
              await page.waitForFunction(
                () => document.querySelector('#picture svg g.node text') !== null,
              );
              await settle();
              seen.push([`${level}-${seed}`, await vertexSizes(page)]);
            }
          }
        }
        for (const [what, sizes] of seen) {
          assert.ok(sizes.number >= least, `${what}: a number of ${sizes.number} px`);
          assert.ok(sizes.side >= side, `${what}: a vertex of ${sizes.side} px`);
        }
      }),
    );
  }

  test('A+ never makes the numbers smaller, in the page and in 全屏; 适合 keeps the size chosen', () =>
    onPage({ width: 1280, height: 720 }, async (page) => {
      await typeGraph(page, denseDigraph(20, 60));
      const steps = [];
      for (const [button, full] of [
        ...Array(3).fill(['#size-larger', false]),
        ['#full-screen', true],
        ...Array(2).fill(['#stage-larger', true]),
      ]) {
        const before = await vertexSizes(page);
        await page.click(button);
        await new Promise((done) => setTimeout(done, 1300));
        const after = await vertexSizes(page);
        steps.push(`${button}: ${before.number.toFixed(1)} -> ${after.number.toFixed(1)}`);
        assert.ok(after.number > before.number, steps.join('; '));
        assert.equal(await page.$eval('#stage', (e) => e.classList.contains('full')), full);
      }
      // 适合 at the size chosen (200 %): larger than the usual size's fit there.
      const chosen = await vertexSizes(page);
      await page.click('#zoom-fit');
      const fitted = await vertexSizes(page);
      for (let i = 0; i < 5; i += 1) await page.click('#stage-smaller');
      await new Promise((done) => setTimeout(done, 1300));
      await page.click('#zoom-fit');
      const usual = await vertexSizes(page);
      assert.ok(
        fitted.number > usual.number * 1.4,
        `适合: ${chosen.number} -> ${fitted.number} px, at the usual size ${usual.number} px`,
      );
      // No panel clipped at 200 %, in 全屏 and in the page: each shows all it has, or scrolls.
      const clipped = () =>
        page.evaluate(() =>
          [...document.querySelectorAll('main section')]
            .filter((panel) => panel.offsetHeight > 0)
            .filter((panel) => {
              const { overflowY } = getComputedStyle(panel);
              return panel.scrollHeight > panel.clientHeight + 1 && !/auto|scroll/.test(overflowY);
            })
            .map((panel) => panel.className),
        );
      for (let i = 0; i < 5; i += 1) await page.click('#stage-larger');
      await settle();
      assert.equal(await page.$eval('html', (e) => e.style.fontSize), '200%');
      assert.deepEqual(await clipped(), [], '全屏');
      await page.keyboard.press('Escape');
      await settle();
      assert.deepEqual(await clipped(), [], 'the page');
    }));
});

// In the page: every arc's place in its tail's list as drawn, checked against what it must not
// meet, as sentences naming each fault: smaller than `least` pixels (its font size as the screen
// shows it, as the vertex numbers are measured), over another place or any arrowhead (the digit's
// box, as the screen shows it), or nearer another arc's line than its own (a parallel arc of the
// same tail and head apart: either reads the same).
const listPlaceFaults = (page, least) =>
  page.evaluate((smallest) => {
    const svg = document.querySelector('#picture svg');
    const edges = [...svg.querySelectorAll('g.edge')];
    const title = (arc) => edges[arc].querySelector('title').textContent;
    const meets = (a, b) =>
      Math.min(a.right, b.right) - Math.max(a.left, b.left) > 0.5 &&
      Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 0.5;
    const labels = edges
      .map((edge, arc) => ({ arc, text: edge.querySelector('text.list-order') }))
      .filter(({ text }) => text !== null)
      .map(({ arc, text }) => {
        const box = text.getBoundingClientRect();
        const pixels = text.getScreenCTM().a * parseFloat(text.getAttribute('font-size'));
        const middle = (box.top + box.bottom) / 2;
        const half = (pixels * 0.72) / 2;
        return {
          arc,
          pixels,
          box: {
            left: box.left + 1,
            right: box.right - 1,
            top: middle - half,
            bottom: middle + half,
          },
        };
      });
    const arrowheads = edges.flatMap((edge) =>
      [...edge.querySelectorAll('polygon')].map((polygon) => polygon.getBoundingClientRect()),
    );
    // Each arc's line as points a unit apart, on the screen.
    const lines = edges.map((edge) => {
      const path = edge.querySelector('path');
      const m = path.getScreenCTM();
      const points = [];
      for (let d = 0; d <= path.getTotalLength(); d += 1) {
        const p = path.getPointAtLength(d);
        points.push([m.a * p.x + m.c * p.y + m.e, m.b * p.x + m.d * p.y + m.f]);
      }
      return points;
    });
    const faults = [];
    labels.forEach(({ arc, pixels, box }, i) => {
      const name = `${title(arc)}'s place`;
      if (pixels < smallest - 0.01) faults.push(`${name}: ${pixels.toFixed(1)} px`);
      labels.slice(i + 1).forEach((other) => {
        if (meets(box, other.box)) faults.push(`${name} over ${title(other.arc)}'s`);
      });
      if (arrowheads.some((arrowhead) => meets(box, arrowhead)))
        faults.push(`${name} at an arrowhead`);
      const x = (box.left + box.right) / 2;
      const y = (box.top + box.bottom) / 2;
      let nearest = arc;
      let distance = Infinity;
      lines.forEach((points, other) =>
        points.forEach(([px, py]) => {
          if (Math.hypot(px - x, py - y) < distance) {
            distance = Math.hypot(px - x, py - y);
            nearest = other;
          }
        }),
      );
      if (title(nearest) !== title(arc)) faults.push(`${name} nearer ${title(nearest)}`);
    });
    return faults;
  }, least);

describe("each arc's place in its tail's list, one number an arc", () => {
  // [screen, the least size in pixels]
  const cases = [
    [{ width: 360, height: 740 }, 12],
    [{ width: 1366, height: 768 }, 11],
    [{ width: 1280, height: 720 }, 11],
  ];
  for (const [screen, least] of cases) {
    test(`${screen.width} x ${screen.height}: at least ${least} px on the level-3 exercises of seeds 1-8, clear of other places and arrowheads, nearest their own arcs`, () =>
      onPage(screen, async (page) => {
        for (let seed = 1; seed <= 8; seed += 1) {
          await hook(page, 'practise', { level: 3, seed });
          await page.waitForFunction(
            () => document.querySelector('#picture svg text.list-order') !== null,
          );
          await settle();
          assert.deepEqual(await listPlaceFaults(page, least), [], `3-${seed}`);
        }
      }));
  }
});

describe('by keyboard alone', () => {
  // The page's controls in their Tab order, from the console on (those of the steps once a
  // digraph's steps are shown, at the first step; 练习's before an exercise).
  const ORDER = [
    'zoom-out',
    'zoom-fit',
    'zoom-in',
    'picture-layout',
    'list-order',
    'edit-open',
    'full-screen',
    'save-svg',
    'save-dot',
    'picture',
    'steps',
    'step-next',
    'step-last',
    'step-play',
    'step-speed',
    'step-link',
    'step-code',
    'practise-source',
    'practise-level',
    'practise-seed',
    'practise-mode',
    'practise-start',
    'examples-open',
    'help-open',
    'self-check-open',
    'size-smaller',
    'size-larger',
    'restart',
    'about-open',
  ];

  test('Tab and Shift+Tab go from the console through every control and back, with a ring', () =>
    onPage({ width: 1366, height: 768 }, async (page) => {
      await typeGraph(page, exampleActions('digraph.txt'));
      await page.focus('.xterm-helper-textarea');
      const input = await page.evaluate(() => window.graphDemo.stdout().length);
      const forwards = [];
      for (let i = 0; i < 40 && forwards.at(-1) !== 'console'; i += 1) {
        await page.keyboard.press('Tab');
        const now = await focused(page);
        if (now !== null) forwards.push(now);
        if (now !== null && now !== 'console') {
          // The focused control shows it: an outline of at least 2 px.
          const width = await ring(page);
          assert.ok(width >= 2, `${now} has a focus ring of ${width} px`);
        }
      }
      assert.deepEqual(forwards, [...ORDER, 'console']);
      const backwards = [];
      for (let i = 0; i < 40 && backwards.at(-1) !== 'console'; i += 1) {
        await page.keyboard.down('Shift');
        await page.keyboard.press('Tab');
        await page.keyboard.up('Shift');
        const now = await focused(page);
        if (now !== null) backwards.push(now);
      }
      assert.deepEqual(backwards, [...ORDER].reverse().concat('console'));
      // The console's own ring is its panel's, and the Tabs never reached the program.
      assert.ok(
        await page.$eval('.console-panel', (e) => getComputedStyle(e).outlineStyle !== 'none'),
      );
      assert.equal(await page.evaluate(() => window.graphDemo.stdout().length), input);
      assert.match(await page.$eval('#console-hint', (e) => e.textContent), /Tab.*Ctrl\+I/);
    }));

  test('示例 is a menu: arrows, Enter, Esc; the example stays at the menu for the next try', () =>
    onPage({ width: 1366, height: 768 }, async (page) => {
      const items = await page.$$eval('#examples [role=menuitem]', (all) =>
        all.map((item) => item.textContent),
      );
      assert.equal(items.length, examples.length);
      for (const title of items) {
        assert.match(title, /[\u4e00-\u9fff]/, `${title} is named in Chinese`);
        assert.doesNotMatch(title, /\.txt/);
      }
      const open = () => page.$eval('#examples', (e) => !e.hidden);
      // The item with the focus, and the width of its focus ring.
      const current = async () => [
        await page.evaluate(() => document.activeElement.textContent),
        await ring(page),
      ];
      await page.focus('#examples-open');
      await page.keyboard.press('Enter');
      assert.equal(await open(), true);
      assert.deepEqual(await current(), [items[0], 3]);
      await page.keyboard.press('ArrowUp');
      assert.deepEqual(await current(), [items.at(-1), 3]);
      await page.keyboard.press('ArrowDown');
      await page.keyboard.press('ArrowDown');
      assert.deepEqual(await current(), [items[1], 3]);
      await page.keyboard.press('Escape');
      assert.equal(await open(), false);
      assert.equal(await focused(page), 'examples-open');
      assert.equal(
        await page.$eval('#examples-open', (e) => e.getAttribute('aria-expanded')),
        'false',
      );

      // ↓ opens it too; Enter chooses the item: it is typed in, and the program waits at its
      // menu, the console with the focus.
      await page.keyboard.press('ArrowDown');
      await page.keyboard.press('ArrowDown');
      await page.keyboard.press('Enter');
      assert.equal(await open(), false);
      await page.waitForFunction(() => window.graphDemo.steps().length > 0, { timeout: 20000 });
      await page.waitForFunction(() => window.graphDemo.stdout().endsWith('=\n'));
      await settle();
      assert.equal(await page.evaluate(() => window.graphDemo.status()), null, 'still running');
      assert.equal(await focused(page), 'console');
    }));

  test('End, Home and the arrows keep the focus in the step panel, on a button they disable too', () =>
    onPage({ width: 1366, height: 768 }, async (page) => {
      await typeGraph(page, exampleActions('digraph.txt'));
      await page.focus('#step-next');
      const inSteps = () =>
        page.evaluate(() => document.querySelector('#steps').contains(document.activeElement));
      for (const key of ['End', 'ArrowLeft', 'Home', 'ArrowRight', 'End', 'Home']) {
        const before = await hook(page, 'step');
        await page.keyboard.press(key);
        assert.ok(await inSteps(), `after ${key}`);
        assert.notEqual(await hook(page, 'step'), before, `${key} stepped`);
      }
    }));

  test('Space and Enter on a focused step button do what it says; the steps are announced', () =>
    onPage({ width: 1366, height: 768 }, async (page) => {
      await typeGraph(page, exampleActions('digraph.txt'));
      const announced = () => page.$eval('#step-announce', (e) => e.textContent);
      assert.equal(
        await page.$eval('#step-announce', (e) => e.getAttribute('aria-live')),
        'polite',
      );
      assert.match(await announced(), /深度优先 第 1 步，共 12 步：访问 1/);
      await page.focus('#step-next');
      await page.keyboard.press('Space');
      await page.keyboard.press('Enter');
      assert.equal(await page.evaluate(() => window.graphDemo.step()), 2);
      assert.equal(await page.$eval('#step-play', (e) => e.textContent), '播放', 'not playing');
      assert.match(await announced(), /第 3 步.*访问 3/);
      await page.focus('#step-play');
      await page.keyboard.press('Space');
      assert.equal(await page.$eval('#step-play', (e) => e.textContent), '暂停');
      await page.keyboard.press('Enter');
      assert.equal(await page.$eval('#step-play', (e) => e.textContent), '播放');
      // The end of the program is announced too.
      assert.equal(await page.$eval('#ended', (e) => e.getAttribute('role')), 'status');
      await page.evaluate(() => window.graphDemo.type('0\n'));
      await page.waitForFunction(() =>
        document.querySelector('#ended').textContent.startsWith('程序已结束。'),
      );
    }));
});

describe('示例 and what the student has under way', () => {
  // Chooses the example of examples/`name` from the menu.
  async function chooseExample(page, name) {
    await page.click('#examples-open');
    await page.click(`#examples [title="examples/${name}"]`);
  }
  // Waits until the example typed in has been taken in whole, the program back at its menu.
  const menuAgain = (page, input) =>
    page.waitForFunction(
      (text) =>
        window.graphDemo.input().endsWith(text) && window.graphDemo.stdout().endsWith('=\n'),
      { timeout: 20000 },
      input,
    );
  const asking = (page) => page.$eval('#example-ask', (e) => e.open);
  const run = (page) =>
    page.evaluate(() => ({
      input: window.graphDemo.input(),
      stdout: window.graphDemo.stdout(),
      exercise: window.graphDemo.exercise()?.done ?? null,
    }));

  test('at the menu with nothing typed, the example goes on in the same run', () =>
    onPage({ width: 1366, height: 768 }, async (page) => {
      const before = exampleActions('network.txt');
      await typeGraph(page, before);
      await page.evaluate(() => window.graphDemo.idle());
      const earlier = await page.evaluate(() => window.graphDemo.stdout());
      await chooseExample(page, 'digraph.txt');
      assert.equal(await asking(page), false, 'nothing to ask');
      await menuAgain(page, exampleActions('digraph.txt'));
      const now = await run(page);
      assert.equal(now.input, before + exampleActions('digraph.txt'));
      assert.ok(now.stdout.startsWith(earlier), 'the earlier output stays');
      assert.equal(await focused(page), 'console');
    }));

  // What the student has under way, made on a fresh page; choosing an example then asks first.
  const underWay = [
    ['a half-typed line', (page) => hook(page, 'type', '2')],
    ['an action waiting for its numbers', (page) => hook(page, 'type', '2\n')],
    ['an exercise', (page) => hook(page, 'practise', { level: 1, seed: 7 })],
  ];
  for (const [name, make] of underWay) {
    test(`${name}: it asks first, and Esc keeps everything`, () =>
      onPage({ width: 1366, height: 768 }, async (page) => {
        await make(page);
        await page.evaluate(() => window.graphDemo.idle());
        await settle();
        const before = await run(page);
        await chooseExample(page, 'digraph.txt');
        assert.equal(await asking(page), true);
        assert.equal(await focused(page), 'example-cancel');
        assert.match(await page.$eval('#example-ask-text', (e) => e.textContent), /有向图/);
        await page.keyboard.press('Escape');
        assert.equal(await asking(page), false);
        assert.equal(await focused(page), 'examples-open');
        await settle();
        assert.deepEqual(await run(page), before, 'the run as it was');
      }));
  }

  test('确定 starts a fresh run with the example; a half-typed line is kept until then', () =>
    onPage({ width: 1366, height: 768 }, async (page) => {
      await hook(page, 'type', '1\n3 ');
      await chooseExample(page, 'digraph.txt');
      await page.click('#example-cancel');
      assert.equal(await asking(page), false);
      // The line typed before goes on where it stood.
      await hook(page, 'type', '2\n');
      await page.waitForFunction(() => window.graphDemo.input().endsWith('1\n3 2\n'));
      await chooseExample(page, 'digraph.txt');
      await page.keyboard.press('Tab');
      assert.equal(await focused(page), 'example-confirm');
      await page.keyboard.press('Enter');
      await menuAgain(page, exampleActions('digraph.txt'));
      const now = await run(page);
      assert.equal(now.input, exampleActions('digraph.txt'), 'a fresh run, the example alone');
      assert.doesNotMatch(now.stdout, /无向网:/);
      assert.equal(await focused(page), 'console');
    }));
});

describe('every screen', () => {
  // The highlighted statement lies wholly inside the code's panel, at every step.
  async function statementsOutOfView(page) {
    return page.evaluate(() => {
      const missed = [];
      const next = document.querySelector('#step-next');
      for (;;) {
        const listing = document.querySelector('#step-code').getBoundingClientRect();
        const line = document
          .querySelector('#step-code .code-line.current')
          .getBoundingClientRect();
        if (line.top < listing.top - 0.5 || line.bottom > listing.bottom + 0.5) {
          missed.push(window.graphDemo.step() + 1);
        }
        if (next.disabled) return missed;
        next.click();
      }
    });
  }

  const screens = [
    ['a phone', 360, 740],
    ['a laptop', 1366, 768],
    ['a projector', 1280, 720],
    ['a large screen', 1920, 1080],
  ];
  for (const [name, width, height] of screens) {
    test(`${name}, ${width} x ${height}: every step's statement is in view, the first included`, () =>
      onPage({ width, height }, async (page) => {
        await typeGraph(page, exampleActions('repeated-arcs.txt'));
        assert.deepEqual(await statementsOutOfView(page), []);
      }));
  }

  // A 12-vertex digraph drawn tall: the chain 1 → 2 → … → 12, back from 12 to 1, and 2 → 7.
  const CHAIN = `2\n12 13\n${Array.from({ length: 11 }, (_, i) => `${i + 1} ${i + 2}\n`).join('')}12 1\n2 7\n`;

  test('1366 x 768: a tall picture readable beside the step line and buttons, after 练习 too', () =>
    onPage({ width: 1366, height: 768 }, async (page) => {
      await typeGraph(page, CHAIN);
      const seen = () =>
        page.evaluate(() => {
          const box = (selector) => document.querySelector(selector).getBoundingClientRect();
          const frame = box('#picture');
          const nodes = [...document.querySelectorAll('#picture svg g.node')];
          return {
            frame: frame.height,
            smallest: Math.min(
              ...[...document.querySelectorAll('#picture svg g.node text')].map(
                (text) => text.getBoundingClientRect().height,
              ),
            ),
            outsideFrame: nodes.filter((node) => {
              const r = node.getBoundingClientRect();
              return (
                r.left < frame.left ||
                r.right > frame.right ||
                r.top < frame.top ||
                r.bottom > frame.bottom
              );
            }).length,
            outOfWindow: [
              '#picture',
              '#step-next',
              '#step-line',
              '#step-container',
              '#step-order',
              '#step-code',
            ].filter((selector) => {
              const r = box(selector);
              return !(r.top >= 0 && r.bottom <= window.innerHeight && r.height > 0);
            }),
          };
        });
      const first = await seen();
      assert.ok(first.smallest >= 10, `the smallest label is ${first.smallest} px tall`);
      assert.deepEqual(
        [first.outsideFrame, first.outOfWindow],
        [0, []],
        'vertices outside the frame, parts out of the window',
      );
      // An exercise on it, given up: its score beside the steps takes nothing from the picture.
      await hook(page, 'practise');
      await page.click('#practise-give-up');
      await page.waitForSelector('#steps:not([hidden])');
      await settle();
      const after = await seen();
      assert.deepEqual(after.outOfWindow, []);
      assert.ok(
        after.frame >= first.frame - 1,
        `the frame: ${first.frame} -> ${after.frame} px high`,
      );
    }));

  test('360 px: no sideways scrolling anywhere, a readable console that fits, the menu inside', () =>
    onPage({ width: 360, height: 740 }, async (page) => {
      await typeGraph(page, exampleActions('network.txt') + exampleActions('digraph.txt'), 2);
      await page.click('#examples-open');
      const layout = await page.evaluate(() => {
        const wide = [];
        for (const element of document.querySelectorAll('body *')) {
          if (element.closest('svg, .xterm, dialog:not([open])') || element.matches('svg')) {
            continue;
          }
          const style = getComputedStyle(element);
          if (style.display === 'none' || style.visibility === 'hidden') continue;
          const box = element.getBoundingClientRect();
          const scrolls =
            /auto|scroll/.test(style.overflowX) && element.scrollWidth > element.clientWidth;
          if (
            box.width > 0 &&
            (box.left < -0.5 || box.right > window.innerWidth + 0.5 || scrolls)
          ) {
            wide.push(`${element.tagName}#${element.id}.${element.className}`);
          }
        }
        const panel = document.querySelector('.console-panel').getBoundingClientRect();
        const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
        const menu = document.querySelector('#examples').getBoundingClientRect();
        return {
          page: document.documentElement.scrollWidth,
          wide,
          font: parseFloat(getComputedStyle(document.querySelector('.xterm-rows')).fontSize),
          console: [screen.left >= panel.left, screen.right <= panel.right],
          menu: [menu.left, menu.right, menu.top],
        };
      });
      assert.ok(layout.page <= 360, `the page is ${layout.page} px wide`);
      assert.deepEqual(layout.wide, [], 'elements wider than the window or scrolling sideways');
      assert.ok(layout.font >= 11, `the console's font is ${layout.font} px`);
      assert.deepEqual(layout.console, [true, true], 'the console inside its panel');
      const [left, right, top] = layout.menu;
      assert.ok(left >= 0 && right <= 360 && top >= 0, `the menu at ${layout.menu}`);
      // A line longer than the console wraps on the screen, not in the program's output.
      const stdout = await page.evaluate(() => window.graphDemo.stdout());
      assert.match(stdout, /\n\t\t1\.采用邻接矩阵表示法构造无向网\n/);
      // The steps come right after the picture: scrolled to the picture, its step buttons and
      // line are on the screen with it, whatever 练习 shows.
      const steps = await page.evaluate(() => {
        document.querySelector('.picture-panel').scrollIntoView();
        const box = (selector) => document.querySelector(selector).getBoundingClientRect();
        return {
          between: box('#steps').top - box('.picture-panel').bottom,
          offScreen: ['.picture-panel', '#step-next', '#step-line'].filter((selector) => {
            const r = box(selector);
            return r.top < -0.5 || r.bottom > window.innerHeight + 0.5;
          }),
        };
      });
      assert.ok(steps.between <= 24, `${steps.between} px between the picture and the steps`);
      assert.deepEqual(steps.offScreen, [], 'off the screen with the picture');
    }));

  // The contrast of text against what is behind it, as WCAG reckons it.
  async function contrasts(page) {
    return page.evaluate(() => {
      const rgb = (colour) =>
        colour
          .match(/[\d.]+/g)
          .slice(0, 3)
          .map(Number);
      const luminance = (colour) => {
        const [r, g, b] = rgb(colour).map((c) => {
          const v = c / 255;
          return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
        });
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
      };
      const behind = (element) => {
        for (let e = element; e; e = e.parentElement) {
          const colour = getComputedStyle(e).backgroundColor;
          if (!/rgba\(.*, 0\)$/.test(colour) && colour !== 'transparent') return colour;
        }
        return 'rgb(255, 255, 255)';
      };
      const ratio = (a, b) => {
        const [l1, l2] = [luminance(a), luminance(b)].sort((x, y) => y - x);
        return (l1 + 0.05) / (l2 + 0.05);
      };
      const shown = {};
      for (const selector of [
        'body',
        '#restart',
        '#step-line',
        '#step-order',
        '.step-code-legend',
        '#picture-legend',
        '#console-hint',
      ]) {
        const element = document.querySelector(selector);
        shown[selector] = ratio(getComputedStyle(element).color, behind(element));
      }
      // The picture's lines and text against its ground.
      const ground = behind(document.querySelector('#picture'));
      shown['picture text'] = ratio(
        getComputedStyle(document.querySelector('#picture svg g.node text')).fill,
        ground,
      );
      shown['picture arc'] = ratio(
        getComputedStyle(document.querySelector('#picture svg g.edge path')).stroke,
        ground,
      );
      shown.dark = luminance(getComputedStyle(document.body).backgroundColor) < 0.05;
      return shown;
    });
  }

  for (const scheme of ['light', 'dark']) {
    test(`a ${scheme} scheme: the page's colours follow it, every text readable`, () =>
      onPage(
        { width: 1366, height: 768, media: { 'prefers-color-scheme': scheme } },
        async (page) => {
          await typeGraph(page, exampleActions('digraph.txt'));
          await page.click('#step-last');
          const { dark, ...ratios } = await contrasts(page);
          assert.equal(dark, scheme === 'dark', 'the page’s ground');
          for (const [what, ratio] of Object.entries(ratios)) {
            assert.ok(ratio >= 4.5, `${what}: contrast ${ratio.toFixed(2)}`);
          }
        },
      ));
  }

  test('reduced motion: nothing moves by itself, the steps play only when asked', () =>
    onPage(
      { width: 1366, height: 768, media: { 'prefers-reduced-motion': 'reduce' } },
      async (page) => {
        await typeGraph(page, exampleActions('digraph.txt'));
        await new Promise((done) => setTimeout(done, 1500));
        const still = await page.evaluate(() => ({
          step: window.graphDemo.step(),
          transition: getComputedStyle(document.querySelector('#picture svg g.node ellipse'))
            .transitionDuration,
          blinking: document.querySelector('.xterm-cursor-blink') !== null,
        }));
        assert.deepEqual(still, { step: 0, transition: '0s', blinking: false });
        await page.click('#step-play');
        await page.waitForFunction(() => window.graphDemo.step() > 0, { timeout: 3000 });
      },
    ));

  test('the matrix’s rule lines can be seen at a device scale of 1', () =>
    onPage({ width: 1366, height: 768 }, async (page) => {
      await typeGraph(page, exampleActions('network.txt'));
      await settle();
      const clip = await page.evaluate(() => {
        const row = [...document.querySelectorAll('.xterm-rows > div')].find((r) =>
          r.textContent.startsWith('____'),
        );
        const box = row.getBoundingClientRect();
        return { x: box.x, y: box.y, width: 200, height: box.height };
      });
      // The row as drawn, its pixels read back through a canvas on a blank page (the page's own
      // policy lets no image in).
      const png = await page.screenshot({ clip, encoding: 'base64' });
      const blank = await page.browser().newPage();
      const bright = await blank.evaluate(async (data) => {
        const image = new Image();
        image.src = `data:image/png;base64,${data}`;
        await image.decode();
        const canvas = document.createElement('canvas');
        canvas.width = image.width;
        canvas.height = image.height;
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        const { data: pixels } = context.getImageData(0, 0, image.width, image.height);
        let count = 0;
        for (let i = 0; i < pixels.length; i += 4) {
          if (pixels[i] + pixels[i + 1] + pixels[i + 2] > 300) count += 1;
        }
        return count;
      }, png);
      await blank.close();
      assert.ok(bright >= 150, `${bright} bright pixels in the rule line's row`);
    }));
});

// The web edition in headless Chromium, against the console program: for the same input the
// page's program must write the same standard output, as many lines on standard error, end with
// the same status, and draw the same pictures. Every page a test opens must, by the time it is
// closed, have asked for nothing outside itself, reported no error and broken nothing of its
// security policy.
//
//   GRAPH_DEMO_PAGE=dist/graph-demo-<version>.html GRAPH_DEMO_PROGRAM=build/test/graph-demo \
//     node --test web/test/page.test.mjs   (scripts/test-web builds both and runs this)
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import {
  browserForFile,
  exampleActions,
  examples,
  exampleText,
  pagePath,
  pageUrl,
  program,
} from './harness.mjs';
import { randomDigraph, randomSession } from './sessions.mjs';

// The console program over pipes in a UTF-8 locale: its output, errors, status and pictures.
function runConsole(input, options = []) {
  const pictures = mkdtempSync(join(tmpdir(), 'graph-demo-web-'));
  try {
    const result = spawnSync(program, ['--dot', pictures, ...options], {
      input,
      env: { LC_ALL: 'C.UTF-8' },
      encoding: 'utf8',
    });
    const dots = readdirSync(pictures)
      .filter((name) => /^graph-\d+\.dot$/.test(name))
      .sort((a, b) => parseInt(a.slice(6), 10) - parseInt(b.slice(6), 10))
      .map((name) => readFileSync(join(pictures, name), 'utf8'));
    // With --steps: each step's fields, of every action in turn; `reasons` its sentences, the
    // tenth field.
    const steps = readdirSync(pictures)
      .filter((name) => /^graph-\d+\.steps$/.test(name))
      .sort((a, b) => parseInt(a.slice(6), 10) - parseInt(b.slice(6), 10))
      .flatMap((name) =>
        readFileSync(join(pictures, name), 'utf8')
          .split('\n')
          .filter((line) => line !== '')
          .map((line) => line.split('\t')),
      );
    const reasons = steps.map((fields) => fields[9]);
    return {
      stdout: result.stdout,
      stderr: result.stderr,
      status: result.status,
      dots,
      steps,
      reasons,
    };
  } finally {
    rmSync(pictures, { recursive: true, force: true });
  }
}

const lines = (text) => text.split('\n').length - 1;

// What the page's program did, once it has ended.
async function pageResult(page) {
  await page.waitForFunction(() => window.graphDemo.status() !== null, { timeout: 20000 });
  return page.evaluate(() => ({
    stdout: window.graphDemo.stdout(),
    stderr: window.graphDemo.stderr(),
    status: window.graphDemo.status(),
    picture: window.graphDemo.picture(),
  }));
}

function assertSameAsConsole(actual, expected, what) {
  assert.equal(actual.stdout, expected.stdout, `${what}: standard output`);
  assert.equal(lines(actual.stderr), lines(expected.stderr), `${what}: lines on standard error`);
  assert.equal(actual.status, expected.status, `${what}: status`);
  assert.equal(actual.picture, expected.dots.at(-1) ?? null, `${what}: latest picture`);
}

// The nodes and edges of a DOT text as the program writes it (one statement a line).
function countDot(dot) {
  const statements = dot.split('\n').filter((line) => line.startsWith('  '));
  const edges = statements.filter((line) => / -[->] /.test(line)).length;
  return { nodes: statements.length - edges, edges };
}

const { open, withPage } = browserForFile();

// Opens a page of its own for `use`; once used, the page must have asked for nothing outside
// itself, reported no error and broken nothing of its security policy.
const onPage = (size, use) => withPage(pageUrl, size, use);

const typeIn = (page, text) => page.evaluate((typed) => window.graphDemo.type(typed), text);

// What the page says when the program has ended with `status`.
const endedText = (status) =>
  `${status === 0 ? '程序已结束。' : `程序已结束，退出状态 ${status}。`}按任意键或「重新开始」重新运行。`;

// Sessions typed in through type(), each against the console program: its output, as many
// lines on standard error, its status and its latest picture.
const sessions = [
  ...examples.map((name) => ({
    name: `example ${name}`,
    input: exampleText(name),
  })),
  ...[1, 2, 3, 4].map((seed) => ({
    name: `random session ${seed}: ${30 + seed * 5} actions with bad input, ended by ${
      seed % 2 === 1 ? 'key 0' : 'the end of input'
    }`,
    input: randomSession(seed, 30 + seed * 5, { quit: seed % 2 === 1 }),
    endInput: seed % 2 === 0,
    complains: true,
  })),
  { name: 'input ending inside an action', input: '2\n3 2\n1 2\n', endInput: true, status: 1 },
];

describe('the page runs the program as the console program does', () => {
  for (const session of sessions) {
    test(session.name, () =>
      onPage({}, async (page) => {
        const expected = runConsole(session.input);
        if (session.complains) {
          assert.ok(expected.stderr.length > 0, 'the session has bad input');
        }
        if (session.status !== undefined) {
          assert.equal(expected.status, session.status, 'the session ends as meant');
        }
        await typeIn(page, session.input);
        if (session.endInput) {
          await page.evaluate(() => window.graphDemo.endInput());
        }
        assertSameAsConsole(await pageResult(page), expected, session.name);
        assert.equal(
          await page.$eval('#ended', (e) => (e.hidden ? null : e.textContent)),
          endedText(expected.status),
        );
      }),
    );
  }

  test('typed at the keyboard: echo, Backspace, Enter, a paste, CR LF, Ctrl-D', () =>
    onPage({}, async (page) => {
      await page.click('#console');
      // A slip corrected with Backspace.
      await page.keyboard.type('2');
      await page.keyboard.press('Enter');
      await page.keyboard.type('4 5x');
      await page.keyboard.press('Backspace');
      await page.keyboard.press('Backspace');
      await page.keyboard.type(' 4');
      await page.keyboard.press('Enter');
      // Several lines pasted at once arrive as lines.
      await page.evaluate(() => {
        const data = new DataTransfer();
        data.setData('text/plain', '1 2\n1 3\n2 4\n3 4\n');
        document
          .querySelector('.xterm-helper-textarea')
          .dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));
      });
      await page.waitForFunction(() => window.graphDemo.picture() !== null);
      // type() passes a CR through as typed, as a CR LF file piped in gives it.
      await page.evaluate(() => window.graphDemo.type('1\r\n2 1\r\n'));
      // A Chinese character (two cells) typed and taken back.
      await page.keyboard.type('1 2 8中');
      await page.keyboard.press('Backspace');
      await page.keyboard.press('Backspace');
      await page.keyboard.type('9');
      await page.keyboard.press('Enter');
      await page.keyboard.down('Control');
      await page.keyboard.press('KeyD');
      await page.keyboard.up('Control');
      const input = '2\n4 4\n1 2\n1 3\n2 4\n3 4\n1\r\n2 1\r\n1 2 9\n';
      assertSameAsConsole(await pageResult(page), runConsole(input), 'keyboard');
      // The terminal widget draws a moment later.
      await page.waitForFunction(() =>
        document.querySelector('.xterm-rows').innerText.includes('程序结束'),
      );
      const screen = await page.evaluate(() => document.querySelector('.xterm-rows').innerText);
      assert.match(screen, /\n1 2 9\s*\n/, 'the corrected line is shown as sent');
      assert.doesNotMatch(screen, /1 2 8|中/, 'what Backspace took back is gone from the screen');
    }));

  test('restart starts a fresh run with the banner and no picture', () =>
    onPage({}, async (page) => {
      await page.evaluate(() => window.graphDemo.type('1\n2 1\n1 2 3\n0\n'));
      await pageResult(page);
      await page.click('#restart');
      await page.waitForFunction(() => window.graphDemo.stdout().includes('0.退出程序'));
      const fresh = await page.evaluate(() => ({
        stdout: window.graphDemo.stdout(),
        status: window.graphDemo.status(),
        picture: window.graphDemo.picture(),
        svg: document.querySelectorAll('#picture svg').length,
      }));
      // The banner and the menu, and nothing of the run before.
      assert.ok(runConsole('').stdout.startsWith(fresh.stdout));
      assert.match(fresh.stdout, /0\.退出程序\n=+\n$/);
      assert.equal(fresh.status, null);
      assert.equal(fresh.picture, null);
      assert.equal(fresh.svg, 0);
    }));
});

describe('the pictures', () => {
  test('one node per vertex and one edge per matrix edge or typed arc, drawn as the program wrote it', () =>
    onPage({}, async (page) => {
      let typed = '';
      let number = 0;
      for (const name of ['network.txt', 'repeated-arcs.txt', 'disconnected.txt']) {
        const action = exampleActions(name);
        typed += action;
        number += 1;
        const dot = runConsole(typed).dots[number - 1];
        await page.evaluate((text) => window.graphDemo.type(text), action);
        await page.waitForFunction((text) => window.graphDemo.picture() === text, {}, dot);
        // The drawing appears a moment after the text: rendering is asynchronous.
        const drawn = await page.waitForFunction(
          (n) => {
            const svg = document.querySelectorAll('#picture svg');
            return (
              svg.length === 1 &&
              svg[0].getAttribute('aria-label') === `第 ${n} 个图` && {
                nodes: svg[0].querySelectorAll('g.node').length,
                edges: svg[0].querySelectorAll('g.edge').length,
              }
            );
          },
          {},
          number,
        );
        assert.deepEqual(await drawn.jsonValue(), countDot(dot), name);
      }
    }));
  test('保存 DOT and 保存 SVG save the picture as graph-N.dot and graph-N.svg', () =>
    onPage({}, async (page) => {
      const folder = mkdtempSync(join(tmpdir(), 'graph-demo-saved-'));
      try {
        const session = await page.createCDPSession();
        await session.send('Browser.setDownloadBehavior', {
          behavior: 'allow',
          downloadPath: folder,
        });
        const typed = exampleActions('network.txt') + exampleActions('digraph.txt');
        await typeIn(page, typed);
        await page.waitForFunction(() =>
          document.querySelector('#picture svg')?.getAttribute('aria-label')?.includes('2'),
        );
        await page.click('#save-dot');
        await page.click('#save-svg');
        const saved = async (name) => {
          for (let tries = 0; tries < 100 && !readdirSync(folder).includes(name); tries += 1) {
            await new Promise((done) => setTimeout(done, 50));
          }
          return readFileSync(join(folder, name), 'utf8');
        };
        assert.equal(await saved('graph-2.dot'), runConsole(typed).dots[1]);
        assert.match(await saved('graph-2.svg'), /^<svg[^>]*>[\s\S]*<g id="edge1" class="edge\b/);
      } finally {
        rmSync(folder, { recursive: true, force: true });
      }
    }));

  test('each vertex shows its places in the orders inside its own shape', () =>
    onPage({}, async (page) => {
      const digraphs = [
        ...['digraph.txt', 'repeated-arcs.txt', 'disconnected.txt'].map(exampleActions),
        ...[1, 2, 3, 4, 5, 6].map((seed) => randomDigraph(seed).replace(/0\n$/, '')),
      ];
      for (const [index, action] of digraphs.entries()) {
        await typeIn(page, action);
        // Each vertex's text lines as drawn, and whether each line lies inside the vertex's
        // ellipse from end to end (the middles of the line's left and right edges).
        const drawn = await page.waitForFunction(
          (n) => {
            const svg = document.querySelector('#picture svg');
            if (svg?.getAttribute('aria-label') !== `第 ${n} 个图`) {
              return false;
            }
            return [...svg.querySelectorAll('g.node')].map((node) => {
              const e = node.querySelector('ellipse');
              const [cx, cy, rx, ry] = ['cx', 'cy', 'rx', 'ry'].map((a) =>
                Number(e.getAttribute(a)),
              );
              const inside = (x, y) => ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1;
              return {
                name: node.querySelector('title').textContent,
                lines: [...node.querySelectorAll('text')].map((text) => {
                  const box = text.getBBox();
                  const middle = box.y + box.height / 2;
                  return {
                    text: text.textContent,
                    inside: inside(box.x, middle) && inside(box.x + box.width, middle),
                  };
                }),
              };
            });
          },
          {},
          index + 1,
        );
        const dot = await page.evaluate(() => window.graphDemo.picture());
        for (const { name, lines: drawnLines } of await drawn.jsonValue()) {
          const places = dot.match(new RegExp(`^ {2}${name} \\[label="${name}\\\\n([^"]*)"`, 'm'));
          assert.ok(places, `picture ${index + 1}: vertex ${name} has its places in its label`);
          assert.deepEqual(
            drawnLines,
            [name, places[1]].map((text) => ({ text, inside: true })),
            `picture ${index + 1}: vertex ${name}`,
          );
        }
      }
    }));
});

// The lines of the --trace blocks of the console program for `input`.
function traceLines(input) {
  return runConsole(input, ['--trace']).stdout.match(/^(?:访问|入栈|出栈|入队|出队) .*$/gm) ?? [];
}

// What each step shows, read in the page while #step-next (or #step-prev) is clicked through
// every step: the line, the highlighted statement, and the vertex and arc on the picture.
async function stepThrough(page, button) {
  return page.evaluate(async (id) => {
    const seen = [];
    const record = () => {
      const title = (group) => group?.querySelector('title')?.textContent ?? null;
      seen.push({
        index: window.graphDemo.step(),
        line: document.querySelector('#step-line').textContent,
        reason: document.querySelector('#step-reason').textContent,
        hookReason: window.graphDemo.reason(window.graphDemo.step()),
        code: document.querySelector('#step-code .code-line.current')?.textContent ?? '',
        vertex: title(document.querySelector('#picture g.node.current')),
        arcs: [...document.querySelectorAll('#picture g.edge.followed')].map(title),
        tree: [...document.querySelectorAll('#picture g.edge.tree')].map(title),
        pending: document.querySelectorAll('#picture g.edge.tree-pending').length,
      });
    };
    const control = document.querySelector(id);
    record();
    while (!control.disabled) {
      control.click();
      record();
    }
    return seen;
  }, button);
}

// Checks one step as shown against its trace line.
function assertStepShows(shown, line, what) {
  assert.equal(shown.line, line, `${what}: the trace line`);
  const [, kind, first, second] = line.match(/^(\S+) \(?(-?\d+)(?:,(-?\d+)\))?/);
  const statement = {
    访问: /\bvisit\((start|w), .*kVisit/,
    入栈: /\bpush\(current, w, kPush/,
    出栈: /\bpop\(current, w, kPop/,
    入队: /\bvisit\((v|w), .*kAppend/,
    出队: /\btake\(u, kTake/,
  }[kind];
  assert.match(shown.code, statement, `${what}: the highlighted statement`);
  assert.equal(shown.vertex, first, `${what}: the highlighted vertex`);
  if (second !== undefined) {
    assert.ok(
      shown.arcs.length > 0 && shown.arcs.every((arc) => arc === `${first}->${second}`),
      `${what}: the highlighted arc ${shown.arcs}`,
    );
  } else if (kind === '出队') {
    assert.deepEqual(shown.arcs, [], `${what}: no arc is followed by a take`);
  } else {
    assert.ok(
      shown.arcs.every((arc) => arc.endsWith(`->${first}`)),
      `${what}: the arc that led here`,
    );
  }
}

// Each arc of a digraph carries, small at its tail, its place in its tail's list as the
// console program prints the lists; 邻接表顺序 hides and shows them.
test("the arcs' places in their lists, as the console prints the lists, and 邻接表顺序", () =>
  onPage({}, async (page) => {
    const action = exampleText('repeated-arcs.txt').replace(/0\n$/, '');
    const printed = [...runConsole(action).stdout.matchAll(/^ +(\d+)→(\d+)$/gm)];
    const count = {};
    // The drawing may state the arcs in another order: compared as sorted lists.
    const expected = printed
      .map(([, tail, head]) => {
        count[tail] = (count[tail] ?? 0) + 1;
        return `${tail}->${head} ${count[tail]}`;
      })
      .sort();
    await page.evaluate((text) => window.graphDemo.type(text), action);
    await page.waitForSelector('#picture svg text.list-order');
    const shown = () =>
      page.evaluate(() =>
        [...document.querySelectorAll('#picture g.edge')]
          .filter((edge) => edge.querySelector('text.list-order'))
          .map((edge) => {
            const text = edge.querySelector('text.list-order');
            const visible = getComputedStyle(text).display !== 'none';
            return `${edge.querySelector('title').textContent} ${visible ? text.textContent : '-'}`;
          })
          .sort(),
      );
    assert.deepEqual(await shown(), expected);
    assert.equal(await page.$eval('#list-order', (box) => box.checked), true);
    await page.click('#list-order');
    assert.ok((await shown()).every((arc) => arc.endsWith(' -')));
    await page.click('#list-order');
    assert.deepEqual(await shown(), expected);
  }));

describe('the walks step by step', () => {
  const digraphs = examples
    .map((name) => [name, exampleText(name)])
    .filter(([, text]) => text.startsWith('2'))
    .concat([1, 2, 3, 4, 5].map((seed) => [`random digraph ${seed}`, randomDigraph(seed)]));

  for (const [name, session] of digraphs) {
    test(`every step of ${name}, forwards and back`, () =>
      onPage({}, async (page) => {
        const action = session.replace(/0\n$/, '');
        assert.deepEqual(await page.evaluate(() => window.graphDemo.steps()), [], 'no steps yet');
        assert.equal(await page.evaluate(() => window.graphDemo.step()), null);
        await page.evaluate((text) => window.graphDemo.type(text), action);
        const expected = traceLines(action);
        await page.waitForFunction(
          (count) => window.graphDemo.steps().length === count,
          {},
          expected.length,
        );
        await page.waitForSelector('#picture svg');
        assert.deepEqual(await page.evaluate(() => window.graphDemo.steps()), expected, name);
        assert.equal(
          await page.evaluate(() => window.graphDemo.step()),
          0,
          'the first step is shown',
        );

        const forwards = await stepThrough(page, '#step-next');
        assert.equal(forwards.length, expected.length, `${name}: one click a step`);
        forwards.forEach((shown, index) => {
          assert.equal(shown.index, index);
          assertStepShows(shown, expected[index], `${name}, step ${index + 1}`);
        });
        // Under each step, the rule that made it: the program's sentence, also by reason(i).
        const reasons = runConsole(action, ['--steps']).reasons;
        assert.deepEqual(
          forwards.map((shown) => shown.reason),
          reasons,
          `${name}: the sentences`,
        );
        assert.deepEqual(
          forwards.map((shown) => shown.hookReason),
          reasons,
        );
        // The last depth-first step's picture is the one --dot writes: its tree arcs are the
        // bold ones. The breadth-first steps show the breadth-first tree instead (the arcs the
        // console program's steps mark as its), none of the depth-first one's bold.
        const printed = runConsole(action, ['--steps']);
        const bold = [
          ...printed.dots.at(-1).matchAll(/^ {2}(\d+) -> (\d+) \[style=bold[^\]]*\];$/gm),
        ].map((m) => `${m[1]}->${m[2]}`);
        const lastDepth = expected.findIndex((line) => /^(入队|出队)/.test(line)) - 1;
        assert.deepEqual(
          forwards[lastDepth].tree.sort(),
          bold.sort(),
          `${name}: the depth-first tree`,
        );
        assert.equal(forwards[lastDepth].pending, 0);
        const breadthTree = printed.steps
          .filter((fields) => fields[0] === 'breadth' && fields[6] === '1')
          .map((fields) => `${fields[4]}->${fields[5]}`);
        assert.deepEqual(
          forwards.at(-1).tree.sort(),
          breadthTree.sort(),
          `${name}: the breadth-first tree`,
        );
        assert.equal(forwards.at(-1).tree.length, bold.length, 'both trees reach as many vertices');
        const boldOutside = bold.filter((arc) => !breadthTree.includes(arc));
        assert.equal(forwards.at(-1).pending, boldOutside.length, `${name}: bold arcs drawn plain`);

        const backwards = await stepThrough(page, '#step-prev');
        assert.deepEqual(
          backwards.map((shown) => shown.line),
          [...expected].reverse(),
          `${name}: back`,
        );
      }));
  }

  test('the keys step when the panel has focus; key 1 clears the steps', () =>
    onPage({}, async (page) => {
      await page.evaluate(() => window.graphDemo.type('2\n4 4\n1 2\n1 3\n2 4\n3 4\n'));
      await page.waitForFunction(() => window.graphDemo.steps().length === 20);
      await page.focus('#steps');
      const at = () => page.evaluate(() => window.graphDemo.step());
      await page.keyboard.press('ArrowRight');
      await page.keyboard.press('ArrowRight');
      assert.equal(await at(), 2);
      assert.match(await page.$eval('#step-position', (e) => e.textContent), /深度优先 3\/12/);
      await page.keyboard.press('End');
      assert.equal(await at(), 19);
      assert.match(await page.$eval('#step-position', (e) => e.textContent), /广度优先 8\/8/);
      await page.keyboard.press('ArrowLeft');
      assert.equal(await at(), 18);
      await page.keyboard.press('Home');
      assert.equal(await at(), 0);
      // Space plays: the steps go on by themselves, and Space again pauses.
      await page.select('#step-speed', '250');
      await page.keyboard.press('Space');
      await page.waitForFunction(() => window.graphDemo.step() >= 2);
      await page.keyboard.press('Space');
      const paused = await at();
      await new Promise((done) => setTimeout(done, 600));
      assert.equal(await at(), paused);
      assert.equal(
        await page.$eval('#step-announce', (e) => e.getAttribute('aria-live')),
        'polite',
      );

      await page.evaluate(() => window.graphDemo.type('1\n2 1\n1 2 3\n'));
      await page.waitForFunction(() => window.graphDemo.picture()?.startsWith('graph'));
      assert.deepEqual(await page.evaluate(() => window.graphDemo.steps()), []);
      assert.equal(await at(), null);
      assert.equal(await page.$eval('#steps', (e) => e.hidden), true);
    }));
});

// The page's policy as its one meta tag states it: { directive: [sources] }, and its one
// inline script.
function pagePolicy() {
  const html = readFileSync(pagePath, 'utf8');
  const metas = [
    ...html.matchAll(/<meta http-equiv="Content-Security-Policy" content="([^"]*)">/g),
  ];
  const scripts = [...html.matchAll(/<script\b[^>]*>([\s\S]*?)<\/script>/g)];
  assert.equal(metas.length, 1, 'one policy');
  assert.equal(scripts.length, 1, 'one script');
  const directives = metas[0][1].split(';').map((directive) => directive.trim().split(/\s+/));
  return {
    policy: Object.fromEntries(directives.map(([name, ...sources]) => [name, sources])),
    script: scripts[0][1],
  };
}

describe('the page itself', () => {
  test('its policy lets only its own script run, named by its hash, and nothing come in', () => {
    const { policy, script } = pagePolicy();
    const hash = `'sha256-${createHash('sha256').update(script, 'utf8').digest('base64')}'`;
    assert.deepEqual(policy['script-src'], [hash, "'wasm-unsafe-eval'"]);
    assert.deepEqual(policy['default-src'], ["'none'"]);
    assert.deepEqual(policy['base-uri'], ["'none'"]);
    assert.deepEqual(policy['form-action'], ["'none'"]);
    // The program's WebAssembly is read from a data: address inside the page; nothing else.
    assert.deepEqual(policy['connect-src'], ['data:']);
  });

  test('works under its policy, which stops a script slipped into it', async () => {
    const { page, problems } = await open();
    try {
      await typeIn(page, exampleActions('network.txt') + exampleActions('digraph.txt'));
      await page.waitForSelector('#picture svg');
      await page.waitForFunction(() => window.graphDemo.steps().length > 0);
      await page.click('#step-last');
      assert.deepEqual(await problems(), [], 'the page at work breaks nothing of its policy');

      await page.evaluate(() => {
        const inline = document.createElement('script');
        inline.textContent = 'window.slipped = "inline"';
        const fromData = document.createElement('script');
        fromData.src = 'data:text/javascript,window.slipped="data"';
        const handler = document.createElement('button');
        handler.setAttribute('onclick', 'window.slipped = "handler"');
        document.body.append(inline, fromData, handler);
        handler.click();
      });
      await new Promise((done) => setTimeout(done, 300));
      assert.equal(await page.evaluate(() => window.slipped), undefined, 'no slipped script ran');
      const refused = (await problems()).filter((problem) => problem.startsWith('policy: '));
      assert.equal(refused.length, 3, refused.join('\n'));
    } finally {
      await page.close();
    }
  });

  test('asks for nothing but itself through a session, 关于 and the steps', () =>
    onPage({}, async (page, { requests }) => {
      await typeIn(page, exampleActions('network.txt') + exampleActions('digraph.txt'));
      await page.waitForSelector('#picture svg');
      await page.waitForFunction(() => window.graphDemo.steps().length > 0);
      await page.click('#step-last');
      await page.click('#about-open');
      await page.click('#about-close');
      // The recorder saw the page itself; that nothing else was asked for is checked as the
      // page is closed, as for every page.
      assert.ok(requests.includes(pageUrl), `the requests seen: ${requests}`);
    }));
});

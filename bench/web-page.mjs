// The web edition's speed in headless Chromium on this machine (bench/web runs it):
//   first menu   from navigation to the menu drawn in the console
//   picture      from Enter on the last arc of a 20-vertex, 400-arc digraph to its drawing
//   one step     from a click on 下一步 to the next frame drawn with the step on the picture, on
//                that digraph (the median of 50 steps)
//   练习 ready    from practise() on that digraph (the student's own) to its first question: the
//                digraph typed in again, a line each time the program asks
//   one answer   from Enter in the answer field, or a click on a vertex, to the next frame drawn
//                with the feedback, a wrong answer's sentence (the rule of its step) included,
//                on that digraph (every visit of both walks, half of them answered wrong)
//   an edit      改图 on a 20-vertex, 60-arc digraph: from Alt+↑ on an arc of the list (two arcs
//                swapped) to the frame that shows the program's new picture drawn and the orders
//                before and after it (the change typed into the program as a new key-2 action,
//                its picture laid out by Graphviz), five edits a run
//   400-arc paste  on a fresh page, from a paste of that whole digraph to its picture and its
//                first step shown
//   200,000 lines  then pasted at once (random sessions) with the end of input: from the paste to
//                the program's end with everything drawn; the longest task of the page's main
//                thread in it (as a PerformanceObserver sees long tasks) and that thread's own
//                time on the processor
//   long line    on a fresh page, a single line of 4 MiB (ASCII with some Chinese and tabs)
//                pasted without its line end: from the paste to everything drawn, and the longest
//                main-thread task in it; then a keystroke on that line (a character typed, or
//                Backspace) to the next frame drawn, the median of 20; then Enter and key 2, to
//                the program's next question drawn (the menu skips the line), and the longest
//                task in it; the same keystroke on a line of 1 MiB, and on one of 10 characters
//   step link    from navigation to a step link (#session=, 复制本步链接) of a session with a
//                20-vertex, 60-arc digraph, to its step drawn: the session typed into a fresh run,
//                the step's line shown and its vertex marked on the picture; and from the
//                program's first menu (its output, drawn or not) to the step drawn
//   size         of the page
// ONLY=long-line or ONLY=step-link runs that part alone; ONLY=practise the first menu, the
// picture (with its arcs' places in their lists), the steps, 练习 and 改图, without the pastes.
// Each time is the fastest, the median and the slowest of RUNS runs (default 5), in milliseconds.
import { statSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
import { launch } from '../web/tools/browser.mjs';
import { generator, randomSession } from '../web/test/sessions.mjs';

const [pagePath] = process.argv.slice(2);
const runs = Number(process.env.RUNS ?? 5);
const url = pathToFileURL(pagePath).href;

// A 20-vertex digraph with 400 arcs (every ordered pair of distinct vertices, and 20 repeats).
function bigDigraph() {
  const arcs = [];
  for (let tail = 1; tail <= 20; tail += 1) {
    for (let head = 1; head <= 20; head += 1) {
      if (tail !== head) arcs.push(`${tail} ${head}`);
    }
  }
  for (let tail = 1; tail <= 20; tail += 1) arcs.push(`${tail} ${(tail % 20) + 1}`);
  return {
    head: `2\n20 ${arcs.length}\n${arcs.slice(0, -1).join('\n')}\n`,
    last: `${arcs.at(-1)}\n`,
  };
}

// In the page: the time at which `ready()` first holds, polled on every frame drawn.
function whenDrawn(ready) {
  return new Promise((resolve) => {
    const poll = () => (ready() ? resolve(performance.now()) : requestAnimationFrame(poll));
    poll();
  });
}

const stats = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  return `fastest ${sorted[0].toFixed(1)} ms, median ${median.toFixed(1)} ms, slowest ${sorted.at(-1).toFixed(1)} ms`;
};

// Pastes `text` into the console, as the browser does (in the page).
function paste(text) {
  const data = new DataTransfer();
  data.setData('text/plain', text);
  document
    .querySelector('.xterm-helper-textarea')
    .dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));
}

// 200,000 lines of random sessions (bad input among them).
const longSession = (() => {
  const all = randomSession(7, 40000, { quit: false }).split('\n');
  return `${all.slice(0, 200000).join('\n')}\n`;
})();

// A single line of `size` characters: numbers and spaces, a Chinese word and a tab now and then
// (none of 0, 1 and 2, which the menu would take).
function longLine(size) {
  const piece = '34 567 3789 中文\t9 ';
  return piece.repeat(Math.ceil(size / piece.length)).slice(0, size);
}

// In the page: the longest task from `longest` on and what it took until `done()` resolves.
async function timed(action, done) {
  let longest = 0;
  const observer = new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) longest = Math.max(longest, entry.duration);
  });
  observer.observe({ type: 'longtask' });
  const start = performance.now();
  action();
  await done();
  const took = performance.now() - start;
  await new Promise((resolve) => setTimeout(resolve, 100));
  observer.disconnect();
  return { took, longest };
}

// In the page: the time from a key's keydown to the frame drawn after it has been handled and
// drawn (the key itself comes from the browser, through the widget).
function timeNextKey() {
  window.keyTime = new Promise((resolve) => {
    const down = () => {
      document.removeEventListener('keydown', down, true);
      const start = performance.now();
      setTimeout(async () => {
        await window.graphDemo.idle();
        requestAnimationFrame(() => resolve(performance.now() - start));
      });
    };
    document.addEventListener('keydown', down, true);
  });
}

// Keystrokes on a line of `size` characters pasted into the console of `page`.
async function keystrokes(page, count) {
  const times = [];
  for (let i = 0; i < count; i += 1) {
    await page.evaluate(timeNextKey);
    await page.keyboard.press(i % 2 === 0 ? 'x' : 'Backspace');
    times.push(await page.evaluate(() => window.keyTime));
  }
  return times;
}

// A session with a 20-vertex digraph of 60 different arcs (a fixed draw), then key 0.
function digraph20x60() {
  const random = generator(2060);
  const arcs = new Set();
  while (arcs.size < 60) {
    arcs.add(`${1 + Math.floor(random() * 20)} ${1 + Math.floor(random() * 20)}`);
  }
  return `2\n20 60\n${[...arcs].join('\n')}\n0\n`;
}

const browser = await launch();
const only = process.env.ONLY ?? '';

// 改图: five arcs of the 20-vertex, 60-arc digraph moved up one place each (Alt+↑), each timed
// from the key to the frame with the program's new picture and the orders drawn.
const edits = [];
async function measureEdits() {
  const page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 900 });
  await page.evaluateOnNewDocument(`window.whenDrawn = ${whenDrawn};`);
  await page.goto(url);
  await page.waitForFunction(() => window.graphDemo?.stdout().includes('0.退出程序'));
  await page.evaluate((text) => window.graphDemo.type(text), digraph20x60().replace(/0\n$/, ''));
  await page.waitForFunction(
    () => document.querySelector('#picture svg')?.getAttribute('aria-label') === '第 1 个图',
    { timeout: 60000 },
  );
  // A page from before 改图 (timed beside this one) has none to time.
  if ((await page.$('#edit-open')) === null) {
    await page.close();
    return;
  }
  await page.click('#edit-open');
  await page.waitForSelector('#edit-arcs li');
  for (let k = 0; k < 5; k += 1) {
    const row = 10 * k + 5;
    await page.evaluate(
      (index, drawnNext) => {
        const arc = document.querySelectorAll('#edit-arcs li')[index];
        arc.focus();
        window.editTime = new Promise((done) => {
          const start = performance.now();
          window
            .whenDrawn(
              () =>
                document.querySelector('#picture svg')?.getAttribute('aria-label') === drawnNext &&
                document.querySelector('#edit-status').textContent === '' &&
                document.querySelectorAll('#edit-orders tbody tr').length === 2,
            )
            .then((end) => done(end - start));
        });
      },
      row,
      `第 ${k + 2} 个图`,
    );
    await page.keyboard.down('Alt');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.up('Alt');
    edits.push(await page.evaluate(() => window.editTime));
  }
  await page.close();
}

// The step link of step 150 of that session, made by the page, and the times it took to open.
const linkOpened = [];
const linkAfterMenu = [];
let stepLink = null;
async function measureStepLink() {
  if (stepLink === null) {
    const page = await browser.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.graphDemo?.stdout().includes('0.退出程序'));
    await page.evaluate((text) => window.graphDemo.type(text), digraph20x60());
    await page.waitForFunction(() => window.graphDemo.status() !== null);
    await page.evaluate(() => {
      for (let k = 0; k < 150; k += 1) document.querySelector('#step-next').click();
    });
    stepLink = {
      link: await page.evaluate(() => window.graphDemo.link()),
      step: 150,
    };
    await page.close();
  }
  const page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 900 });
  await page.evaluateOnNewDocument(`window.whenDrawn = ${whenDrawn};
    window.whenDrawn(() =>
      window.graphDemo?.step() === ${stepLink.step} &&
      document.querySelector('#step-line')?.textContent !== '' &&
      document.querySelector('#picture g.node.current') !== null).then((t) => {
      window.stepShown = t;
    });
    window.whenDrawn(() => window.graphDemo?.stdout().includes('0.退出程序')).then((t) => {
      window.programMenu = t;
    });`);
  await page.goto(stepLink.link);
  await page.waitForFunction(() => window.stepShown !== undefined, {
    timeout: 60000,
  });
  const { shown, menu } = await page.evaluate(() => ({
    shown: window.stepShown,
    menu: window.programMenu,
  }));
  linkOpened.push(shown);
  linkAfterMenu.push(shown - menu);
  await page.close();
}
const stepLinkLine = () =>
  `step link     ${stats(linkOpened)}   (opened to its step, 20 vertices, 60 arcs, ` +
  `${stepLink.link.replace(/^[^#]*/, '').length} characters; aim: within 1500 ms)\n` +
  `  after menu   ${stats(linkAfterMenu)}   (from the program's first menu to the step)`;
if (only === 'step-link') {
  for (let run = 0; run < runs; run += 1) await measureStepLink();
  await browser.close();
  console.log(stepLinkLine());
  process.exit(0);
}
const lineDrawn = [];
const lineTask = [];
const lineKey = [];
const lineEnter = [];
const lineEnterTask = [];
const shortLineKey = [];
const tenKey = [];
async function measureLongLine() {
  const page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 900 });
  await page.evaluateOnNewDocument(`window.pasteText = ${paste}; window.timed = ${timed};`);
  await page.goto(url);
  await page.waitForFunction(() => window.graphDemo?.stdout().includes('0.退出程序'));
  await page.focus('.xterm-helper-textarea');
  for (const [size, keys] of [
    [4 * 1048576, lineKey],
    [1048576, shortLineKey],
    [10, tenKey],
  ]) {
    await page.evaluate(() => window.graphDemo.restart());
    await page.waitForFunction(() => window.graphDemo.stdout().includes('0.退出程序'));
    await page.evaluate((text) => {
      window.longLine = text;
    }, longLine(size));
    const pasted = await page.evaluate(() =>
      window.timed(
        () => window.pasteText(window.longLine),
        () => window.graphDemo.idle(),
      ),
    );
    keys.push(...(await keystrokes(page, 20)));
    if (size === 4 * 1048576) {
      lineDrawn.push(pasted.took);
      lineTask.push(pasted.longest);
    }
    const before = await page.evaluate(() => window.graphDemo.stdout().length);
    const entered = await page.evaluate(
      (length) =>
        window.timed(
          () => window.pasteText('\n2\n'),
          async () => {
            while (window.graphDemo.stdout().length === length)
              await new Promise((resolve) => setTimeout(resolve, 10));
            await window.graphDemo.idle();
          },
        ),
      before,
    );
    if (size === 4 * 1048576) {
      lineEnter.push(entered.took);
      lineEnterTask.push(entered.longest);
    }
  }
  await page.close();
}
if (only === 'long-line') {
  for (let run = 0; run < runs; run += 1) await measureLongLine();
  await browser.close();
  console.log(
    `long line     ${stats(lineDrawn)}   (4 MiB pasted, to it drawn; aim: within 10000 ms)`,
  );
  console.log(`  longest task ${stats(lineTask)}   (aim: under 100 ms)`);
  console.log(`  a key on it  ${stats(lineKey)}   (to the next frame; aim: within one, 17 ms)`);
  console.log(`  Enter, 2     ${stats(lineEnter)}   (to the next question drawn)`);
  console.log(`  longest task ${stats(lineEnterTask)}   (aim: under 100 ms)`);
  console.log(`a key on 1 MiB ${stats(shortLineKey)}   (to the next frame; aim: within one)`);
  console.log(`a key on 10 B ${stats(tenKey)}   (the same on a line of 10 characters)`);
  process.exit(0);
}
const menu = [];
const picture = [];
const step = [];
const ready = [];
const answer = [];
const arcsPasted = [];
const longPaste = [];
const longestTask = [];
const mainThread = [];
const digraph = bigDigraph();
for (let run = 0; run < runs; run += 1) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 900 });
  // The poll starts with the document, before the page's own script.
  await page.evaluateOnNewDocument(`window.whenDrawn = ${whenDrawn};
    window.whenDrawn(() =>
      document.querySelector('.xterm-rows')?.innerText.includes('0.退出程序')).then((t) => {
      window.firstMenu = t;
    });`);
  await page.goto(url);
  await page.waitForFunction(() => window.firstMenu !== undefined);
  menu.push(await page.evaluate(() => window.firstMenu));

  await page.evaluate((text) => window.graphDemo.type(text), digraph.head);
  await page.waitForFunction(() => window.graphDemo.stdout().endsWith('(以空格作为间隔): \n'));
  picture.push(
    await page.evaluate(async (last) => {
      const start = performance.now();
      window.graphDemo.type(last);
      const end = await window.whenDrawn(
        () => document.querySelector('#picture svg')?.getAttribute('aria-label') === '第 1 个图',
      );
      // Drawn with each arc's place in its tail's list, shown.
      const places = document.querySelectorAll('#picture svg g.edge text.list-order').length;
      const shown = document.querySelector('#list-order').checked;
      if (places !== 400 || !shown) throw new Error(`${places} list places drawn, shown ${shown}`);
      return end - start;
    }, digraph.last),
  );
  // Stepping through the walks of that digraph.
  await page.waitForFunction(() => window.graphDemo.steps().length > 0);
  step.push(
    ...(await page.evaluate(async () => {
      const times = [];
      const next = document.querySelector('#step-next');
      for (let i = 0; i < 50 && !next.disabled; i += 1) {
        const start = performance.now();
        next.click();
        // The frame after the click's changes have been drawn.
        await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
        times.push(performance.now() - start);
      }
      return times;
    })),
  );
  // Practising on that digraph: every visit answered, by Enter and by a click in turn.
  ready.push(
    await page.evaluate(async () => {
      const start = performance.now();
      await window.graphDemo.practise({ mode: 'step' });
      return performance.now() - start;
    }),
  );
  await page.waitForFunction(() => document.querySelector('#picture g.node') !== null);
  answer.push(
    ...(await page.evaluate(async () => {
      const times = [];
      const input = document.querySelector('#practise-vertex');
      const verdict = document.querySelector('#practise-verdict');
      for (let i = 0; window.graphDemo.exercise().walk !== null; i += 1) {
        const vertex = 1 + (i % 20);
        const before = verdict.textContent;
        const start = performance.now();
        if (i % 2 === 0) {
          input.value = String(vertex);
          input.form.requestSubmit(); // as Enter does
        } else {
          const node = [...document.querySelectorAll('#picture g.node')].find(
            (g) => g.querySelector('title').textContent === String(vertex),
          );
          node.querySelector('ellipse').dispatchEvent(new MouseEvent('click', { bubbles: true }));
        }
        // The frame after the feedback has been drawn.
        await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
        if (verdict.textContent === before && i > 0) throw new Error('no feedback');
        const reason = document.querySelector('#practise-reason');
        // (The last answer ends the exercise, whose score then says it all.)
        const asking = window.graphDemo.exercise().walk !== null;
        if (asking && verdict.textContent.startsWith('✗') && !reason.offsetHeight) {
          throw new Error('a wrong answer without its sentence');
        }
        times.push(performance.now() - start);
      }
      return times;
    })),
  );
  await page.close();
  await measureEdits();
  if (only === 'practise') continue;

  // Pastes, on a page of their own.
  const pastes = await browser.newPage();
  await pastes.setViewport({ width: 1400, height: 900 });
  await pastes.evaluateOnNewDocument(`window.whenDrawn = ${whenDrawn};
    window.pasteText = ${paste};`);
  await pastes.goto(url);
  await pastes.waitForFunction(() => window.graphDemo?.stdout().includes('0.退出程序'));
  arcsPasted.push(
    await pastes.evaluate(async (text) => {
      const start = performance.now();
      window.pasteText(text);
      const end = await window.whenDrawn(
        () =>
          document.querySelector('#picture svg') !== null &&
          window.graphDemo.step() === 0 &&
          document.querySelector('#step-line').textContent !== '',
      );
      return end - start;
    }, digraph.head + digraph.last),
  );
  await pastes.evaluate(() => window.graphDemo.restart());
  await pastes.waitForFunction(() => window.graphDemo.stdout().includes('0.退出程序'));
  // The text is in the page first: its transfer is not the page's work.
  await pastes.evaluate((text) => {
    window.longSession = text;
  }, longSession);
  const client = await pastes.target().createCDPSession();
  await client.send('Performance.enable');
  const threadTime = async () =>
    (await client.send('Performance.getMetrics')).metrics.find((m) => m.name === 'ThreadTime')
      .value * 1000;
  const before = await threadTime();
  const long = await pastes.evaluate(async () => {
    let longest = 0;
    const observer = new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) longest = Math.max(longest, entry.duration);
    });
    observer.observe({ type: 'longtask' });
    const start = performance.now();
    window.pasteText(window.longSession);
    window.graphDemo.endInput();
    while (window.graphDemo.status() === null) {
      await new Promise((done) => setTimeout(done, 10));
    }
    await window.graphDemo.idle();
    const took = performance.now() - start;
    // Long tasks are reported a moment after they end.
    await new Promise((done) => setTimeout(done, 100));
    observer.disconnect();
    return { took, longest };
  });
  mainThread.push((await threadTime()) - before);
  longPaste.push(long.took);
  longestTask.push(long.longest);
  await pastes.close();
  await measureStepLink();
}
await browser.close();

console.log(`page size     ${(statSync(pagePath).size / 1048576).toFixed(2)} MiB`);
console.log(`first menu    ${stats(menu)}   (from navigation; aim: within 1000 ms)`);
console.log(
  `picture       ${stats(picture)}   (Enter on the last of 400 arcs; aim: within 500 ms)`,
);
console.log(`one step      ${stats(step)}   (on that digraph; aim: under 30 ms)`);
console.log(`练习 ready    ${stats(ready)}   (that digraph typed in again)`);
console.log(
  `one answer    ${stats(answer)}   (Enter or a click, on that digraph; aim: within 50 ms)`,
);
console.log(
  `an edit       ${edits.length === 0 ? '(none: a page without 改图)' : stats(edits)}   (改图: two arcs of a 20-vertex, 60-arc digraph swapped, to its picture and orders drawn; aim: within 300 ms)`,
);
if (only !== 'practise') {
  console.log(
    `400-arc paste ${stats(arcsPasted)}   (to its picture and first step; aim: within 1000 ms)`,
  );
  console.log(
    `200,000 lines ${stats(longPaste)}   (pasted, to the end drawn; aim: within 10000 ms)`,
  );
  console.log(`  longest task ${stats(longestTask)}   (aim: under 100 ms)`);
  console.log(`  main thread  ${stats(mainThread)}   (its own time on the processor)`);
  console.log(stepLinkLine());
}

// The page's links in headless Chromium: a step link (#session=) opens the same session at the
// same step and gives itself back; a damaged one is refused; exercise links take a mode and
// either spelling, and are handed out from a file as their fragment; anything else is refused
// with the fragment shown as typed.
//
//   GRAPH_DEMO_PAGE=dist/graph-demo-<version>.html \
//     node --test web/test/links.test.mjs   (scripts/test-web builds the page and runs this)
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { browserForFile, examples, exampleText, hook, pageUrl as url } from './harness.mjs';
import { generator, randomDigraph, randomSession } from './sessions.mjs';

const { withPage } = browserForFile();
const onPage = (address, use) => withPage(address, {}, use);

// What the session on `page` came to: its output, its status, its step and the step's line.
async function shown(page) {
  await hook(page, 'idle');
  return page.evaluate(() => ({
    stdout: window.graphDemo.stdout(),
    status: window.graphDemo.status(),
    step: window.graphDemo.step(),
    line: document.querySelector('#steps').hidden
      ? null
      : document.querySelector('#step-line').textContent,
  }));
}

// Types `input` (a session ending with key 0) in, waits until the program has ended, and goes
// `forward` steps on.
async function session(page, input, forward) {
  await hook(page, 'type', input);
  await page.waitForFunction(() => window.graphDemo.status() !== null);
  await hook(page, 'idle');
  await page.evaluate((count) => {
    for (let k = 0; k < count; k += 1) document.querySelector('#step-next').click();
  }, forward);
}

// A 20-vertex digraph of 60 different arcs, then key 0.
function digraph20x60(seed) {
  const random = generator(seed);
  const arcs = new Set();
  while (arcs.size < 60) {
    arcs.add(`${1 + Math.floor(random() * 20)} ${1 + Math.floor(random() * 20)}`);
  }
  return `2\n20 60\n${[...arcs].join('\n')}\n0\n`;
}

// The message the page shows for a link it cannot use.
const message = (page) =>
  page
    .waitForFunction(() => {
      const line = document.querySelector('#practise-message');
      return !line.hidden && line.textContent;
    })
    .then((handle) => handle.jsonValue());

describe('step links', () => {
  test('open the same session at the same step, and give themselves back', async () => {
    const cases = [
      ...examples.map((name, k) => ({ name, input: exampleText(name), forward: 3 + k * 4 })),
      { name: 'random digraph 5', input: randomDigraph(5), forward: 6 },
      { name: 'random session 7, bad input', input: randomSession(7, 12), forward: 2 },
      { name: '20 vertices, 60 arcs', input: digraph20x60(3), forward: 100 },
    ];
    for (const { name, input, forward } of cases) {
      let link;
      let before;
      await onPage(url, async (page) => {
        assert.equal(await hook(page, 'link'), null, `${name}: no link before any input`);
        await session(page, input, forward);
        before = await shown(page);
        link = await hook(page, 'link');
      });
      assert.ok(link.startsWith(`${url}#session=`), `${name}: ${link}`);
      assert.ok(link.length <= 2000, `${name}: ${link.length} characters`);
      await onPage(link, async (page) => {
        await page.waitForFunction((step) => window.graphDemo.step() === step, {}, before.step);
        assert.deepEqual(await shown(page), before, name);
        assert.equal(await hook(page, 'input'), input, name);
        assert.equal(await hook(page, 'link'), link, `${name}: the link given back`);
        if (before.step !== null) {
          // The focus is in the step panel: an arrow steps at once.
          await page.evaluate(() => window.graphDemo.idle());
          assert.equal(
            await page.evaluate(() =>
              document.querySelector('#steps').contains(document.activeElement),
            ),
            true,
            `${name}: the focus in the step panel`,
          );
          await page.keyboard.press(before.step === 0 ? 'ArrowRight' : 'ArrowLeft');
          assert.equal(await hook(page, 'step'), before.step + (before.step === 0 ? 1 : -1), name);
          // At another step, the link is that step's.
          assert.notEqual(await hook(page, 'link'), link, name);
        }
      });
    }
  });

  test('复制本步链接 hands out the step link (from a file, its fragment)', () =>
    onPage(url, async (page) => {
      await session(page, exampleText('digraph.txt'), 5);
      await page.focus('#step-link');
      await page.keyboard.press('Enter');
      await page.waitForSelector('#step-link-share:not([hidden])');
      const link = await hook(page, 'link');
      assert.equal(
        await page.$eval('#step-link-url', (field) => field.value),
        link.slice(link.indexOf('#')),
      );
      // The arrows in the link's field move in it, not through the steps.
      const step = await hook(page, 'step');
      await page.focus('#step-link-url');
      await page.keyboard.press('ArrowLeft');
      assert.equal(await hook(page, 'step'), step);
      // Another step: the link shown was the step before's.
      await page.click('#step-next');
      assert.equal(await page.$eval('#step-link-share', (share) => share.hidden), true);
    }));

  test('a damaged link is refused with a message and types nothing; a mark after it is no damage', async () => {
    let link;
    await onPage(url, async (page) => {
      await session(page, exampleText('disconnected.txt'), 4);
      link = await hook(page, 'link');
    });
    const at = link.indexOf('#session=') + 20;
    const changed = link[at] === 'A' ? 'B' : 'A';
    const damaged = [
      [link.slice(0, at) + changed + link.slice(at + 1), /已损坏/],
      [link.slice(0, -3), /已损坏/],
      [link.replace('#session=1.', '#session=7.'), /更新版本/],
      [link.replace('#session=', '#session=x&'), /不完整/],
    ];
    // Pasted at the end of a sentence, the sentence's mark is no damage.
    await onPage(`${link}。`, async (page) => {
      await page.waitForFunction(() => window.graphDemo.step() === 4);
      assert.equal(await hook(page, 'input'), exampleText('disconnected.txt'));
    });
    for (const [address, expected] of damaged) {
      await onPage(address, async (page) => {
        assert.match(await message(page), expected, address);
        assert.equal(await hook(page, 'input'), '', address);
      });
    }
  });
});

describe('exercise links', () => {
  test('take a mode and either spelling; from a file they are handed out as the fragment', async () => {
    const cases = [
      ['#practise=2-48213&mode=whole', 'whole', '#practise=2-48213&mode=whole'],
      ['#practice=1-5', 'step', '#practise=1-5'],
      ['#practice=3-9&mode=step', 'step', '#practise=3-9'],
    ];
    for (const [fragment, mode, handed] of cases) {
      await onPage(`${url}${fragment}`, async (page) => {
        await page.waitForFunction(() => window.graphDemo.exercise()?.done === false);
        assert.equal((await hook(page, 'exercise')).mode, mode, fragment);
        assert.equal(await page.$eval('#practise-url', (field) => field.value), handed);
        assert.equal(await page.evaluate(() => location.hash), handed);
      });
    }
  });

  test('anything else is refused, shown as typed', () =>
    onPage(`${url}#practise=2-%EF%BC%94%EF%BC%98`, async (page) => {
      const cases = [
        ['#practise=2-%EF%BC%94%EF%BC%98', '「practise=2-４８」无效，没有出题'],
        ['#practise=2-48213&mode=all', '「practise=2-48213&mode=all」无效'],
        ['#%E7%BB%83%E4%B9%A0=2-1', '不认识链接末尾的「练习=2-1」'],
      ];
      for (const [index, [fragment, expected]] of cases.entries()) {
        if (index > 0) {
          await page.evaluate((f) => {
            document.querySelector('#practise-message').hidden = true;
            location.hash = f;
          }, fragment);
        }
        const said = await message(page);
        assert.ok(said.includes(expected), `${fragment}: ${said}`);
        assert.ok(said.length < 200, `${fragment}: a short message`);
      }
      assert.equal(await hook(page, 'exercise'), null);
    }));
});

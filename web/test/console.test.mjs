// The page's console in headless Chromium: what is typed, pasted or handed to type() reaches the
// program byte for byte (the console program given the same bytes answers the same), what the
// console shows of a line is what the program gets, typed controls act on nothing, the end of a
// run, and big pastes that never hold the page.
//
//   GRAPH_DEMO_PAGE=dist/graph-demo-<version>.html GRAPH_DEMO_PROGRAM=build/test/graph-demo \
//     node --test web/test/console.test.mjs   (scripts/test-web builds both and runs this)
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { describe, test } from 'node:test';
import { browserForFile, hook, pageUrl, program } from './harness.mjs';
import { randomSession } from './sessions.mjs';

// The console program over a pipe in a UTF-8 locale.
function runConsole(input) {
  const result = spawnSync(program, [], {
    input,
    env: { LC_ALL: 'C.UTF-8' },
    encoding: 'utf8',
    maxBuffer: 1 << 30,
  });
  return { stdout: result.stdout, stderr: result.stderr, status: result.status };
}

const lines = (text) => text.split('\n').length - 1;

const { withPage } = browserForFile();

// A page of its own for `use`, which must leave nothing wrong behind.
const onPage = (use) => withPage(pageUrl, {}, use);

function paste(page, text) {
  return page.evaluate((pasted) => {
    const data = new DataTransfer();
    data.setData('text/plain', pasted);
    document
      .querySelector('.xterm-helper-textarea')
      .dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));
  }, text);
}

async function ctrl(page, key) {
  await page.keyboard.down('Control');
  await page.keyboard.press(key);
  await page.keyboard.up('Control');
}

// Types `text` at the keyboard: "\n" is Enter, a tab Ctrl+I (Tab moves the focus), anything
// else as typed.
async function typeKeys(page, text) {
  for (const character of text) {
    if (character === '\n') await page.keyboard.press('Enter');
    else if (character === '\t') await ctrl(page, 'KeyI');
    else await page.keyboard.sendCharacter(character);
  }
}

// The console's rows as drawn, once everything typed and written is on the screen, and the row
// of the cursor.
async function screen(page) {
  await hook(page, 'idle');
  return page.evaluate(async () => {
    await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
    const rows = [...document.querySelectorAll('.xterm-rows > div')];
    return {
      rows: rows.map((row) => row.textContent.replace(/\u00a0/g, ' ')),
      cursor: rows.findIndex((row) => row.querySelector('.xterm-cursor') !== null),
    };
  });
}

// The line at the cursor, joined across the rows it wraps over (`count` of them).
async function cursorLine(page, count = 1) {
  const { rows, cursor } = await screen(page);
  return rows
    .slice(cursor - count + 1, cursor + 1)
    .join('')
    .trimEnd();
}

// A random session whose numbers are parted by any white space the program's reader takes,
// with CR LF now and then and no line end after its last line.
function whiteSession(seed) {
  let state = seed;
  const spaces = [' ', '\t', '\v', '\f', ' \t', '\t\t'];
  const text = randomSession(seed, 12, { quit: false }).replace(/ /g, () => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return spaces[state % spaces.length];
  });
  return `${text}2\t3 1\n1\v2\f`;
}

describe('what is typed reaches the program as it is', () => {
  const ways = {
    'type()': async (page, input) => {
      await hook(page, 'type', input);
      await hook(page, 'endInput');
    },
    'a paste': async (page, input) => {
      await paste(page, input);
      await hook(page, 'endInput');
    },
    'the keyboard': async (page, input) => {
      await page.click('#console');
      await typeKeys(page, input);
      await ctrl(page, 'KeyD'); // sends the last line as it is
      await ctrl(page, 'KeyD'); // ends the input
    },
  };
  for (const [way, enter] of Object.entries(ways)) {
    test(`random sessions with tabs, vertical tabs, form feeds, CR LF and no final line end, through ${way}`, () =>
      onPage(async (page) => {
        for (const seed of [1, 2, 3]) {
          // The keyboard has no CR of its own: Enter sends "\n".
          const input =
            way === 'the keyboard' ? whiteSession(seed).replace(/\r/g, '') : whiteSession(seed);
          await hook(page, 'restart');
          await page.waitForFunction(() => window.graphDemo.stdout().includes('0.退出程序'));
          await enter(page, input);
          await page.waitForFunction(() => window.graphDemo.status() !== null);
          const expected = runConsole(input);
          const what = `${way}, seed ${seed}`;
          assert.equal(await hook(page, 'input'), input, `${what}: what the program got`);
          assert.equal(await hook(page, 'stdout'), expected.stdout, `${what}: standard output`);
          assert.equal(
            lines(await hook(page, 'stderr')),
            lines(expected.stderr),
            `${what}: errors`,
          );
          assert.equal(await hook(page, 'status'), expected.status, `${what}: status`);
        }
      }));
  }
});

describe('the console shows the line the program will get', () => {
  // Keys pressed (names in braces, text typed as it is), what the console then shows of the line
  // being typed, and the line the program gets on Enter.
  const cases = [
    {
      name: 'Backspace after a complaint',
      keys: ['2', '{Enter}', '4 a', '{Enter}', '{complaint}', '4 6', '{Backspace}', '5'],
      shows: '4 5',
      sent: '4 5\n',
    },
    {
      name: 'Backspace after a complaint about an arc',
      keys: [
        '2',
        '{Enter}',
        '3 2',
        '{Enter}',
        '1 7',
        '{Enter}',
        '{complaint}',
        '1 3',
        '{Backspace}',
        '2',
      ],
      shows: '1 2',
      sent: '1 2\n',
    },
    {
      name: 'arrows, Home, End, Delete; Esc types ESC, F5 does nothing',
      keys: [
        '2',
        '{Enter}',
        '4 4',
        '{Home}',
        '{Delete}',
        '5',
        '{End}',
        '{ArrowLeft}',
        '1',
        '{Escape}',
        '{F5}',
        '{ArrowRight}',
      ],
      shows: '5 1^[4',
      sent: '5 1\x1b4\n',
    },
    {
      name: 'a line recalled with ↑ and ↓, then edited',
      keys: [
        '1',
        '{Enter}',
        '3 2',
        '{Enter}',
        '{ArrowUp}',
        '{ArrowUp}',
        '{ArrowDown}',
        '{Backspace}',
        '3',
      ],
      shows: '3 3',
      sent: '3 3\n',
    },
    {
      name: 'a tab typed (Ctrl+I) shows as blanks to the next stop',
      keys: ['1', '{Enter}', '3', '\t', '2'],
      shows: '3       2',
      sent: '3\t2\n',
    },
    {
      name: 'Chinese characters across a wrapped row, edited in the middle',
      keys: ['1 2 ', '中'.repeat(40), '{ArrowLeft}', '{ArrowLeft}', '{Backspace}', 'x'],
      rows: 2,
      shows: `1 2 ${'中'.repeat(37)}x${'中'.repeat(2)}`,
      sent: `1 2 ${'中'.repeat(37)}x${'中'.repeat(2)}\n`,
    },
    {
      name: 'output arriving while a pasted line waits',
      keys: ['{paste:2\n3 2\n1 2}', '{prompt}'],
      shows: '1 2',
      sent: '1 2\n',
      once: true, // and nowhere above the output
    },
  ];
  test('after complaints, arrows, the history, tabs, wrapped Chinese and output mid-line', () =>
    onPage(async (page) => {
      for (const { name, keys, shows, sent, rows = 1, once = false } of cases) {
        await hook(page, 'restart');
        await page.waitForFunction(() => window.graphDemo.stdout().includes('0.退出程序'));
        await page.click('#console');
        for (const key of keys) {
          const special = /^\{(.*)\}$/s.exec(key)?.[1];
          if (special === undefined) {
            await typeKeys(page, key);
          } else if (special === 'complaint') {
            await page.waitForFunction(() => window.graphDemo.stderr().includes('输入有误'));
          } else if (special === 'prompt') {
            await page.waitForFunction(() => window.graphDemo.stdout().includes('格式:弧尾 弧头'));
          } else if (special.startsWith('paste:')) {
            await paste(page, special.slice(6));
          } else {
            await page.keyboard.press(special);
          }
        }
        assert.equal(await cursorLine(page, rows), shows, `${name}: the line shown`);
        if (once) {
          const all = (await screen(page)).rows.filter((row) => row.trimEnd() === shows);
          assert.equal(all.length, 1, `${name}: shown once`);
        }
        const sentBefore = await hook(page, 'input');
        await page.keyboard.press('Enter');
        assert.equal(
          (await hook(page, 'input')).slice(sentBefore.length),
          sent,
          `${name}: the line sent`,
        );
      }
    }));
});

describe('control characters typed or pasted', () => {
  test('show as placeholders, reach the program, and clear, colour, retitle or link nothing', () =>
    onPage(async (page) => {
      const dialogs = [];
      page.on('dialog', (dialog) => {
        dialogs.push(dialog.message());
        dialog.dismiss();
      });
      await page.evaluate(() => {
        window.opened = [];
        window.open = (...args) => window.opened.push(args);
      });
      const title = await page.title();
      const controls =
        '\u009b2J\u009b1;41m\u009d8;;https://example.com/\u009cfake\u009d8;;\u009c' +
        '\u009d0;title\u0007\x1b[2J\x1bc';
      const shown =
        '<U+009B>2J<U+009B>1;41m<U+009D>8;;https://example.com/<U+009C>fake<U+009D>8;;<U+009C>' +
        '<U+009D>0;title^G^[[2J^[c';
      await hook(page, 'type', `2\n${controls}\n`);
      await paste(page, `${controls}\n`);
      await page.click('#console');
      await page.keyboard.sendCharacter(controls);
      // Esc and Ctrl+[ at the keyboard type ESC, as the other controls.
      await page.keyboard.press('Escape');
      await ctrl(page, 'BracketLeft');
      const keyed = `${shown}^[^[`;
      assert.equal(await cursorLine(page, Math.ceil(keyed.length / 80)), keyed, 'the line shown');
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => window.graphDemo.stderr().split('\n').length > 3);
      await screen(page);
      const look = await page.evaluate(() => {
        const rows = document.querySelector('.xterm-rows');
        const typed = [...rows.children].filter((row) => row.textContent.includes('fake'));
        return {
          text: rows.textContent,
          typedRed: typed.some((row) => row.querySelector('.xterm-fg-1')),
          redBackground: rows.querySelectorAll('.xterm-bg-1').length,
        };
      });
      assert.ok(look.text.includes('请输入图的顶点数'), 'the text before is still there');
      assert.ok(look.text.includes('输入有误'), 'so are the complaints');
      assert.equal(look.text.split(shown).length - 1, 3, 'each line shows its placeholders');
      assert.equal(look.typedRed, false, 'nothing typed is red');
      assert.equal(look.redBackground, 0, 'nothing has a red background');
      assert.equal(await page.title(), title, 'the title is unchanged');
      // A click on the text that would have been a link opens nothing.
      const where = await page.evaluate(() => {
        const walker = document.createTreeWalker(document.querySelector('.xterm-rows'), 4);
        while (walker.nextNode()) {
          const at = walker.currentNode.textContent.indexOf('fake');
          if (at >= 0) {
            const range = document.createRange();
            range.setStart(walker.currentNode, at);
            range.setEnd(walker.currentNode, at + 4);
            const box = range.getBoundingClientRect();
            return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
          }
        }
        return null;
      });
      await page.mouse.click(where.x, where.y);
      assert.deepEqual(await page.evaluate(() => window.opened), []);
      assert.deepEqual(dialogs, []);
      const input = await hook(page, 'input');
      assert.equal(
        input,
        `2\n${controls}\n${controls}\n${controls}\x1b\x1b\n`,
        'what the program got',
      );
      assert.equal(await hook(page, 'stdout'), runConsole(input).stdout);
    }));
});

describe('the end of a run', () => {
  test('no more input, the page says so, and a key or 重新开始 starts a fresh run', () =>
    onPage(async (page) => {
      const ended = () => page.$eval('#ended', (element) => element.textContent);
      // Key 0: the farewell, status 0.
      await hook(page, 'type', '0\n1 2');
      await page.waitForFunction(() => window.graphDemo.status() === 0);
      assert.match(await ended(), /程序已结束。按任意键/);
      await hook(page, 'type', '1\n');
      await hook(page, 'endInput');
      assert.equal(await hook(page, 'input'), '0\n', 'nothing typed after the end is taken');
      assert.match(await cursorLine(page), /^$/, 'the line never sent is gone from the screen');
      // Any key starts a fresh run, and is not typed into it.
      await page.click('#console');
      await page.keyboard.press('KeyX');
      await page.waitForFunction(
        () =>
          window.graphDemo.status() === null && window.graphDemo.stdout().includes('0.退出程序'),
      );
      assert.equal(await hook(page, 'input'), '');
      assert.equal(await ended(), '', 'the page no longer says it has ended');
      // The input ends inside an action: status 1, said on the page and in the console.
      await hook(page, 'type', '2\n3 2\n1 2\n');
      await hook(page, 'endInput');
      await page.waitForFunction(() => window.graphDemo.status() === 1);
      assert.match(await ended(), /退出状态 1/);
      assert.ok((await screen(page)).rows.some((row) => row.includes('[退出状态 1]')));
      await page.click('#restart');
      await page.waitForFunction(() => window.graphDemo.stdout().includes('0.退出程序'));
      assert.equal(await hook(page, 'status'), null);
    }));
});

describe('big pastes', () => {
  // 200,000 lines of sessions with bad input among them, ending at the menu.
  const session = (() => {
    const all = randomSession(7, 40000, { quit: false }).split('\n');
    return `${all.slice(0, 200000).join('\n')}\n`;
  })();

  // One line of a mebibyte, without a line end: the page keeps answering while it is taken in
  // (a timer fires again and again), a key typed at its end shows there, and Enter sends it
  // whole. Its times are measured by bench/web.
  test('a line of 1 MiB: taken a turn at a time, edited at its end, sent whole', () =>
    onPage(async (page) => {
      // None of 0, 1 and 2: the menu passes over the line without a word.
      const line = '34 567 中文\t9 '.repeat(87382).slice(0, 1048576);
      await page.evaluate((text) => {
        window.pasted = text;
      }, line);
      const turns = await page.evaluate(async () => {
        let count = 0;
        const timer = setInterval(() => (count += 1), 20);
        const data = new DataTransfer();
        data.setData('text/plain', window.pasted);
        document
          .querySelector('.xterm-helper-textarea')
          .dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));
        await window.graphDemo.idle();
        clearInterval(timer);
        return count;
      });
      assert.ok(turns >= 10, `a timer every 20 ms fired ${turns} times during the paste`);
      await page.keyboard.sendCharacter('x');
      assert.ok((await cursorLine(page, 2)).endsWith(`${line.slice(-4)}x`), 'the key at the end');
      await page.keyboard.press('Backspace');
      await page.keyboard.press('Enter');
      await screen(page);
      assert.equal((await hook(page, 'input')) === `${line}\n`, true, 'the line sent whole');
    }));

  // How fast the page takes a big paste is measured by bench/web; here, what holds on any
  // machine: the paste is taken in a turn at a time, so the page goes on answering (a timer
  // fires again and again meanwhile, 重新开始 pressed in the middle of it acts before the paste
  // is in and leaves nothing of it behind), and the program gets it all. The times are reported.
  test('200,000 lines: taken a turn at a time, all of it, 重新开始 acting in the middle', (t) =>
    onPage(async (page) => {
      const expected = runConsole(session);
      await page.evaluate(() => {
        window.tasks = [];
        new PerformanceObserver((list) => {
          for (const entry of list.getEntries()) window.tasks.push(entry.duration);
        }).observe({ type: 'longtask' });
      });
      // The text is handed to the page first: its transfer is the test's work, not the page's.
      await page.evaluate((text) => {
        window.pasted = text;
      }, session);
      const { took, turns } = await page.evaluate(async (length) => {
        const start = performance.now();
        const data = new DataTransfer();
        data.setData('text/plain', window.pasted);
        document
          .querySelector('.xterm-helper-textarea')
          .dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));
        let count = 0;
        while (window.graphDemo.stdout().length < length) {
          await new Promise((done) => setTimeout(done, 20));
          count += 1;
        }
        await window.graphDemo.idle();
        return { took: performance.now() - start, turns: count };
      }, expected.stdout.length);
      const longest = Math.max(0, ...(await page.evaluate(() => window.tasks.splice(0))));
      const digest = await page.evaluate(async () => {
        const bytes = new TextEncoder().encode(window.graphDemo.stdout());
        const hash = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
        return [...hash].map((byte) => byte.toString(16).padStart(2, '0')).join('');
      });
      assert.equal(
        digest,
        createHash('sha256').update(expected.stdout).digest('hex'),
        'standard output as the console program writes it',
      );
      assert.ok(turns >= 10, `a timer every 20 ms fired ${turns} times during the paste`);

      // Again, and 重新开始 in the middle of it.
      await page.evaluate(() => {
        window.before = window.graphDemo.stdout().length;
        const data = new DataTransfer();
        data.setData('text/plain', window.pasted);
        document
          .querySelector('.xterm-helper-textarea')
          .dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));
      });
      await new Promise((done) => setTimeout(done, 500));
      await page.evaluate(() => {
        document.querySelector('#restart').addEventListener(
          'click',
          (event) => {
            window.clicked = {
              at: event.timeStamp,
              shown: window.graphDemo.stdout().length - window.before,
            };
          },
          { capture: true, once: true },
        );
      });
      await page.click('#restart');
      const acted = await page.evaluate(async () => {
        const menu = /0\.退出程序\n=+\n$/;
        while (!menu.test(window.graphDemo.stdout())) {
          await new Promise((done) => setTimeout(done, 1));
        }
        return performance.now() - window.clicked.at;
      });
      const clicked = await page.evaluate(() => window.clicked);
      assert.ok(clicked.shown < expected.stdout.length, '重新开始 pressed before the paste was in');
      assert.equal(await hook(page, 'input'), '', 'nothing of the paste is left to type');
      const fresh = await hook(page, 'stdout');
      assert.equal(fresh.split('0.退出程序').length, 2, `a fresh run, at its menu: ${fresh}`);

      t.diagnostic(
        `all in after ${took.toFixed(0)} ms, the longest task ${longest.toFixed(0)} ms, ` +
          `the fresh menu ${acted.toFixed(0)} ms after 重新开始`,
      );
    }));
});

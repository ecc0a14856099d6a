// 改图 in headless Chromium: the latest key-2 digraph changed by the hooks, at the keyboard alone
// and on the picture, each change typed into the program as a new key-2 action; every result
// checked against lists and orders worked out by hand here (never by the page's code), and the
// view of what changed.
//
//   GRAPH_DEMO_PAGE=dist/graph-demo-<version>.html \
//     node --test web/test/edit.test.mjs   (scripts/test-web builds the page and runs this)
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { browserForFile, hook, pageUrl as url } from './harness.mjs';

const { withPage } = browserForFile();
const onPage = (use, size = {}) => withPage(url, size, use);

// Arcs as written here: 'tail head, tail head, ...'.
const arcsOf = (text) => text.split(', ').map((arc) => arc.split(' ').map(Number));

// 5 vertices, the arcs 1 2, 1 3, 2 4, 3 4, 4 5, 5 1: lists 1: 3 2, 2: 4, 3: 4, 4: 5, 5: 1;
// depth first 1 3 4 5 2, breadth first 1 3 2 4 5.
const START = {
  vertices: 5,
  arcs: arcsOf('1 2, 1 3, 2 4, 3 4, 4 5, 5 1'),
};
const typed = (digraph) =>
  `2\n${digraph.vertices} ${digraph.arcs.length}\n${digraph.arcs.map((arc) => `${arc.join(' ')}\n`).join('')}`;

// Each change after the one before, from START: [what, the digraph typed, its lists, depth-first
// and breadth-first orders], all worked out by hand.
const CHANGES = [
  [
    'two arcs of one tail swapped: 1 3 typed first, so 1 2 comes first in 1 list',
    {
      vertices: 5,
      arcs: arcsOf('1 3, 1 2, 2 4, 3 4, 4 5, 5 1'),
    },
    [[2, 3], [4], [4], [5], [1]],
    [1, 2, 4, 5, 3],
    [1, 2, 3, 4, 5],
  ],
  [
    'an arc deleted: 2 4 gone, 2 has no arcs',
    {
      vertices: 5,
      arcs: arcsOf('1 3, 1 2, 3 4, 4 5, 5 1'),
    },
    [[2, 3], [], [4], [5], [1]],
    [1, 2, 3, 4, 5],
    [1, 2, 3, 4, 5],
  ],
  [
    'a self-loop added: 3 3 first in 3 list, the orders as they were',
    {
      vertices: 5,
      arcs: arcsOf('1 3, 1 2, 3 4, 4 5, 5 1, 3 3'),
    },
    [[2, 3], [], [3, 4], [5], [1]],
    [1, 2, 3, 4, 5],
    [1, 2, 3, 4, 5],
  ],
  [
    'a repeated arc added: 1 3 again, now first in 1 list',
    {
      vertices: 5,
      arcs: arcsOf('1 3, 1 2, 3 4, 4 5, 5 1, 3 3, 1 3'),
    },
    [[3, 2, 3], [], [3, 4], [5], [1]],
    [1, 3, 4, 5, 2],
    [1, 3, 2, 4, 5],
  ],
  [
    'four vertices: the arcs 4 5 and 5 1 go with vertex 5',
    {
      vertices: 4,
      arcs: arcsOf('1 3, 1 2, 3 4, 3 3, 1 3'),
    },
    [[3, 2, 3], [], [3, 4], []],
    [1, 3, 4, 2],
    [1, 3, 2, 4],
  ],
];

// Waits until the change typed last has been answered by the program.
const answered = (page) =>
  page.waitForFunction(() => document.querySelector('#edit-status').textContent === '', {
    timeout: 20000,
  });

// What the panel shows: the arcs in order with their places, and the orders after the change
// (without the mark that says an order shorter than before ended there).
const panel = (page) =>
  page.evaluate(() => ({
    arcs: [...document.querySelectorAll('#edit-arcs li')].map((row) =>
      [
        row.querySelector('.edit-arc-text').textContent,
        row.querySelector('.edit-place').textContent,
      ].join(' '),
    ),
    after: [...document.querySelectorAll('#edit-orders tbody tr')].map((row) =>
      row.cells[2].textContent.replace('(完)', '').trim(),
    ),
  }));

// The places "T 的表中第 K" of `digraph`'s arcs as typed, worked out the long way: an arc's
// place is one more than the arcs of its tail typed after it.
const places = (digraph) =>
  digraph.arcs.map(([tail, head], i) => {
    const later = digraph.arcs.slice(i + 1).filter(([other]) => other === tail).length;
    return `${tail} ${head} ${tail} 的表中第 ${later + 1}`;
  });

describe('改图 by the hooks', () => {
  test('each change typed as a new key-2 action, its lists and orders as worked out by hand', () =>
    onPage(async (page) => {
      assert.equal(await hook(page, 'digraph'), null, 'none before a key-2 action');
      await hook(page, 'type', typed(START));
      await page.waitForFunction(() => window.graphDemo.digraph() !== null);
      assert.deepEqual(await hook(page, 'digraph'), START, 'the arcs in the order typed');
      for (const [what, digraph, lists, depthFirst, breadthFirst] of CHANGES) {
        const result = await hook(page, 'editDigraph', digraph);
        assert.deepEqual(result, { lists, depthFirst, breadthFirst }, what);
        assert.deepEqual(await hook(page, 'digraph'), digraph, what);
        assert.ok(
          (await hook(page, 'input')).endsWith(typed(digraph)),
          `${what}: typed at the menu`,
        );
      }
      // The program's console shows each action: one menu per action, none refused.
      const stdout = await hook(page, 'stdout');
      assert.equal(stdout.match(/0\.退出程序/g).length, CHANGES.length + 2);
      assert.equal(await hook(page, 'stderr'), '');
    }));

  test('what the program refuses is refused in its words: an unknown vertex, too many vertices', () =>
    onPage(async (page) => {
      await hook(page, 'type', typed(START));
      await page.waitForFunction(() => window.graphDemo.digraph() !== null);
      const refused = (digraph) =>
        page.evaluate(
          (d) =>
            window.graphDemo.editDigraph(d).then(
              () => null,
              (e) => e.message,
            ),
          digraph,
        );
      assert.equal(
        await refused({
          vertices: 3,
          arcs: arcsOf('1 2, 2 7'),
        }),
        '输入有误：不存在值为7的顶点，已忽略这条弧',
      );
      // The program dropped it: the digraph is what it built.
      assert.deepEqual(await hook(page, 'digraph'), { vertices: 3, arcs: arcsOf('1 2') });
      assert.equal(
        await refused({ vertices: 21, arcs: [] }),
        '输入有误：顶点数不能超过20，请重新输入',
      );
      assert.deepEqual(
        await hook(page, 'digraph'),
        { vertices: 3, arcs: arcsOf('1 2') },
        'nothing typed',
      );
      assert.equal(
        await page.evaluate(() =>
          window.graphDemo.editDigraph({ vertices: 2, arcs: [[1]] }).catch((e) => e.name),
        ),
        'TypeError',
      );
    }));

  test('not at its menu, a fresh run first, and the page says so; during an exercise, not offered', () =>
    onPage(async (page) => {
      await hook(page, 'type', typed(START));
      await page.waitForFunction(() => window.graphDemo.digraph() !== null);
      await page.click('#edit-open');
      // An action under way: key 2 typed, its counts not yet.
      await hook(page, 'type', '2\n');
      await page.waitForFunction(() => window.graphDemo.stdout().endsWith('(以空格作为间隔):\n'));
      const [, digraph, lists, depthFirst, breadthFirst] = CHANGES[0];
      assert.deepEqual(await hook(page, 'editDigraph', digraph), {
        lists,
        depthFirst,
        breadthFirst,
      });
      assert.equal(await hook(page, 'input'), typed(digraph), 'a fresh run, the change alone');
      assert.match(await page.$eval('#edit-message', (e) => e.textContent), /已重新开始运行程序/);

      await hook(page, 'practise', { level: 1, seed: 5 });
      assert.deepEqual(
        await page.evaluate(() => [
          document.querySelector('#edit-open').hidden,
          document.querySelector('#edit').hidden,
        ]),
        [true, true],
      );
      assert.match(
        await page.evaluate(() =>
          window.graphDemo.editDigraph({ vertices: 2, arcs: [] }).catch((e) => e.message),
        ),
        /练习进行中/,
      );
    }));
});

describe('改图 at the keyboard', () => {
  test('move with Alt+↑, delete with Delete, add, fewer vertices, undo: the panel and the orders follow', () =>
    onPage(
      async (page) => {
        await hook(page, 'type', typed(START));
        await page.waitForFunction(() => window.graphDemo.digraph() !== null);
        await page.focus('#edit-open');
        await page.keyboard.press('Enter');
        await page.waitForSelector('#edit-arcs li');
        assert.deepEqual((await panel(page)).arcs, places(START));
        const expect = async (index) => {
          await answered(page);
          const [what, digraph, , depthFirst, breadthFirst] = CHANGES[index];
          assert.deepEqual(await hook(page, 'digraph'), digraph, what);
          assert.deepEqual(
            await panel(page),
            { arcs: places(digraph), after: [depthFirst.join(' '), breadthFirst.join(' ')] },
            what,
          );
        };
        // The second arc, 1 3, moved above the first.
        await page.focus('#edit-arcs li');
        await page.keyboard.press('ArrowDown');
        await page.keyboard.down('Alt');
        await page.keyboard.press('ArrowUp');
        await page.keyboard.up('Alt');
        await expect(0);
        // The view of the change: 1's list changed; both orders, their first difference marked.
        const view = await page.evaluate(() => ({
          lists: document.querySelector('#edit-lists').textContent,
          marked: [...document.querySelectorAll('#edit-orders mark')].map(
            (mark) => mark.textContent,
          ),
          before: document.querySelector('#edit-orders tbody tr').cells[1].textContent.trim(),
        }));
        assert.match(view.lists, /1→3 1→2 ⇒ 1→2 1→3/);
        assert.doesNotMatch(view.lists, /2→4|3→4|4→5|5→1/, 'only the list that changed');
        assert.equal(view.before, '1 3 4 5 2');
        // Depth first 1 3 4 5 2 became 1 2 4 5 3, breadth first 1 3 2 4 5 became 1 2 3 4 5: the
        // second vertex differs in both.
        assert.deepEqual(view.marked, ['3', '2', '3', '2']);
        // The arc 2 4, two rows down, deleted.
        await page.focus('#edit-arcs li[tabindex="0"]');
        await page.keyboard.press('ArrowDown');
        await page.keyboard.press('ArrowDown');
        await page.keyboard.press('Delete');
        await expect(1);
        // A self-loop, then a repeated arc, typed in.
        for (const [index, tail, head] of [
          [2, '3', '3'],
          [3, '1', '3'],
        ]) {
          await page.focus('#edit-tail');
          await page.keyboard.type(tail);
          await page.keyboard.press('Tab');
          await page.keyboard.type(head);
          await page.keyboard.press('Enter');
          await expect(index);
        }
        // Four vertices: the arcs of vertex 5 go, and are listed before anything is typed.
        await page.focus('#edit-vertex-count');
        await page.keyboard.down('Control');
        await page.keyboard.press('KeyA');
        await page.keyboard.up('Control');
        await page.keyboard.type('4');
        await page.keyboard.press('Enter');
        await expect(4);
        assert.match(
          await page.$eval('#edit-message', (e) => e.textContent),
          /去掉了 2 条.*4 5、5 1/,
        );
        // Undo: the digraph before it, typed again.
        await page.focus('#edit-undo');
        await page.keyboard.press('Enter');
        await expect(3);
        await page.focus('#edit-redo');
        await page.keyboard.press('Enter');
        await expect(4);
      },
      { width: 1366, height: 768 },
    ));
});

describe('改图 on the picture', () => {
  // Clicks the drawing of vertex `name`, or of the arc whose title is `name`.
  const click = (page, selector, name) =>
    page.evaluate(
      (s, n) => {
        const group = [...document.querySelectorAll(`#picture ${s}`)].find(
          (g) => g.querySelector('title').textContent === n,
        );
        group
          .querySelector('ellipse, path')
          .dispatchEvent(new MouseEvent('click', { bubbles: true }));
      },
      selector,
      name,
    );

  test('a vertex then another adds an arc; an arc chosen and Delete removes it; copied as text and as a link', () =>
    onPage(async (page) => {
      await hook(page, 'type', typed(START));
      await page.waitForFunction(() => window.graphDemo.digraph() !== null);
      await page.click('#edit-open');
      await page.click('#edit-picture');
      const drawn = () =>
        page.waitForFunction(
          (count) => document.querySelectorAll('#picture g.edge').length === count,
          { timeout: 20000 },
          START.arcs.length + 1,
        );
      await page.waitForSelector('#picture g.node');
      await click(page, 'g.node', '2');
      await click(page, 'g.node', '5');
      await answered(page);
      await drawn();
      assert.deepEqual((await hook(page, 'digraph')).arcs.at(-1), [2, 5]);
      assert.deepEqual(
        (await hook(page, 'editDigraph', await hook(page, 'digraph'))).lists[1],
        [5, 4],
      );
      // The arc 3 -> 4 chosen on the picture is chosen in the list, and Delete on the picture
      // removes it.
      await drawn();
      await click(page, 'g.edge', '3->4');
      assert.equal(
        await page.$eval(
          '#edit-arcs li[aria-selected="true"] .edit-arc-text',
          (e) => e.textContent,
        ),
        '3 4',
      );
      await page.focus('#picture');
      await page.keyboard.press('Delete');
      await answered(page);
      assert.deepEqual(
        (await hook(page, 'digraph')).arcs.filter(([tail, head]) => tail === 3 && head === 4),
        [],
      );
      // The input as text (the whole session, to run one's own program on), and as a link that
      // types it again into a fresh page.
      const digraph = await hook(page, 'digraph');
      await page.click('#edit-copy-text');
      await page.waitForSelector('#edit-share:not([hidden])');
      assert.equal(await page.$eval('#edit-share-text', (e) => e.value), `${typed(digraph)}0\n`);
      await page.click('#edit-copy-link');
      await page.waitForFunction(() =>
        document.querySelector('#edit-share-text').value.startsWith('#session='),
      );
      const fragment = await page.$eval('#edit-share-text', (e) => e.value);
      // The page opened learns the digraph from the program's picture: each tail's arcs in the
      // order typed, the tails in order (the program keeps no order between tails).
      const byTail = ({ vertices, arcs }) => ({
        vertices,
        arcs: [...arcs].sort((a, b) => a[0] - b[0]),
      });
      await withPage(`${url}${fragment}`, {}, async (opened) => {
        await opened.waitForFunction(() => window.graphDemo.digraph() !== null);
        assert.equal(await hook(opened, 'input'), typed(digraph));
        assert.deepEqual(await hook(opened, 'digraph'), byTail(digraph));
      });
    }));
});

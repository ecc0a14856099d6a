// 自测 on the page: window.graphDemo.check grades a pasted output with the comparator compiled
// into the page, and must give what the console program's `--grade --check` gives for the same
// session and output: the verdict, the diagnosis and the first difference.
//
//   GRAPH_DEMO_PAGE=dist/graph-demo-<version>.html GRAPH_DEMO_PROGRAM=build/test/graph-demo \
//     node --test web/test/self-check.test.mjs   (scripts/test-web builds both and runs this)
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import { programTexts } from '../build/program-texts.mjs';
import { browserForFile, hook, pageUrl as url, program, root } from './harness.mjs';

const { withPage } = browserForFile();

const example = '2\n4 4\n1 2\n1 3\n2 4\n3 4\n0\n';

function run(args, input = '', statuses = [0]) {
  const result = spawnSync(program, args, { input, env: { LC_ALL: 'C.UTF-8' }, encoding: 'utf8' });
  assert.ok(statuses.includes(result.status), `graph-demo ${args.join(' ')}: ${result.stderr}`);
  return result.stdout;
}

// The console program's verdict for `output` pasted for `input`.
function consoleCheck(input, output) {
  const folder = mkdtempSync(join(tmpdir(), 'graph-demo-check-'));
  try {
    writeFileSync(join(folder, 'in'), input);
    writeFileSync(join(folder, 'out'), output);
    return JSON.parse(
      run(['--grade', '--check', join(folder, 'in'), join(folder, 'out')], '', [0, 1]),
    );
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

describe('自测 on the page', () => {
  test("the page's verdicts and words are the console program's", () =>
    withPage(url, {}, async (page) => {
      const right = run([], example);
      // Pasted outputs, each with the verdict it must get: what each layer forgives, and the
      // nearest thing it must not.
      const pasted = [
        ['the same', right, 'exact'],
        ['tabs as spaces', right.replaceAll('\t', '    '), 'spacing'],
        [
          'its own banner',
          right.replace('Tolvane', '计科2302班').replace('Quelvar 9K7706428815', '李喆 2023020001'),
          'exact',
        ],
        ['an empty class line', right.replace('Tolvane', ''), 'orders'],
        [
          'arrows under other headings',
          right
            .replace('1\t3\t4\t2\t', '1->3->4->2')
            .replace('深度优先非递归遍历:', '深度优先非递归遍历(第1种):'),
          'orders',
        ],
        // Both walks in ascending order: 1 2 4 3 and 1 2 3 4.
        [
          'ascending',
          right.replace('1\t3\t4\t2\t', '1\t2\t4\t3\t').replace('1\t3\t2\t4\t', '1\t2\t3\t4\t'),
          'different',
        ],
        ['cut before the walks', right.slice(0, right.indexOf('深度优先')), 'different'],
      ];
      for (const [name, output, verdict] of pasted) {
        const result = await hook(page, 'check', example, output);
        assert.deepEqual(result, consoleCheck(example, output), name);
        assert.equal(result.verdict, verdict, name);
      }
    }));
});

// The grading sessions as the console program runs them, in its order ({ name, input }): read
// from its --json, for a program that prints nothing.
function consoleSessions(seed, count) {
  const folder = mkdtempSync(join(tmpdir(), 'graph-demo-sessions-'));
  try {
    const silent = join(folder, 'silent');
    writeFileSync(silent, '#!/bin/sh\nexit 0\n', { mode: 0o755 });
    const args = ['--grade', '--seed', String(seed), '--sessions', String(count)];
    const graded = spawnSync(
      program,
      [...args, '--sandbox=none', '--json', join(folder, 'json'), silent],
      {
        encoding: 'utf8',
      },
    );
    assert.equal(
      graded.status,
      1,
      `graph-demo ${args.join(' ')}: ${graded.signal ?? ''} ${graded.stderr}${graded.stdout.slice(-500)}`,
    );
    return JSON.parse(readFileSync(join(folder, 'json'), 'utf8')).sessions;
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

describe('the 自测 dialog', () => {
  // Opens 自测 and shows the session chosen by `choose` (run in the page), returning its input.
  async function showSession(page, choose) {
    await page.click('#self-check-open');
    await page.evaluate(choose);
    await page.click('#self-check-choose button[type=submit]');
    await page.waitForSelector('#self-check-session-view:not([hidden])');
    return page.$eval('#self-check-input', (pre) => pre.textContent);
  }

  // Pastes `output`, grades it by Ctrl+Enter, and reads what the dialog says.
  async function grade(page, output) {
    await page.$eval('#self-check-output', (area, text) => (area.value = text), output);
    await page.focus('#self-check-output');
    await page.keyboard.down('Control');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Control');
    await page.waitForSelector('#self-check-result:not([hidden])');
    return page.evaluate(() => {
      const text = (id) => document.getElementById(id).textContent;
      const shown = (id) => !document.getElementById(id).hidden;
      const result = {
        verdict: text('self-check-verdict'),
        where: shown('self-check-where') ? text('self-check-where') : null,
        identity: shown('self-check-identity') ? text('self-check-identity') : null,
        legend: shown('self-check-legend') ? text('self-check-legend') : null,
        results: shown('self-check-results')
          ? [...document.querySelectorAll('#self-check-results li')].map((li) => li.textContent)
          : [],
        difference: text('self-check-difference').split('\n'),
        diagnosis: shown('self-check-diagnosis-heading')
          ? [...document.querySelectorAll('#self-check-diagnosis li')].map((li) => li.textContent)
          : [],
        focus: document.activeElement.id,
        note: shown('self-check-note') ? text('self-check-note') : null,
      };
      document.getElementById('self-check-result').hidden = true;
      return result;
    });
  }

  test('a grading session by its seed and number; the right output passes, a wrong walk is explained', () =>
    withPage(url, {}, async (page) => {
      const sessions = consoleSessions(7, 30);
      await showSession(page, () => {
        const set = (id, value) => {
          const field = document.getElementById(id);
          field.value = value;
          field.dispatchEvent(new Event('change'));
        };
        set('self-check-source', 'grading');
        set('self-check-seed', '7');
        set('self-check-count', '30');
      });
      // The list is the program's, in its order; each number shows that session's input.
      assert.deepEqual(
        await page.$$eval('#self-check-session option', (options) =>
          options.map((option) => option.textContent),
        ),
        sessions.map(({ name }, k) => `${k + 1}. ${name}`),
      );
      for (const number of [30, 12, 1]) {
        await page.select('#self-check-session', String(number));
        await page.click('#self-check-choose button[type=submit]');
        await page.waitForFunction(
          (text) => document.querySelector('#self-check-input').textContent === text,
          {},
          sessions[number - 1].input,
        );
      }
      // Session 1 is the course's 4-vertex digraph.
      const input = sessions[0].input;
      const right = run([], input);
      const passed = await grade(page, right);
      assert.match(passed.verdict, /^✓ 通过: 与程序的输出完全相同/);
      assert.equal(passed.identity, '班级: Tolvane  作者: Quelvar 9K7706428815');
      assert.deepEqual([passed.where, passed.diagnosis], [null, []]);
      assert.equal(passed.focus, 'self-check-verdict');

      // Both walks in ascending order: 1 2 4 3 and 1 2 3 4.
      const wrong = right
        .replace('1\t3\t4\t2\t', '1\t2\t4\t3\t')
        .replace('1\t3\t2\t4\t', '1\t2\t3\t4\t');
      const { first_difference: difference, words } = consoleCheck(input, wrong);
      const shown = await grade(page, wrong);
      assert.match(shown.verdict, /^✗ 未通过: 输出与程序的不同/);
      assert.equal(shown.where, `第 ${difference.line} 行(深度优先遍历序列)是第一处不同:`);
      assert.equal(shown.legend, '(^I 为制表符)');
      assert.deepEqual(shown.results, words.results);
      assert.deepEqual(shown.results, [
        '第1个操作: 深度优先遍历序列与程序的不同',
        '第1个操作: 广度优先遍历序列与程序的不同',
      ]);
      assert.deepEqual(shown.difference, [
        `应为: ${difference.expected}`,
        `实际: ${difference.actual}`,
        `应为: ${difference.actual.slice(0, 3)}^`,
      ]);
      assert.equal(difference.column, 3);
      // The lists printed are the program's: lists kept in typed order would have printed
      // otherwise, so ascending alone fits.
      const { kGradeMistakeAscending } = programTexts(root, ['kGradeMistakeAscending']);
      assert.deepEqual(shown.diagnosis, [kGradeMistakeAscending]);
    }));

  test("an exercise's session, at 360 px: its input is the program's; an output cut short says so", () =>
    withPage(url, { width: 360, height: 740 }, async (page) => {
      const input = await showSession(page, () => {
        document.querySelector('#self-check-exercise').value = '2-48213';
      });
      assert.equal(input, `2\n${run(['--exercise', '2-48213'])}0\n`);
      const right = run([], input);
      assert.match((await grade(page, right)).verdict, /^✓ 通过/);
      // Without its last line end, as a copy from a terminal often is: passed, and said so.
      assert.equal(consoleCheck(input, right.slice(0, -1)).verdict, 'spacing');
      const copied = await grade(page, right.slice(0, -1));
      assert.match(copied.verdict, /^✓ 通过/);
      assert.match(copied.note, /末尾没有换行/);
      const cut = right.slice(0, right.indexOf('深度优先'));
      const { words } = consoleCheck(input, cut);
      const shown = await grade(page, cut);
      assert.equal(shown.where, words.where);
      assert.deepEqual(shown.results, [
        '第1个操作: 没有找到深度优先遍历序列',
        '第1个操作: 没有找到广度优先遍历序列',
      ]);
      assert.deepEqual(shown.difference.slice(1), ['实际: (你的输出到此结束)', '应为: ^']);
      // Megabytes pasted: refused before the field takes them, saying why, and so is an output
      // over the limit however it came; the dialog goes on.
      const said = () =>
        page.$eval('#self-check-message', (line) => (line.hidden ? '' : line.textContent));
      await page.$eval('#self-check-output', (area) => {
        area.value = '';
        area.focus();
      });
      // Inserted as the browser inserts what is typed or pasted.
      await page.keyboard.sendCharacter('x'.repeat(2 * 1048576 + 10));
      assert.equal(await page.$eval('#self-check-output', (area) => area.value.length), 0);
      assert.match(await said(), /超过 2 MiB，不评判/);
      await page.$eval('#self-check-output', (area) => {
        area.value = 'x'.repeat(2 * 1048576 + 1);
      });
      await page.click('#self-check-form button[type=submit]');
      assert.match(await said(), /超过 2 MiB，不评判/);
      assert.ok(await page.$eval('#self-check-result', (result) => result.hidden));
      assert.match((await grade(page, right)).verdict, /^✓ 通过/);
      // Nothing of the dialog is wider than the phone.
      const widest = await page.$$eval('#self-check *', (all) =>
        Math.max(...all.map((e) => (e.closest('pre') ? 0 : e.getBoundingClientRect().right))),
      );
      assert.ok(widest <= 360, `${widest} px`);
    }));
});

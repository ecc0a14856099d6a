// 自测 on the page: window.graphDemo.check grades a pasted output with the comparator compiled
// into the page, and must give what the console program's `--grade --check` gives for the same
// session and output: the verdict, the diagnosis and the first difference.
//
//   GRAPH_DEMO_PAGE=dist/graph-demo-<version>.html GRAPH_DEMO_PROGRAM=build/test/graph-demo \
//     node --test web/test/self-check.test.mjs   (scripts/test-web builds both and runs this)
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import { browserForFile, hook, pageUrl as url, program } from './harness.mjs';

const { withPage } = browserForFile();

const example = '2\n4 4\n1 2\n1 3\n2 4\n3 4\n0\n';

function run(args, input = '') {
  const result = spawnSync(program, args, { input, env: { LC_ALL: 'C.UTF-8' }, encoding: 'utf8' });
  assert.equal(result.status, 0, `graph-demo ${args.join(' ')}: ${result.stderr}`);
  return result.stdout;
}

// The console program's verdict for `output` pasted for `input`.
function consoleCheck(input, output) {
  const folder = mkdtempSync(join(tmpdir(), 'graph-demo-check-'));
  try {
    writeFileSync(join(folder, 'in'), input);
    writeFileSync(join(folder, 'out'), output);
    return JSON.parse(run(['--grade', '--check', join(folder, 'in'), join(folder, 'out')]));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

describe('自测 on the page', () => {
  test("the page's verdicts are the console program's", () =>
    withPage(url, {}, async (page) => {
      const right = run([], example);
      const pasted = [
        right,
        right.replaceAll('\t', '    '),
        right.replace('Tolvane', 'Zhang San'),
        // Both walks in ascending order: 1 2 4 3 and 1 2 3 4.
        right.replace('1\t3\t4\t2\t', '1\t2\t4\t3\t').replace('1\t3\t2\t4\t', '1\t2\t3\t4\t'),
        right.slice(0, right.indexOf('深度优先')),
      ];
      const verdicts = [];
      for (const output of pasted) {
        const result = await hook(page, 'check', example, output);
        assert.deepEqual(result, consoleCheck(example, output));
        verdicts.push(result.verdict);
      }
      assert.deepEqual(verdicts, ['exact', 'spacing', 'orders', 'different', 'different']);
    }));
});

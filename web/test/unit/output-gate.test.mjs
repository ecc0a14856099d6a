// The console's gate while an exercise runs: the output shown up to the depth-first order's
// heading, the rest held back and handed back whole and in order.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { closedAt, opened, passed } from '../../src/terminal/output-gate.js';

const HEADING = '深度优先非递归遍历:\n';
const LISTS = '8条弧:\n     1→3\n\n';
const ORDERS = `${HEADING}1\t3\t\n广度优先递归遍历:\n1\t3\t\n=====\n`;

// What the console shows: everything passed, then everything released when the gate opens.
function run(chunks, skip = 0) {
  let gate = closedAt(HEADING, skip);
  const before = chunks.flatMap(([stream, text]) => {
    const next = passed(gate, stream, text);
    gate = next.gate;
    return next.shown;
  });
  const { gate: open, shown: released } = opened(gate);
  const after = passed(open, 'stdout', 'menu').shown;
  const join = (parts) => parts.map(([stream, text]) => `${stream}:${text}`).join('|');
  return { before: join(before), released: join(released), after: join(after) };
}

describe('the output gate', () => {
  const cases = [
    [
      'one chunk: the lists shown, the orders held',
      [['stdout', LISTS + ORDERS]],
      { before: `stdout:${LISTS}`, released: `stdout:${ORDERS}` },
    ],
    [
      'the heading cut by a flush: its beginning waits, then is held with the rest',
      [
        ['stdout', `${LISTS}深度优`],
        ['stdout', ORDERS.slice(3)],
      ],
      { before: `stdout:${LISTS}`, released: `stdout:${ORDERS}` },
    ],
    [
      'what only looked like the heading is shown once the next output says so',
      [
        ['stdout', 'a深度'],
        ['stdout', 'x\n'],
      ],
      { before: 'stdout:a|stdout:深度x\n', released: '' },
    ],
    [
      'errors pass until the heading, then wait in their place',
      [
        ['stdout', '深'],
        ['stderr', 'bad\n'],
        ['stdout', ORDERS],
        ['stderr', 'late\n'],
      ],
      { before: 'stdout:深|stderr:bad\n', released: `stdout:${ORDERS}|stderr:late\n` },
    ],
    [
      'a run that never reaches the heading hands back only what waited',
      [['stdout', `${LISTS}深度`]],
      { before: `stdout:${LISTS}`, released: 'stdout:深度' },
    ],
  ];
  for (const [name, chunks, expected] of cases) {
    test(name, () => assert.deepEqual(run(chunks), { ...expected, after: 'stdout:menu' }));
  }

  test("closed at the heading's second time: the first action's orders pass, the second's wait", () => {
    const second = `${LISTS}${HEADING}9\t`;
    assert.deepEqual(
      run(
        [
          ['stdout', LISTS + ORDERS + second.slice(0, 20)],
          ['stdout', second.slice(20)],
        ],
        1,
      ),
      {
        before: `stdout:${LISTS}${HEADING}|stdout:${ORDERS.slice(HEADING.length)}${LISTS}`,
        released: `stdout:${HEADING}9\t`,
        after: 'stdout:menu',
      },
    );
  });
});

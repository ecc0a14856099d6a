// The steps file read, and what each step shows, on the walks of a digraph with repeated arcs
// (examples/repeated-arcs.txt: arcs 1 2, 1 3, 1 2, 2 4, 4 1, 1 3, 2 4), as the program logs them.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { parseSteps, stepView } from '../../src/walks/walk-steps.js';
import { STEPS } from './repeated-arcs.mjs';

describe('parseSteps', () => {
  const steps = parseSteps(STEPS);

  test('one record a line, empty lines dropped, every field typed', () => {
    assert.equal(steps.length, 20);
    assert.deepEqual(steps[6], {
      walk: 'depth',
      kind: 'push',
      site: 'deeper',
      vertex: 2,
      tail: 2,
      head: 4,
      tree: false,
      container: ['1,2', '2,4'],
      order: [1, 3, 2],
      reason: '刚访问的 2 的邻接表不空，第一个邻接点是 4，入栈',
      line: '入栈 (2,4)\t栈: (1,2) (2,4)',
    });
    assert.deepEqual(parseSteps(''), []);
  });

  test('an empty stack or queue and an empty order are empty lists', () => {
    assert.deepEqual(steps[0].container, []);
    assert.deepEqual(
      parseSteps('depth\tvisit\tstart\t1\t0\t0\t0\t\t\t起点\t访问 1\t栈: 空\n')[0].order,
      [],
    );
  });
});

describe('stepView', () => {
  const steps = parseSteps(STEPS);
  // index: what the step shows (only the fields named).
  const cases = [
    [
      'the first step: a start visited, no arc, no tree arc yet',
      0,
      {
        walk: 'depth',
        number: 1,
        count: 12,
        current: 1,
        arc: null,
        treeArcs: [],
        visited: [1],
        first: true,
        last: false,
      },
    ],
    [
      'a push: the pair pushed is the arc followed, not a tree arc',
      1,
      { kind: 'push', site: 'first', current: 1, arc: [1, 3], treeArcs: [], container: ['1,3'] },
    ],
    [
      'a visit along a tree arc adds it to the tree',
      2,
      { current: 3, arc: [1, 3], treeArcs: [[1, 3]], visited: [1, 3] },
    ],
    [
      'a pop follows no new arc but shows the pair taken; the tree stays',
      3,
      { kind: 'pop', current: 1, arc: [1, 3], treeArcs: [[1, 3]], container: [] },
    ],
    [
      'the last depth-first step: the whole tree',
      11,
      {
        number: 12,
        treeArcs: [
          [1, 3],
          [1, 2],
          [2, 4],
        ],
      },
    ],
    [
      'the first breadth-first step counts in its own walk, its tree not found yet (the depth-first one is not shown)',
      12,
      { walk: 'breadth', number: 1, count: 8, container: ['1'], treeArcs: [] },
    ],
    [
      'each append of a neighbour adds the arc from the vertex taken to the breadth-first tree',
      15,
      {
        kind: 'append',
        arc: [1, 2],
        treeArcs: [
          [1, 3],
          [1, 2],
        ],
      },
    ],
    [
      'a take follows no arc',
      13,
      { kind: 'take', current: 1, arc: null, container: [], line: '出队 1\t队列: 空' },
    ],
    [
      'the last step of all: the whole breadth-first tree',
      19,
      {
        number: 8,
        first: false,
        last: true,
        visited: [1, 3, 2, 4],
        treeArcs: [
          [1, 3],
          [1, 2],
          [2, 4],
        ],
      },
    ],
  ];
  for (const [name, index, expected] of cases) {
    test(name, () => {
      const view = stepView(steps, index);
      const shown = Object.fromEntries(Object.keys(expected).map((key) => [key, view[key]]));
      assert.deepEqual(shown, expected);
    });
  }
});

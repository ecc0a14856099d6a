// 改图's digraph and what each change makes of it, on small digraphs worked out by hand.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
  arcAdded,
  arcIndexOf,
  arcMoved,
  arcRemoved,
  changeOf,
  digraphOf,
  drawnIndexOf,
  inputOf,
  listPlaces,
  listsOf,
  verticesSet,
} from '../../src/edit/digraph-edit.js';
import { parseSteps } from '../../src/walks/walk-steps.js';

// The program lists 1's arcs newest first: typed 1 2, 1 3, 1 2 they read 1→2, 1→3, 1→2.
const DOT =
  'digraph {\n  1 [xlabel="深度1 广度1"];\n  2;\n  3;\n' +
  '  1 -> 2 [style=bold];\n  1 -> 3 [style=bold];\n  1 -> 2;\n  3 -> 3;\n}\n';

test("the program's picture read back: the counts, then each list's arcs oldest first", () => {
  assert.deepEqual(listsOf(DOT), [[2, 3, 2], [], [3]]);
  assert.deepEqual(digraphOf(DOT), {
    vertices: 3,
    arcs: [
      [1, 2],
      [1, 3],
      [1, 2],
      [3, 3],
    ],
  });
  assert.equal(inputOf(digraphOf(DOT)), '3 4\n1 2\n1 3\n1 2\n3 3\n');
  assert.equal(inputOf(digraphOf('digraph {\n}\n')), '0 0\n');
});

describe('changes', () => {
  const digraph = {
    vertices: 4,
    arcs: [
      [1, 2],
      [1, 3],
      [2, 4],
      [1, 2],
    ],
  };
  const cases = [
    ['places: the last typed of a tail first', listPlaces(digraph), [3, 2, 1, 1]],
    [
      'an arc moved up',
      arcMoved(digraph, 2, 0).arcs,
      [
        [2, 4],
        [1, 2],
        [1, 3],
        [1, 2],
      ],
    ],
    [
      'an arc moved past the end stays last',
      arcMoved(digraph, 0, 9).arcs,
      [
        [1, 3],
        [2, 4],
        [1, 2],
        [1, 2],
      ],
    ],
    [
      'an arc removed',
      arcRemoved(digraph, 1).arcs,
      [
        [1, 2],
        [2, 4],
        [1, 2],
      ],
    ],
    ['an arc added last', arcAdded(digraph, 4, 4).arcs.at(-1), [4, 4]],
    [
      'three vertices: the arc to 4 goes, listed',
      verticesSet(digraph, 3),
      {
        digraph: {
          vertices: 3,
          arcs: [
            [1, 2],
            [1, 3],
            [1, 2],
          ],
        },
        dropped: [[2, 4]],
      },
    ],
  ];
  for (const [name, made, expected] of cases) {
    test(name, () => assert.deepEqual(made, expected));
  }

  test('an arc typed and its drawing: repeated arcs drawn in the reverse of the order typed', () => {
    const typed = digraphOf(DOT);
    // Typed 1 2 (first), 1 3, 1 2 (third): drawn 1→2 (the third), 1→3, 1→2 (the first).
    assert.deepEqual(
      typed.arcs.map((_, i) => drawnIndexOf(typed, DOT, i)),
      [2, 1, 0, 3],
    );
    assert.deepEqual(
      [0, 1, 2, 3].map((drawn) => arcIndexOf(typed, DOT, drawn)),
      [2, 1, 0, 3],
    );
  });
});

test('what a change did: the lists that changed, both orders and their first difference', () => {
  const step = (walk, order) => `${walk}\tvisit\tstart\t1\t0\t0\t0\t\t${order}\tr\t访问 1\t栈: 空`;
  const before = {
    dot: 'digraph {\n  1;\n  2;\n  3;\n  1 -> 3;\n  1 -> 2;\n}\n',
    steps: parseSteps([step('depth', '1 3 2'), step('breadth', '1 3 2')].join('\n')),
  };
  const after = {
    dot: 'digraph {\n  1;\n  2;\n  3;\n  1 -> 2;\n  1 -> 3;\n  3 -> 1;\n}\n',
    steps: parseSteps([step('depth', '1 2 3'), step('breadth', '1 2 3')].join('\n')),
  };
  assert.deepEqual(changeOf(before, after), {
    lists: [
      { vertex: 1, before: [3, 2], after: [2, 3] },
      { vertex: 3, before: [], after: [1] },
    ],
    orders: [
      { walk: 'depthFirst', before: [1, 3, 2], after: [1, 2, 3], at: 1 },
      { walk: 'breadthFirst', before: [1, 3, 2], after: [1, 2, 3], at: 1 },
    ],
  });
  assert.deepEqual(
    changeOf(before, before).orders.map((order) => order.at),
    [null, null],
  );
});

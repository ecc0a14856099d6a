// 改图's record: a digraph typed otherwise starts afresh, a change waits for the program's
// picture, undo and redo walk the history, and what the program dropped is its refusal.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { digraphPictured, digraphSent, editStart } from '../../src/edit/edit-state.js';

// The program's picture of a digraph of `vertices` vertices and `arcs` (tail -> head, each list
// front first as the DOT states it), without steps.
const picture = (vertices, arcs) => ({
  dot: `digraph {\n${Array.from({ length: vertices }, (_, i) => `  ${i + 1};\n`).join('')}${arcs
    .map(([tail, head]) => `  ${tail} -> ${head};\n`)
    .join('')}}\n`,
  steps: [],
});

const typed = (arcs) => ({ vertices: 3, arcs });

test('a digraph typed at the console is taken from its picture, by tail, with no history', () => {
  const edit = digraphPictured(
    editStart(),
    picture(3, [
      [1, 3],
      [1, 2],
      [2, 3],
    ]),
    '',
  );
  assert.deepEqual(
    edit.digraph,
    typed([
      [1, 2],
      [1, 3],
      [2, 3],
    ]),
  );
  assert.deepEqual([edit.undo, edit.redo, edit.change], [[], [], null]);
});

test('changes wait for the picture; undo and redo type the digraphs of the history', () => {
  const first = digraphPictured(editStart(), picture(3, [[1, 2]]), '');
  const swapped = typed([
    [2, 3],
    [1, 2],
  ]);
  let edit = digraphSent(first, swapped, 'change', 0);
  assert.deepEqual([edit.pending.id, edit.undo, edit.redo], [1, [first.digraph], []]);
  // Its picture comes: the digraph as typed (it builds what is drawn), what changed.
  edit = digraphPictured(
    edit,
    picture(3, [
      [1, 2],
      [2, 3],
    ]),
    '',
  );
  assert.deepEqual([edit.pending, edit.digraph, edit.change.id], [null, swapped, 1]);
  assert.deepEqual(edit.change.lists, [{ vertex: 2, before: [], after: [3] }]);
  edit = digraphSent(edit, edit.undo.at(-1), 'undo', 0);
  assert.deepEqual([edit.digraph, edit.undo, edit.redo], [first.digraph, [], [swapped]]);
  edit = digraphSent(digraphPictured(edit, picture(3, [[1, 2]]), ''), swapped, 'redo', 0);
  assert.deepEqual([edit.undo, edit.redo], [[first.digraph], []]);
});

test('what the program dropped is said in its words, and the digraph is what it built', () => {
  const first = digraphPictured(editStart(), picture(3, [[1, 2]]), '');
  const stderr = 'earlier complaint\n';
  let edit = digraphSent(
    first,
    typed([
      [1, 2],
      [2, 9],
    ]),
    'change',
    stderr.length,
  );
  edit = digraphPictured(
    edit,
    picture(3, [[1, 2]]),
    `${stderr}输入有误：不存在值为9的顶点，已忽略这条弧\n`,
  );
  assert.equal(edit.change.refused, '输入有误：不存在值为9的顶点，已忽略这条弧');
  assert.deepEqual(edit.digraph, typed([[1, 2]]));
});

// The code beside the steps: every kind of event the program logs, from every call that makes
// it, maps to the statement of the function the page shows that makes it.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { codeMap } from '../code-map.mjs';
import { randomDigraph } from './sessions.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const program = resolve(root, process.env.GRAPH_DEMO_PROGRAM ?? 'build/test/graph-demo');

// Each statement as the textbook has it, told apart without its name: the call, and the loops
// and tests around it, outermost first (each as its line begins).
const STATEMENTS = [
  ['depth visit start', /^visit\(start, /, []],
  ['depth push first', /^push\(current, w, /, ['if (w >= 0)']],
  [
    'depth visit neighbour',
    /^visit\(w, current, /,
    [
      'if (w >= 0)',
      'while (containers::StackIsEmpty(stack) == 0)',
      'while (w >= 0 && visitedFlags[w] == 0)',
    ],
  ],
  [
    'depth push deeper',
    /^push\(current, w, /,
    [
      'if (w >= 0)',
      'while (containers::StackIsEmpty(stack) == 0)',
      'while (w >= 0 && visitedFlags[w] == 0)',
      'if (w >= 0)',
    ],
  ],
  [
    'depth pop -',
    /^pop\(current, w, /,
    ['if (w >= 0)', 'while (containers::StackIsEmpty(stack) == 0)'],
  ],
  [
    'depth push next',
    /^push\(current, w, /,
    ['if (w >= 0)', 'while (containers::StackIsEmpty(stack) == 0)', 'if (w >= 0)'],
  ],
  ['breadth append start', /^visit\(v, /, ['for (VertexIndex v = 0;']],
  [
    'breadth take -',
    /^take\(u, /,
    ['for (VertexIndex v = 0;', 'while (containers::QueueIsEmpty(queue) == 0)'],
  ],
  [
    'breadth append neighbour',
    /^visit\(w, uValue, /,
    [
      'for (VertexIndex v = 0;',
      'while (containers::QueueIsEmpty(queue) == 0)',
      'for (VertexIndex w = graph::FirstNeighbour(graph, uValue);',
      'if (visitedFlags[w] == 0)',
    ],
  ],
];

// The loops and tests that hold line `at` of a function's `lines`, outermost first: going up,
// each `if`, `for` or `while` indented less than everything met since.
function enclosing(lines, at) {
  const indent = (line) => line.search(/\S/);
  const held = [];
  let level = indent(lines[at]);
  for (let index = at - 1; index > 0; index -= 1) {
    const line = lines[index];
    if (line.trim() !== '' && indent(line) < level && /^\s*(if|for|while) \(/.test(line)) {
      held.unshift(line.trim());
      level = indent(line);
    }
  }
  return held;
}

test('the map highlights each of the nine statements at its place in the function', () => {
  const map = codeMap(root);
  const keys = Object.entries(map).flatMap(([walk, { events }]) =>
    Object.keys(events).map((e) => `${walk} ${e}`),
  );
  assert.deepEqual(keys.sort(), STATEMENTS.map(([key]) => key).sort());
  for (const [key, call, within] of STATEMENTS) {
    const [walk, ...event] = key.split(' ');
    const { lines, events } = map[walk];
    const line = lines[events[event.join(' ')]];
    assert.match(line.trim(), call, `${key} highlights: ${line}`);
    const held = enclosing(lines, events[event.join(' ')]);
    const begun = held.map((opening, i) =>
      opening.startsWith(within[i] ?? '\0') ? within[i] : opening,
    );
    assert.deepEqual(begun, within, `${key} highlights a line inside other loops and tests`);
  }
});

test('every event the program logs is one of the statements the map knows', () => {
  const map = codeMap(root);
  const sessions = readdirSync(join(root, 'examples'))
    .map((name) => readFileSync(join(root, 'examples', name), 'utf8'))
    .concat([1, 2, 3, 4, 5, 6, 7, 8].map(randomDigraph));
  const kinds = new Set();
  for (const input of sessions) {
    const pictures = mkdtempSync(join(tmpdir(), 'graph-demo-code-'));
    try {
      spawnSync(program, ['--dot', pictures, '--steps'], { input, env: { LC_ALL: 'C.UTF-8' } });
      for (const name of readdirSync(pictures).filter((n) => n.endsWith('.steps'))) {
        for (const line of readFileSync(join(pictures, name), 'utf8').split('\n').filter(Boolean)) {
          const [walk, kind, site] = line.split('\t');
          kinds.add(`${walk} ${kind} ${site}`);
        }
      }
    } finally {
      rmSync(pictures, { recursive: true, force: true });
    }
  }
  // These sessions meet every statement, so the program and the map agree on all nine.
  assert.deepEqual([...kinds].sort(), STATEMENTS.map(([key]) => key).sort());
  for (const key of kinds) {
    const [walk, ...event] = key.split(' ');
    assert.ok(map[walk].events[event.join(' ')] !== undefined, `no statement for ${key}`);
  }
});

// The code beside the steps: every kind of event the program logs, from every call that makes
// it, maps to the statement of the function the page shows that makes it.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { codeMap, stepWords } from '../build/code-map.mjs';
import { randomDigraph } from './sessions.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const program = resolve(root, process.env.GRAPH_DEMO_PROGRAM ?? 'build/test/graph-demo');

// Each statement of the traversals, in the order of their lines: its walk, and how many loops and
// tests hold it (its place in the function, told apart without the loops' own text).
const STATEMENTS = [
  ['kVisitStart', 'depth', 0],
  ['kPushFirst', 'depth', 1],
  ['kVisitNeighbour', 'depth', 3],
  ['kPushDeeper', 'depth', 4],
  ['kPop', 'depth', 2],
  ['kPushNext', 'depth', 3],
  ['kAppendStart', 'breadth', 1],
  ['kTake', 'breadth', 2],
  ['kAppendNeighbour', 'breadth', 4],
];

// The steps that may come right before each kind of step in a steps file (null: the walk's
// first step), as the two functions make them: read off the algorithm, not the program's words,
// so that a statement whose words are another's fails.
const BEFORE = {
  'depth visit start': [null, 'depth visit start', 'depth pop -'],
  'depth push first': ['depth visit start'],
  'depth visit neighbour': ['depth push first', 'depth push deeper', 'depth push next'],
  'depth push deeper': ['depth visit neighbour'],
  'depth pop -': [
    'depth push first',
    'depth visit neighbour',
    'depth push deeper',
    'depth push next',
    'depth pop -',
  ],
  'depth push next': ['depth pop -'],
  'breadth append start': [null, 'breadth take -'],
  'breadth take -': ['breadth append start', 'breadth append neighbour', 'breadth take -'],
  'breadth append neighbour': ['breadth take -', 'breadth append neighbour'],
};

// A line without its // comment.
const code = (line) => line.replace(/\/\/.*$/, '');

// How many `if`, `for` and `while` hold line `at` of a function's `lines`: going up, each one
// indented less than everything met since.
function depthOf(lines, at) {
  const indent = (line) => line.search(/\S/);
  let held = 0;
  let level = indent(lines[at]);
  for (let index = at - 1; index > 0; index -= 1) {
    const line = lines[index];
    if (line.trim() !== '' && indent(line) < level && /^\s*(if|for|while) \(/.test(line)) {
      held += 1;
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
  const named = STATEMENTS.map(([name, walk]) => `${walk} ${stepWords(name)}`);
  assert.deepEqual(keys.sort(), [...named].sort());
  assert.deepEqual(Object.keys(BEFORE).sort(), [...named].sort());
  const previous = { depth: -1, breadth: -1 };
  for (const [name, walk, depth] of STATEMENTS) {
    const { lines, events } = map[walk];
    const at = events[stepWords(name)];
    assert.match(code(lines[at]), new RegExp(`\\b${name}\\b`), `${name} highlights: ${lines[at]}`);
    assert.equal(
      depthOf(lines, at),
      depth,
      `${name} highlights a line inside other loops and tests`,
    );
    assert.ok(
      at > previous[walk],
      `${name} highlights a line before the statement listed above it`,
    );
    previous[walk] = at;
  }
});

test('the steps words are the statement names: kind, then site or "-"', () => {
  assert.equal(stepWords('kPushDeeper'), 'push deeper');
  assert.equal(stepWords('kVisitStart'), 'visit start');
  assert.equal(stepWords('kPop'), 'pop -');
  assert.throws(() => stepWords('kPushDeeperStill'), /one or two words/);
});

// A copy of src/traverse with each of `plants` ([from, to]) made in `file`.
function planted(file, plants) {
  const copy = mkdtempSync(join(tmpdir(), 'graph-demo-code-map-'));
  cpSync(join(root, 'src/traverse'), join(copy, 'src/traverse'), { recursive: true });
  const path = join(copy, 'src/traverse', file);
  let text = readFileSync(path, 'utf8');
  for (const [from, to] of plants) {
    assert.ok(text.includes(from), `${file} holds ${from}`);
    text = text.replace(from, to);
  }
  writeFileSync(path, text);
  return copy;
}

test('a statement missing, named twice, named outside its function or under no walk stops the build', () => {
  const cases = [
    [
      'depth_first.cpp',
      [['push(current, w, kPushDeeper);', 'push(current, w, kPushNext);']],
      /kPushDeeper .*named once.*not 0 times/,
    ],
    [
      'depth_first.cpp',
      [['pop(current, w, kPop);', 'pop(current, w, kPop);  // kPop, WalkKind::kPop\n(void)kPop;']],
      /kPop .*named once.*not 2 times/,
    ],
    [
      'breadth_first.cpp',
      [
        ['using enum WalkStatement;', 'using enum WalkStatement;\nconstexpr auto kTaken = kTake;'],
        ['take(u, kTake);', 'take(u, kTaken);'],
      ],
      /kTake .*named outside BreadthFirstAll/,
    ],
    [
      'walk_log.h',
      [['  // BreadthFirstAll\n', '  // BreadthFirstEvery\n']],
      /kAppendStart .*under no walk's function/,
    ],
    ['walk_log.h', [['  kPushNext,', '  kPushNextPair,']], /one or two words/],
  ];
  for (const [file, plants, refusal] of cases) {
    const copy = planted(file, plants);
    try {
      assert.throws(() => codeMap(copy), refusal, `${file}: ${plants.at(-1)[1]}`);
    } finally {
      rmSync(copy, { recursive: true, force: true });
    }
  }
});

test('every event the program logs is one of the statements the map knows, in its order', () => {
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
        let before = null;
        for (const line of readFileSync(join(pictures, name), 'utf8').split('\n').filter(Boolean)) {
          const [walk, kind, site] = line.split('\t');
          const key = `${walk} ${kind} ${site}`;
          kinds.add(key);
          if (before !== null && !before.startsWith(`${walk} `)) {
            before = null;
          }
          assert.ok(BEFORE[key]?.includes(before), `${key} right after ${before} in ${name}`);
          before = key;
        }
      }
    } finally {
      rmSync(pictures, { recursive: true, force: true });
    }
  }
  // These sessions meet every statement, so the program and the map agree on all nine.
  assert.deepEqual(
    [...kinds].sort(),
    STATEMENTS.map(([name, walk]) => `${walk} ${stepWords(name)}`).sort(),
  );
  for (const key of kinds) {
    const [walk, ...event] = key.split(' ');
    assert.ok(map[walk].events[event.join(' ')] !== undefined, `no statement for ${key}`);
  }
});

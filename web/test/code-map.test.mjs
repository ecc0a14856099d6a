// The code beside the steps: every kind of event the program logs, from every call that makes
// it, maps to a statement of the function the page shows.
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

test('every event the program logs maps to a statement of the function shown', () => {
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
  // Every call site is met by these sessions, so a new one would be seen here.
  assert.equal(kinds.size, 9, [...kinds].join(', '));
  for (const key of kinds) {
    const [walk, ...event] = key.split(' ');
    const line = map[walk].events[event.join(' ')];
    assert.ok(line !== undefined, `no statement for ${key}`);
    const text = map[walk].lines[line];
    assert.match(text, /\b(visit|push|StackPopPair|QueueTake)\(/, `${key} maps to: ${text}`);
  }
});

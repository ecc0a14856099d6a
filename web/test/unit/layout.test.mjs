// The page's modules are grouped by job, and a group imports only from the groups below it: the
// page's own modules (web/src) join them all, then 自测, 改图, the walks, the picture, the terminal,
// the program's bridge, and what they all share. A folder that is in no group fails, so that a
// new one is placed before it is used.
import assert from 'node:assert/strict';
import {
  cpSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  readdirSync,
  rmSync,
  writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, relative, resolve } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

// From the top down.
const GROUPS = ['.', 'self-check', 'edit', 'walks', 'picture', 'terminal', 'program', 'shared'];

const SRC = resolve(dirname(fileURLToPath(import.meta.url)), '../../src');

function modules(folder) {
  return readdirSync(folder, { recursive: true })
    .filter((name) => name.endsWith('.js'))
    .map((name) => join(folder, name));
}

// Every import that runs up the groups or out of them, or a module in no group, as a sentence.
function layoutFaults(src) {
  const faults = [];
  const rank = (file) => GROUPS.indexOf(dirname(relative(src, file)));
  for (const file of modules(src)) {
    const own = rank(file);
    const name = relative(src, file);
    if (own < 0) {
      faults.push(`${name}: its folder is in no group`);
      continue;
    }
    const text = readFileSync(file, 'utf8');
    for (const [, target] of text.matchAll(/^import[^'"]*['"](\.{1,2}\/[^'"]+)['"]/gm)) {
      const imported = resolve(dirname(file), target);
      const theirs = rank(imported);
      if (theirs < 0) {
        faults.push(`${name}: imports ${target}, in no group`);
      } else if (theirs < own) {
        faults.push(`${name}: imports ${target}, a group above its own`);
      }
    }
  }
  return faults.sort();
}

test("the page's modules import only from the groups below their own", () => {
  assert.deepEqual(layoutFaults(SRC), []);
});

test('an import up the groups, or a folder in no group, is refused', () => {
  const copy = mkdtempSync(join(tmpdir(), 'graph-demo-layout-'));
  try {
    cpSync(SRC, copy, { recursive: true });
    const bridge = join(copy, 'program/bridge.js');
    writeFileSync(bridge, `import { Stage } from '../stage.js';\n${readFileSync(bridge, 'utf8')}`);
    mkdirSync(join(copy, 'stray'));
    writeFileSync(join(copy, 'stray/helper.js'), 'export const x = 1;\n');
    assert.deepEqual(layoutFaults(copy), [
      'program/bridge.js: imports ../stage.js, a group above its own',
      'stray/helper.js: its folder is in no group',
    ]);
  } finally {
    rmSync(copy, { recursive: true, force: true });
  }
});

// The program's texts the page looks for, read from src/console/texts.h as the build reads them.
import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { programTexts } from '../../program-texts.mjs';

const root = resolve(fileURLToPath(import.meta.url), '../../../..');

test('texts by their names: escapes read, adjacent literals joined', () => {
  const texts = programTexts(root, ['kDepthFirstHeading', 'kBreadthFirstHeading', 'kUsage']);
  assert.equal(texts.kDepthFirstHeading, '\n深度优先非递归遍历:\n');
  assert.equal(texts.kBreadthFirstHeading, '\n广度优先递归遍历:\n');
  assert.match(texts.kUsage, /^用法: graph-demo .*\n\n.*--exercise/s);
});

test('a table that does not match its names, or an unknown name, stops the build', () => {
  const header = readFileSync(join(root, 'src/console/texts.h'), 'utf8');
  const copy = mkdtempSync(join(tmpdir(), 'graph-demo-texts-'));
  try {
    mkdirSync(join(copy, 'src/console'), { recursive: true });
    writeFileSync(
      join(copy, 'src/console/texts.h'),
      header.replace('"\\n深度优先非递归遍历:\\n",\n', ''),
    );
    assert.throws(() => programTexts(copy, ['kDepthFirstHeading']), /names but/);
    assert.throws(() => programTexts(root, ['kNoSuchText']), /no text kNoSuchText/);
  } finally {
    rmSync(copy, { recursive: true, force: true });
  }
});

// The program's texts the page looks for, read from src/console/texts.h as the build reads them.
import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { programTexts } from '../../build/program-texts.mjs';

const root = resolve(fileURLToPath(import.meta.url), '../../../..');

test('texts by their names: escapes read, adjacent literals joined', () => {
  const texts = programTexts(root, ['kDepthFirstHeading', 'kBreadthFirstHeading', 'kUsage']);
  assert.equal(texts.kDepthFirstHeading, '\n深度优先非递归遍历:\n');
  assert.equal(texts.kBreadthFirstHeading, '\n广度优先递归遍历:\n');
  assert.match(texts.kUsage, /^用法: graph-demo .*\n\n.*--exercise/s);
});

test('an entry without its text, or an unknown name, stops the build', () => {
  const header = readFileSync(join(root, 'src/console/texts.h'), 'utf8');
  const copy = mkdtempSync(join(tmpdir(), 'graph-demo-texts-'));
  try {
    mkdirSync(join(copy, 'src/console'), { recursive: true });
    const planted = header.replace('"\\n深度优先非递归遍历:\\n")', ')');
    assert.notEqual(planted, header);
    writeFileSync(join(copy, 'src/console/texts.h'), planted);
    assert.throws(
      () => programTexts(copy, ['kDepthFirstHeading']),
      /kDepthFirstHeading has no text/,
    );
    assert.throws(() => programTexts(root, ['kNoSuchText']), /no text kNoSuchText/);
  } finally {
    rmSync(copy, { recursive: true, force: true });
  }
});

test('every entry of the list is read, the last one too', () => {
  const header = readFileSync(join(root, 'src/console/texts.h'), 'utf8');
  const names = [...header.matchAll(/^ {2}TEXT\((k\w+),/gm)].map((match) => match[1]);
  assert.ok(names.length > 100);
  const texts = programTexts(root, names);
  assert.equal(Object.keys(texts).length, names.length);
  assert.equal(texts.kBannerRule, '* * * * * * * * * * * * * * * * * * * * * * * * *\n');
  // The last entry (no backslash after it), as a plain one-line entry states it.
  const last = [...header.matchAll(/^ {2}TEXT\((k\w+), \d+, "([^"\\]*)"\)$/gm)].at(-1);
  assert.equal(last[1], names.at(-1));
  assert.equal(texts[last[1]], last[2]);
});

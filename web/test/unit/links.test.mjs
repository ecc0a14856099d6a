// The page's links: what a fragment asks for (address.js) and the step links' form
// (session-link.js): they give back what they were made from, and refuse what was damaged.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
  addressWith,
  decoded,
  practiseFragment,
  readFragment,
  sharedLink,
} from '../../src/address.js';
import {
  LinkError,
  MAX_INPUT_BYTES,
  crc32,
  decodeSession,
  encodeSession,
} from '../../src/session-link.js';
import { generator } from '../sessions.mjs';

describe('what a fragment asks for', () => {
  test('exercises, with or without a mode, under either spelling', () => {
    const cases = [
      ['', { kind: 'none' }],
      ['#', { kind: 'none' }],
      ['#practise=2-48213', { kind: 'practise', level: 2, seed: 48213, mode: 'step' }],
      ['#practice=2-48213', { kind: 'practise', level: 2, seed: 48213, mode: 'step' }],
      ['#Practise=3-0', { kind: 'practise', level: 3, seed: 0, mode: 'step' }],
      ['#practise=2-48213&mode=whole', { kind: 'practise', level: 2, seed: 48213, mode: 'whole' }],
      ['#practice=1-7&mode=step', { kind: 'practise', level: 1, seed: 7, mode: 'step' }],
      ['#practise=1-%37', { kind: 'practise', level: 1, seed: 7, mode: 'step' }],
      ['#session=1.3.abc.0123abcd', { kind: 'session', value: '1.3.abc.0123abcd' }],
      // The mark that ended the sentence the link was pasted in.
      ['#session=1.3.abc.0123abcd.', { kind: 'session', value: '1.3.abc.0123abcd' }],
      ['#session=1.3.abc.0123abcd%E3%80%82', { kind: 'session', value: '1.3.abc.0123abcd' }],
      ['#session=1.3.abc.0123abcd)', { kind: 'session', value: '1.3.abc.0123abcd' }],
    ];
    for (const [hash, expected] of cases) {
      assert.deepEqual(readFragment(hash), expected, hash);
    }
  });

  test('anything else is refused, shown as typed and decoded', () => {
    const cases = [
      ['#practise=4-1', 'practise', 'practise=4-1'],
      ['#practise=', 'practise', 'practise='],
      ['#practise', 'practise', 'practise'],
      ['#practise=1-4294967296', 'practise', 'practise=1-4294967296'],
      ['#practise=2-48213&mode=all', 'practise', 'practise=2-48213&mode=all'],
      ['#practise=2-48213&mode=whole&x=1', 'practise', 'practise=2-48213&mode=whole&x=1'],
      ['#practise=2-48213&seed=1', 'practise', 'practise=2-48213&seed=1'],
      // A full-width digit, as the browser's address holds it: shown as itself.
      ['#practise=2-%EF%BC%94%EF%BC%98', 'practise', 'practise=2-４８'],
      ['#practise=1-%E0%A4%A', 'practise', 'practise=1-%E0%A4%A'],
      ['#practise=%3Cimg%3E', 'practise', 'practise=<img>'],
      [`#practise=1-${'9'.repeat(50)}`, 'practise', `practise=1-${'9'.repeat(29)}…`],
      ['#session', 'session', 'session'],
      ['#session=1.2.x.y&mode=whole', 'session', 'session=1.2.x.y&mode=whole'],
      ['#top', null, 'top'],
      ['#%E7%BB%83%E4%B9%A0', null, '练习'],
    ];
    for (const [hash, asked, shown] of cases) {
      assert.deepEqual(readFragment(hash), { kind: 'bad', asked, shown }, hash);
    }
    assert.equal(decoded('%E4%B8%AD%zz%41'), '中%zzA');
  });

  test('links handed out: the whole address, or from a file the fragment alone', () => {
    assert.equal(practiseFragment(2, 48213), 'practise=2-48213');
    assert.equal(practiseFragment(2, 48213, 'whole'), 'practise=2-48213&mode=whole');
    const web = 'https://example.org/graph-demo.html#practise=1-1';
    const file = 'file:///home/teacher/课件/graph-demo.html';
    assert.equal(addressWith(web, 'x=1'), 'https://example.org/graph-demo.html#x=1');
    assert.equal(sharedLink(web, 'x=1'), 'https://example.org/graph-demo.html#x=1');
    assert.equal(sharedLink(file, 'practise=3-9'), '#practise=3-9');
    for (const mode of ['step', 'whole']) {
      const link = sharedLink(file, practiseFragment(3, 9, mode));
      assert.deepEqual(readFragment(link), { kind: 'practise', level: 3, seed: 9, mode });
    }
  });
});

// A session of `arcs` random arcs on `vertices` vertices, then key 0.
function digraphSession(random, vertices, arcs) {
  const below = (n) => 1 + Math.floor(random() * n);
  const lines = Array.from({ length: arcs }, () => `${below(vertices)} ${below(vertices)}`);
  return `2\n${vertices} ${arcs}\n${lines.join('\n')}\n0\n`;
}

describe('step links', () => {
  test('give back the input and the step they were made from', async () => {
    const random = generator(29);
    const sessions = [
      { input: '2\n4 4\n1 2\n1 3\n2 4\n3 4\n', step: 0 },
      { input: '1\n3 2\n1 2 5\n2 3 -7\n', step: null },
      { input: '中文\t\r\n2\n１\n0 0\n', step: 12 },
      { input: 'x', step: 999999999 },
      ...Array.from({ length: 20 }, (_, k) => ({
        input: digraphSession(random, 1 + k, 3 * k),
        step: k * 5,
      })),
    ];
    for (const session of sessions) {
      const value = await encodeSession(session);
      assert.match(value, /^1\.(-|\d+)\.[A-Za-z0-9_-]*\.[0-9a-f]{8}$/);
      assert.deepEqual(await decodeSession(value), session);
      assert.equal(await encodeSession(await decodeSession(value)), value);
    }
  });

  test('stay short: a 20-vertex, 60-arc session in well under 2,000 characters', async () => {
    const random = generator(60);
    for (let k = 0; k < 20; k += 1) {
      const input = digraphSession(random, 20, 60);
      const link = addressWith(
        'https://example.org/a/rather/long/path/to/the/course/graph-demo-1.0.0.html',
        `session=${await encodeSession({ input, step: 239 })}`,
      );
      assert.ok(link.length <= 2000, `${link.length} characters`);
      assert.ok(link.length < 600, `${link.length} characters`);
    }
  });

  test('refuse a link damaged in any one character, cut short, or of another version', async () => {
    const value = await encodeSession({
      input: '2\n5 6\n1 2\n1 3\n2 4\n3 4\n4 5\n5 1\n0\n',
      step: 9,
    });
    const refused = async (damaged) => {
      await assert.rejects(decodeSession(damaged), LinkError, damaged);
      return (await decodeSession(damaged).catch((error) => error)).reason;
    };
    const alphabet = 'AZaz09-_.x';
    for (let at = 0; at < value.length; at += 1) {
      for (const character of alphabet) {
        if (character !== value[at]) {
          const damaged = value.slice(0, at) + character + value.slice(at + 1);
          assert.ok(['damaged', 'version'].includes(await refused(damaged)), damaged);
        }
      }
    }
    for (let length = 0; length < value.length; length += 1) {
      assert.equal(await refused(value.slice(0, length)), 'damaged');
    }
    assert.equal(await refused(`2${value.slice(1)}`), 'version');
    assert.equal(await refused(`${value}.`), 'damaged');
    // A check made for a body that is no compressed input at all.
    const head = '1.0.AAAA';
    const check = crc32(new TextEncoder().encode(head)).toString(16).padStart(8, '0');
    assert.equal(await refused(`${head}.${check}`), 'damaged');
  });

  test('hold at most MAX_INPUT_BYTES of input: one that inflates to more is refused', async () => {
    // Sessions of digraphs, repeated: deflate makes a few KiB of them, whatever they inflate to.
    const line = '2\n4 4\n1 2\n1 3\n2 4\n3 4\n';
    const sized = (bytes) => line.repeat(Math.ceil(bytes / line.length)).slice(0, bytes);
    const largest = sized(MAX_INPUT_BYTES);
    assert.equal(
      (await decodeSession(await encodeSession({ input: largest, step: 0 }))).input,
      largest,
    );
    for (const bytes of [MAX_INPUT_BYTES + 1, 50 * MAX_INPUT_BYTES]) {
      const value = await encodeSession({ input: sized(bytes), step: 0 });
      assert.ok(value.length < 200000, `${bytes}: ${value.length} characters`);
      const error = await decodeSession(value).catch((caught) => caught);
      assert.ok(error instanceof LinkError, `${bytes}`);
      assert.equal(error.reason, 'size', `${bytes}`);
    }
  });

  test('the check is the usual CRC-32', () => {
    assert.equal(crc32(new TextEncoder().encode('123456789')), 0xcbf43926);
    assert.equal(crc32(new Uint8Array()), 0);
  });
});

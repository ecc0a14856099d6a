// The code beside the step panel: the two functions that make the walks' events, as they stand
// in src/traverse/ when the page is built, and for each kind of event (and the call that made
// it) the line of the statement to highlight. A function that no longer has a statement for an
// event stops the build, and the test that runs this (web/test/code-map.test.mjs) fails.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

// Where each event comes from, as the page's steps name them (walk, kind, site): a pattern for
// the statement's line and which match of it, counting from 1, in the function.
const STATEMENTS = {
  depth: {
    file: 'src/traverse/depth_first.cpp',
    function: 'DepthFirstFrom',
    events: {
      'visit start': [/\bvisit\(start\b/, 1],
      'visit neighbour': [/\bvisit\(w\b/, 1],
      'push first': [/\bpush\(current, w\)/, 1],
      'push deeper': [/\bpush\(current, w\)/, 2],
      'push next': [/\bpush\(current, w\)/, 3],
      'pop -': [/\bStackPopPair\(/, 1],
    },
  },
  breadth: {
    file: 'src/traverse/breadth_first.cpp',
    function: 'BreadthFirstAll',
    events: {
      'append start': [/\bvisit\(queue, v\b/, 1],
      'append neighbour': [/\bvisit\(queue, w\b/, 1],
      'take -': [/\bQueueTake\(/, 1],
    },
  },
};

// The lines of the definition of `name` in `source`: from its first line to the brace that
// closes it, at the start of a line.
function definition(source, name) {
  const lines = source.split('\n');
  const first = lines.findIndex((line) => new RegExp(`^\\S.*\\b${name}\\(`).test(line));
  if (first < 0) {
    throw new Error(`no definition of ${name}`);
  }
  const last = lines.findIndex((line, index) => index > first && line === '}');
  if (last < 0) {
    throw new Error(`the definition of ${name} does not end`);
  }
  return lines.slice(first, last + 1);
}

// { depth: { file, name, lines, events: { 'visit start': lineIndex, ... } }, breadth: ... }
export function codeMap(root) {
  const map = {};
  for (const [walk, { file, function: name, events }] of Object.entries(STATEMENTS)) {
    const lines = definition(readFileSync(join(root, file), 'utf8'), name);
    const found = {};
    for (const [event, [pattern, occurrence]] of Object.entries(events)) {
      const matches = lines.flatMap((line, index) => (pattern.test(line) ? [index] : []));
      if (matches.length < occurrence) {
        throw new Error(`${name} in ${file} has no statement for the event "${walk} ${event}"`);
      }
      found[event] = matches[occurrence - 1];
    }
    map[walk] = { file, name, lines, events: found };
  }
  return map;
}

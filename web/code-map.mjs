// The code beside the step panel: the two functions that make the walks' events, as they stand
// in src/traverse/ when the page is built, and for each kind of event (and the call that made
// it) the line of the statement to highlight. Each statement of a traversal names itself where it
// stands (a WalkStatement of src/traverse/walk_log.h, passed at the call); the map finds the
// line by that name. A name that is missing, used twice, used outside its function, or not
// listed here stops the build, and the tests that run this (web/test/code-map.test.mjs) fail.
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';

const TRAVERSE = 'src/traverse';

// Where each event comes from, as the page's steps name them (walk, kind, site): the name of
// the statement that makes it.
export const STATEMENTS = {
  depth: {
    file: `${TRAVERSE}/depth_first.cpp`,
    function: 'DepthFirstFrom',
    events: {
      'visit start': 'kVisitStart',
      'visit neighbour': 'kVisitNeighbour',
      'push first': 'kPushFirst',
      'push deeper': 'kPushDeeper',
      'push next': 'kPushNext',
      'pop -': 'kPopPair',
    },
  },
  breadth: {
    file: `${TRAVERSE}/breadth_first.cpp`,
    function: 'BreadthFirstAll',
    events: {
      'append start': 'kAppendStart',
      'append neighbour': 'kAppendNeighbour',
      'take -': 'kTakeFront',
    },
  },
};

// A line without its // comment.
const code = (line) => line.replace(/\/\/.*$/, '');

// The first and last line index of the definition of `name` in `lines`: from its first line to
// the brace that closes it, at the start of a line.
function definition(lines, name, file) {
  const first = lines.findIndex((line) => new RegExp(`^\\S.*\\b${name}\\(`).test(line));
  if (first < 0) {
    throw new Error(`no definition of ${name} in ${file}`);
  }
  const last = lines.findIndex((line, index) => index > first && line === '}');
  if (last < 0) {
    throw new Error(`the definition of ${name} in ${file} does not end`);
  }
  return [first, last];
}

// The enumerators of WalkStatement, as walk_log.h declares them.
function declaredStatements(root) {
  const header = readFileSync(join(root, TRAVERSE, 'walk_log.h'), 'utf8');
  const body = header.match(/enum class WalkStatement\b[^{]*\{([^}]*)\}/);
  if (!body) {
    throw new Error(`no WalkStatement in ${TRAVERSE}/walk_log.h`);
  }
  return [
    ...body[1]
      .split('\n')
      .map(code)
      .join('\n')
      .matchAll(/\bk\w+\b/g),
  ].map((m) => m[0]);
}

// { depth: { file, name, lines, events: { 'visit start': lineIndex, ... } }, breadth: ... }
export function codeMap(root) {
  const listed = Object.values(STATEMENTS).flatMap(({ events }) => Object.values(events));
  const declared = declaredStatements(root);
  for (const name of declared.filter((n) => !listed.includes(n))) {
    throw new Error(`the statement ${name} of ${TRAVERSE}/walk_log.h has no event in code-map.mjs`);
  }
  for (const name of listed.filter((n) => !declared.includes(n))) {
    throw new Error(`${TRAVERSE}/walk_log.h declares no statement ${name}`);
  }
  // Every line of the traversal's sources that uses a name, by name.
  const sources = readdirSync(join(root, TRAVERSE))
    .filter((file) => file.endsWith('.cpp'))
    .map((file) => `${TRAVERSE}/${file}`);
  const uses = new Map(listed.map((name) => [name, []]));
  const linesOf = new Map();
  for (const file of sources) {
    const lines = readFileSync(join(root, file), 'utf8').split('\n');
    linesOf.set(file, lines);
    lines.forEach((line, index) => {
      for (const name of code(line).match(/\bk\w+\b/g) ?? []) {
        uses.get(name)?.push({ file, index });
      }
    });
  }

  const map = {};
  for (const [walk, { file, function: name, events }] of Object.entries(STATEMENTS)) {
    const lines = linesOf.get(file);
    if (!lines) {
      throw new Error(`no ${file}`);
    }
    const [first, last] = definition(lines, name, file);
    const found = {};
    for (const [event, statement] of Object.entries(events)) {
      const at = uses.get(statement);
      const where = at.map((use) => `${use.file}:${use.index + 1}`).join(', ');
      if (at.length !== 1) {
        throw new Error(
          `the statement ${statement} ("${walk} ${event}") must be named once in ${TRAVERSE}/*.cpp, ` +
            `not ${at.length} times${where ? ` (${where})` : ''}`,
        );
      }
      const [{ file: usedIn, index }] = at;
      if (usedIn !== file || index < first || index > last) {
        throw new Error(
          `the statement ${statement} ("${walk} ${event}") is named outside ${name}: ${where}`,
        );
      }
      found[event] = index - first;
    }
    map[walk] = { file, name, lines: lines.slice(first, last + 1), events: found };
  }
  return map;
}

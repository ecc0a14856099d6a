// The code beside the step panel: the two functions that make the walks' events, as they stand
// in src/traverse/ when the page is built, and for each statement that makes an event the line to
// highlight. Each statement of a traversal names itself where it stands (an enumerator of
// WalkStatement in src/traverse/walk_log.h, passed at the call); the map reads the enumerators,
// finds each name's line, and keys it by the words the steps file gives that statement, made from
// the name the same way the program makes them (stepWords). A name that is missing, used twice,
// or used outside the function its part of the enum names, stops the build, and the tests that
// run this (web/test/code-map.test.mjs) fail.
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';

const TRAVERSE = 'src/traverse';

// Each walk as the steps file names it, and the source and function of its statements.
export const WALKS = {
  depth: { file: `${TRAVERSE}/depth_first.cpp`, function: 'DepthFirstFrom' },
  breadth: { file: `${TRAVERSE}/breadth_first.cpp`, function: 'BreadthFirstAll' },
};

// A statement's kind and site as the steps file writes them, from its name (see
// src/program/walk_steps.h): "kPushDeeper" is "push deeper", "kPop" is "pop -".
export function stepWords(name) {
  const words = name
    .slice(1)
    .split(/(?=[A-Z])/)
    .map((word) => word.toLowerCase());
  if (!/^k[A-Z]/.test(name) || words.length > 2) {
    throw new Error(`the statement ${name} must be named k and one or two words`);
  }
  const [kind, site = '-'] = words;
  return `${kind} ${site}`;
}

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

// The enumerators of WalkStatement, as walk_log.h declares them, each with the function named by
// the comment that heads its part of the enum: [{ name, function }, ...].
export function declaredStatements(root) {
  const header = readFileSync(join(root, TRAVERSE, 'walk_log.h'), 'utf8');
  const body = header.match(/enum class WalkStatement\b[^{]*\{([^}]*)\}/);
  if (!body) {
    throw new Error(`no WalkStatement in ${TRAVERSE}/walk_log.h`);
  }
  const statements = [];
  let heading = null;
  for (const line of body[1].split('\n')) {
    const part = line.match(/^\s*\/\/\s*(\w+)\s*$/);
    if (part) {
      heading = part[1];
    }
    for (const [name] of code(line).matchAll(/\bk\w+\b/g)) {
      statements.push({ name, function: heading });
    }
  }
  return statements;
}

// { depth: { file, name, lines, events: { 'visit start': lineIndex, ... } }, breadth: ... }
export function codeMap(root) {
  const declared = declaredStatements(root);
  const walkOf = new Map(Object.entries(WALKS).map(([walk, w]) => [w.function, walk]));
  for (const { name, function: heading } of declared) {
    if (!walkOf.has(heading)) {
      throw new Error(
        `the statement ${name} of ${TRAVERSE}/walk_log.h stands under no walk's function ` +
          `(${[...walkOf.keys()].join(', ')})`,
      );
    }
  }
  // Every line of the traversal's sources that uses a statement's name, by name.
  const sources = readdirSync(join(root, TRAVERSE))
    .filter((file) => file.endsWith('.cpp'))
    .map((file) => `${TRAVERSE}/${file}`);
  const uses = new Map(declared.map(({ name }) => [name, []]));
  const linesOf = new Map();
  for (const file of sources) {
    const lines = readFileSync(join(root, file), 'utf8').split('\n');
    linesOf.set(file, lines);
    lines.forEach((line, index) => {
      // A name another enum qualifies (WalkKind::kPop) is not the statement's.
      for (const [, scope, name] of code(line).matchAll(/(?:(\w+)::)?\b(k\w+)\b/g)) {
        if (scope === undefined || scope === 'WalkStatement') {
          uses.get(name)?.push({ file, index });
        }
      }
    });
  }

  const map = {};
  for (const [walk, { file, function: name }] of Object.entries(WALKS)) {
    const lines = linesOf.get(file);
    if (!lines) {
      throw new Error(`no ${file}`);
    }
    const [first, last] = definition(lines, name, file);
    const found = {};
    for (const { name: statement } of declared.filter((s) => s.function === name)) {
      const event = stepWords(statement);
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

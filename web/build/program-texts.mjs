// The program's own texts that the page must recognise in its output, read from the one list
// that holds them (src/console/texts.h: GRAPH_DEMO_TEXTS, each entry TEXT(name, values, text))
// when the page is built. A name missing from the list, or an entry without its text, stops the
// build.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

const TEXTS = 'src/console/texts.h';

// C string literals' escapes, as the list uses them.
const ESCAPES = { n: '\n', t: '\t', '"': '"', '\\': '\\' };

// The text of each name in `names`, as a record { name: text }.
export function programTexts(root, names) {
  const header = readFileSync(join(root, TEXTS), 'utf8');
  const list = header.match(/#define GRAPH_DEMO_TEXTS\(TEXT\) \\\n([\s\S]*?[^\\])\n/);
  if (!list) {
    throw new Error(`no list GRAPH_DEMO_TEXTS in ${TEXTS}`);
  }

  // Each entry is TEXT(name, values, one or more adjacent literals); comments are /* ... */.
  const entries = new Map();
  let name = null;
  let text = null;
  const tokens = /\/\*[\s\S]*?\*\/|TEXT\((k\w+), \d+,|"((?:[^"\\]|\\.)*)"|(\))/g;
  for (const token of list[1].matchAll(tokens)) {
    if (token[1] !== undefined) {
      name = token[1];
      text = null;
    } else if (token[2] !== undefined) {
      const piece = token[2].replace(/\\(.)/g, (escape, character) => {
        if (!(character in ESCAPES)) {
          throw new Error(`${TEXTS}: an escape the page does not read: ${escape}`);
        }
        return ESCAPES[character];
      });
      text = (text ?? '') + piece;
    } else if (token[3] !== undefined && name !== null) {
      if (text === null) {
        throw new Error(`${TEXTS}: ${name} has no text`);
      }
      entries.set(name, text);
      name = null;
    }
  }

  const texts = {};
  for (const wanted of names) {
    if (!entries.has(wanted)) {
      throw new Error(`${TEXTS}: no text ${wanted}`);
    }
    texts[wanted] = entries.get(wanted);
  }
  return texts;
}

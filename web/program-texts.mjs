// The program's own texts that the page must recognise in its output, read from the one table
// that holds them (src/console/texts.h: the enum Text, and kTextsUtf8 in the same order) when the
// page is built. A name missing from the enum, or a table that does not match it, stops the build.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

const TEXTS = 'src/console/texts.h';

// C string literals' escapes, as the table uses them.
const ESCAPES = { n: '\n', t: '\t', '"': '"', '\\': '\\' };

// The text of each name in `names`, as a record { name: text }.
export function programTexts(root, names) {
  const header = readFileSync(join(root, TEXTS), 'utf8');
  const enumBody = header.match(/enum class Text\b[^{]*\{([^}]*)\}/);
  const tableBody = header.match(/\bkTextsUtf8 = \{\n([\s\S]*?)\n\};/);
  if (!enumBody || !tableBody) {
    throw new Error(`no enum Text or no kTextsUtf8 in ${TEXTS}`);
  }
  const enumerators = enumBody[1]
    .replace(/\/\/.*$/gm, '')
    .split(',')
    .map((name) => name.trim())
    .filter((name) => name !== '' && name !== 'kCount');

  // Each entry is one or more adjacent literals, then a comma; comments stand on lines of
  // their own.
  const entries = [];
  let current = null;
  for (const token of tableBody[1].matchAll(/"((?:[^"\\]|\\.)*)"|(,)|\/\/[^\n]*/g)) {
    if (token[1] !== undefined) {
      const text = token[1].replace(/\\(.)/g, (escape, character) => {
        if (!(character in ESCAPES)) {
          throw new Error(`${TEXTS}: an escape the page does not read: ${escape}`);
        }
        return ESCAPES[character];
      });
      current = (current ?? '') + text;
    } else if (token[2] !== undefined) {
      entries.push(current);
      current = null;
    }
  }
  if (current !== null) {
    entries.push(current);
  }
  if (entries.length !== enumerators.length || entries.includes(null)) {
    throw new Error(`${TEXTS}: ${enumerators.length} names but ${entries.length} texts`);
  }

  const texts = {};
  for (const name of names) {
    const index = enumerators.indexOf(name);
    if (index < 0) {
      throw new Error(`${TEXTS}: no text ${name}`);
    }
    texts[name] = entries[index];
  }
  return texts;
}

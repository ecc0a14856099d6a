// Makes the web edition's one self-contained page: the program (WebAssembly inside its ES
// module, from the `web` CMake preset), the page's modules, the terminal widget and Graphviz,
// bundled into one script, and the styles, all inlined into index.html.
//
//   node build/build.mjs VERSION PROGRAM.mjs OUTPUT.html [NOTICES.txt]
//
// VERSION is the project's (scripts/web hands it over). The examples (../examples/*.txt, titled
// in examples.json), the licenses, the code shown beside the steps (code-map.mjs) and the
// program's texts the page looks for in its output (program-texts.mjs) are taken from the
// sources at build time. NOTICES.txt, if named, gets the licenses as plain text, for the packages
// that carry the page.
import { build, transform } from 'esbuild';
import { createHash } from 'node:crypto';
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { codeMap } from './code-map.mjs';
import { programTexts } from './program-texts.mjs';

// The page's folder (web/) and the project's root.
const here = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const root = resolve(here, '..');
const [version, ...paths] = process.argv.slice(2);
const [program, output, notices] = paths.map((path) => resolve(path));
if (!/^\d+\.\d+\.\d+$/.test(version ?? '') || !program || !output) {
  console.error('usage: node build/build.mjs VERSION PROGRAM.mjs OUTPUT.html [NOTICES.txt]');
  process.exit(2);
}

const read = (path) => readFileSync(path, 'utf8');

// The examples menu: each session in ../examples under the title examples.json gives it, in
// that order, typed in without its closing key 0 so that the program waits at its menu for the
// student's next try (the files stay whole, for piping into the console program).
const titles = JSON.parse(read(join(here, 'examples.json')));
const files = readdirSync(join(root, 'examples')).filter((name) => name.endsWith('.txt'));
for (const name of files.filter((file) => !titles.some((entry) => entry.file === file))) {
  throw new Error(`examples/${name} has no title in web/examples.json`);
}
const examples = titles.map(({ file, title }) => {
  if (!files.includes(file)) {
    throw new Error(`web/examples.json names examples/${file}, which is not there`);
  }
  const text = read(join(root, 'examples', file));
  if (!/(^|\n)0\n$/.test(text)) {
    throw new Error(`examples/${file} does not end with the menu's key 0`);
  }
  return { name: file, title, text: text.slice(0, -2) };
});

// The most vertices the program takes (graph::kMaxVertices): 改图 refuses more, in the program's
// words, before typing a count the program would only ask for again.
const maxVertices = Number(
  /kMaxVertices = (\d+);/.exec(read(join(root, 'src/graph/vertex.h')))?.[1] ?? Number.NaN,
);
if (!Number.isInteger(maxVertices)) {
  throw new Error('src/graph/vertex.h: no kMaxVertices');
}

// The page's own license, then those of what it bundles (third-party.json, which the Debian
// package's copyright file is also made from).
const thirdParty = JSON.parse(read(join(here, 'third-party.json')));
const licenses = [
  { name: 'graph-demo (MIT)', text: read(join(root, 'LICENSE')) },
  ...thirdParty.map(({ name, part, license, text }) => ({
    name: `${name}, ${part} (${license})`,
    text: read(join(here, text)),
  })),
];

// The functions shown beside the steps, from the sources as they stand.
const code = codeMap(root);

// The program's texts the page looks for in its output: while an exercise runs, the console
// holds back everything from the depth-first order's heading on; an example is typed into the
// run as it is when the program waits at its menu; 练习 says the change --practise=change makes;
// 改图 refuses too many vertices in the program's words.
const texts = programTexts(root, [
  'kDepthFirstHeading',
  'kPractiseChangeSwap',
  'kPractiseChangeSwapWith',
  'kPractiseChangeAdd',
  'kPractiseChangeNone',
  'kTooManyVertices',
  'kMenuRule',
  'kMenuHeading',
  'kMenuItem1',
  'kMenuItem2',
  'kMenuItem0',
]);

// The modules the page imports by name: the program, and what the build knows.
const generated = {
  name: 'graph-demo',
  setup(builder) {
    builder.onResolve({ filter: /^graph-demo-program$/ }, () => ({ path: program }));
    builder.onResolve({ filter: /^graph-demo-build$/ }, () => ({
      path: 'build',
      namespace: 'graph-demo',
    }));
    builder.onLoad({ filter: /.*/, namespace: 'graph-demo' }, () => ({
      contents: JSON.stringify({ version, examples, licenses, code, texts, maxVertices }),
      loader: 'json',
    }));
  },
};

const bundle = await build({
  entryPoints: [join(here, 'src/main.js')],
  bundle: true,
  format: 'esm',
  target: 'es2022',
  minify: true,
  write: false,
  legalComments: 'none', // the licenses are shown under 关于, in full
  plugins: [generated],
  logLevel: 'warning',
});
// Nothing inside the inline script may end it early.
const script = bundle.outputFiles[0].text.replace(/<\/(script)/gi, '<\\/$1');

const styles = await transform(
  read(join(here, 'node_modules/@xterm/xterm/css/xterm.css')) + read(join(here, 'style.css')),
  { loader: 'css', minify: true },
);

// The page's policy lets no script run but this one: it names the script by its hash.
const scriptHash = `'sha256-${createHash('sha256').update(script, 'utf8').digest('base64')}'`;

// `template` with its one `placeholder` replaced by `text`.
function fill(template, placeholder, text) {
  const parts = template.split(placeholder);
  if (parts.length !== 2) {
    throw new Error(`index.html has ${parts.length - 1} ${placeholder}, not one`);
  }
  return parts.join(text);
}

let page = read(join(here, 'index.html'));
page = fill(page, '/*SCRIPT-HASH*/', scriptHash);
page = fill(page, '/*STYLE*/', styles.code.replace(/<\/(style)/gi, '<\\/$1'));
page = fill(page, '/*SCRIPT*/', script);
writeFileSync(output, page);

if (notices) {
  writeFileSync(
    notices,
    licenses
      .map(({ name, text }) => `${name}\n${'='.repeat(name.length)}\n\n${text.trim()}\n`)
      .join('\n\n'),
  );
}
console.log(`${output}: ${(page.length / 1048576).toFixed(2)} MiB`);

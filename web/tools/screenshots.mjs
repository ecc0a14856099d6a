// The two pictures of the page in docs/web.md, made on purpose (scripts/screenshots runs this):
//   web-edition.png   mid-session: a digraph drawn, a network being typed in
//   web-steps.png     the depth-first walk of repeated-arcs.txt, stepped to its 7th step
//
//   node web/tools/screenshots.mjs PAGE.html FOLDER
//
// Each is taken only once the page shows what it should, and nothing else went wrong on it.
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { launch, openPage } from './browser.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const [pagePath, folder] = process.argv.slice(2);
if (!pagePath || !folder) {
  console.error('usage: node screenshots.mjs PAGE.html FOLDER');
  process.exit(2);
}
const url = pathToFileURL(resolve(pagePath)).href;

// An example's session without its closing key 0: its actions alone.
const exampleActions = (name) =>
  readFileSync(join(root, 'examples', name), 'utf8').replace(/0\n$/, '');

const settle = () => new Promise((done) => setTimeout(done, 300));

const shots = [
  {
    name: 'web-edition.png',
    width: 1400,
    height: 860,
    async show(page) {
      await page.evaluate((text) => window.graphDemo.type(text), exampleActions('digraph.txt'));
      await page.waitForSelector('#picture svg');
      await page.evaluate(() => window.graphDemo.type('1\n3 '));
      await page.waitForFunction(() =>
        window.graphDemo.stdout().endsWith('边数(以空格作为间隔):\n'),
      );
    },
  },
  {
    name: 'web-steps.png',
    width: 1400,
    height: 1000,
    async show(page) {
      const actions = exampleActions('repeated-arcs.txt');
      await page.evaluate((text) => window.graphDemo.type(text), actions);
      await page.waitForSelector('#picture svg');
      await page.waitForFunction(() => window.graphDemo.step() === 0);
      for (let i = 0; i < 6; i += 1) await page.click('#step-next');
      await page.waitForFunction(() => window.graphDemo.step() === 6);
    },
  },
];

const browser = await launch();
try {
  for (const { name, width, height, show } of shots) {
    const { page, problems } = await openPage(browser, url, { width, height });
    await show(page);
    await settle();
    const found = await problems();
    if (found.length > 0) {
      throw new Error(`${name}: ${found.join('; ')}`);
    }
    const path = join(folder, name);
    await page.screenshot({ path });
    await page.close();
    console.log(path);
  }
} finally {
  await browser.close();
}

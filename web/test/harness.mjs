// What the browser tests share: where the page, the console program and the examples are, one
// browser for each test file, and pages that must leave nothing wrong behind.
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { launch, openPage } from '../tools/browser.mjs';

export const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const pagePath = resolve(root, process.env.GRAPH_DEMO_PAGE ?? '');
export const pageUrl = pathToFileURL(pagePath).href;
export const program = resolve(root, process.env.GRAPH_DEMO_PROGRAM ?? 'build/test/graph-demo');

export const examples = readdirSync(join(root, 'examples')).filter((name) => name.endsWith('.txt'));
export const exampleText = (name) => readFileSync(join(root, 'examples', name), 'utf8');
// An example's session without its closing key 0: its actions alone.
export const exampleActions = (name) => exampleText(name).replace(/0\n$/, '');

// Calls one of the page's hooks (window.graphDemo) with `args`.
export const hook = (page, name, ...args) =>
  page.evaluate((n, a) => window.graphDemo[n](...a), name, args);

// Starts one browser for the test file that calls it (before its first test, closed after its
// last) and returns { open, withPage }. open(address, size) opens a page as openPage does;
// withPage(address, { width, height, media }, use) opens a page of its own, with the media
// features `media` ({ 'prefers-color-scheme': 'dark' }, ...) emulated, for use(page, opened);
// once used, the page must have asked for nothing outside itself, reported no error and broken
// nothing of its security policy.
export function browserForFile() {
  let browser;
  before(async () => {
    assert.ok(process.env.GRAPH_DEMO_PAGE, 'GRAPH_DEMO_PAGE names the page to test');
    browser = await launch();
  });
  after(async () => {
    await browser?.close();
  });

  const open = (address = pageUrl, size = {}) => openPage(browser, address, size);

  async function withPage(address, { media = {}, ...size }, use) {
    const opened = await open(address, size);
    try {
      const features = Object.entries(media).map(([name, value]) => ({ name, value }));
      if (features.length > 0) {
        await opened.page.emulateMediaFeatures(features);
      }
      await use(opened.page, opened);
      assert.deepEqual(await opened.problems(), [], 'what went wrong on the page');
    } finally {
      await opened.page.close();
    }
  }

  return { open, withPage };
}

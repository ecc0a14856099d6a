// Debian's headless Chromium for whatever drives the page: the browser tests, the benchmark and
// the screenshots in docs/web.md. Each page opened here records what would make it untrustworthy (a
// request that leaves the page, an error, a breach of its security policy), for its user to
// check when it is done with the page.
import puppeteer from 'puppeteer-core';

export const CHROMIUM = process.env.CHROMIUM ?? '/usr/bin/chromium';

export function launch() {
  return puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--disable-dev-shm-usage',
    ],
  });
}

// Runs in the page before its own script: keeps every breach of the page's security policy.
function recordPolicyViolations() {
  window.policyViolations = [];
  document.addEventListener('securitypolicyviolation', (event) => {
    window.policyViolations.push(`${event.violatedDirective} blocked ${event.blockedURI}`);
  });
}

// Opens `url` in a new page of `browser`, `width` x `height`, and waits for the program's menu.
// Returns { page, requests, errors, problems }: `requests` is every address the page asked for
// (its own included), `errors` every error it reported (uncaught exceptions and console
// errors), and `problems()` lists, once the page has been used and before it is closed, the
// requests outside the page, the errors and the policy's violations, each as a line.
export async function openPage(browser, url, { width = 1400, height = 900 } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height });
  const requests = [];
  const errors = [];
  page.on('request', (request) => requests.push(request.url()));
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  await page.evaluateOnNewDocument(recordPolicyViolations);
  await page.goto(url);
  await page.waitForFunction(() => window.graphDemo?.stdout().includes('0.退出程序'));
  // The page itself is asked for without the fragment of its address (#practise=...).
  const itself = url.replace(/#.*$/, '');
  const inside = (address) =>
    address.replace(/#.*$/, '') === itself ||
    address.startsWith('data:') ||
    address.startsWith('blob:');
  async function problems() {
    const violations = await page.evaluate(() => window.policyViolations);
    return [
      ...requests.filter((address) => !inside(address)).map((address) => `request: ${address}`),
      ...errors.map((error) => `error: ${error}`),
      ...violations.map((violation) => `policy: ${violation}`),
    ];
  }
  return { page, requests, errors, problems };
}

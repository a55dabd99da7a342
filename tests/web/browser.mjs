// Shared by the browser tests and measurements: Debian's Chromium, headless, driven by
// playwright-core, showing build-web/ served on 127.0.0.1.
import { chromium } from 'playwright-core';
import { serve } from '../../web/serve.mjs';

export const chromiumPath = process.env.MOKURIN_CHROMIUM || '/usr/bin/chromium';

// Flags for a machine without network or GPU: no background connections, no first-run pages.
export const chromiumArgs = [
  '--headless=new',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-default-apps',
  '--no-first-run',
  '--disable-quic',
  '--mute-audio',
];

export async function openSite(site, { args = [], userDataDir = null, locale = undefined } = {}) {
  const server = await serve(site, 0);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const opts = { executablePath: chromiumPath, args: [...chromiumArgs, ...args], headless: true };
  let browser, context;
  if (userDataDir) {
    context = await chromium.launchPersistentContext(userDataDir, { ...opts, viewport: { width: 800, height: 600 } });
  } else {
    browser = await chromium.launch(opts);
    context = await browser.newContext({ viewport: { width: 800, height: 600 }, hasTouch: true, locale });
  }
  const problems = [];
  const watch = (page) => {
    page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
    page.on('console', (m) => {
      if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
    });
    return page;
  };
  return {
    base,
    server,
    context,
    problems,
    newPage: async () => watch(await context.newPage()),
    close: async () => {
      await context.close();
      if (browser) await browser.close();
      server.close();
    },
  };
}

export { checks } from './checks.mjs';

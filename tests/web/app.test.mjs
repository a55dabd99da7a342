// The page as an app around the game: loading with progress and a sound hint, the bytes before the
// first picture, the offline copy and installability, settings kept across reloads (offline too),
// the gamepad, full screen, Quit and playing again, a hidden page pausing the round, and the
// errors a player reads on the page.
//   node tests/web/app.test.mjs SITE
import { createHash } from 'node:crypto';
import { appendFileSync, cpSync, mkdtempSync, readFileSync, rmSync, statSync, truncateSync, unlinkSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../../web/serve.mjs';
import { checks, openSite } from './browser.mjs';

const [site] = process.argv.slice(2);
if (!site) {
  console.error('usage: node tests/web/app.test.mjs SITE');
  process.exit(2);
}
const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);
const { pageStrings, crc32 } = require('../../web/page_logic.js');
const en = pageStrings.en;
const build = JSON.parse(readFileSync(join(site, 'build.json'), 'utf8'));
const t = checks();
const tmp = mkdtempSync(join(tmpdir(), 'mokurin-web-app-'));

const firstPicture = (page) =>
  page.waitForFunction(() => window.mokurin && mokurin.firstPictureMs() !== null, null, { timeout: 30000 });
const state = (page) => page.evaluate(() => mokurin.state());
async function until(page, test, ms = 3000) {
  const end = Date.now() + ms;
  for (;;) {
    const s = await page.evaluate(test);
    if (s || Date.now() > end) return s;
    await page.waitForTimeout(20);
  }
}
const untilState = (page, test, ms) => until(page, `(${test.toString()})(mokurin.state())`, ms);
const settingsText = (page) => page.evaluate(() => mokurin.settings());

// A copy of the build, changed.
const copy = (name, change) => {
  const dir = join(tmp, name);
  cpSync(site, dir, { recursive: true, filter: (src) => !/\/(deps|cmake)$/.test(src) });
  change(dir);
  return dir;
};
const sha256 = (file) => createHash('sha256').update(readFileSync(file)).digest('hex');

const problems = [];
try {
  // --- a first visit in a normal profile: loading, sizes, offline, installable, settings --------
  const web = await openSite(site, { userDataDir: join(tmp, 'profile') });
  // As browsers are for a page that was never used (the test browser lets sound start at once): no
  // sound before the player's first key or tap.
  await web.context.addInitScript(() => {
    const Real = window.AudioContext;
    window.AudioContext = class extends Real {
      constructor(options) {
        super(options);
        this.suspend();
      }
    };
  });
  const page = await web.newPage();
  let release;
  const held = new Promise((ok) => (release = ok));
  web.server.hold = (path) => (path.endsWith('.wasm') ? held : null); // until the progress has been seen
  await page.goto(web.base, { waitUntil: 'domcontentloaded' });
  const loading = await until(page, () => {
    const p = document.getElementById('progress');
    return !p.hidden && /MB/.test(p.textContent) ? p.textContent : null;
  });
  t.ok(loading !== null, `progress shows while the game loads (${loading})`);
  release();
  await firstPicture(page);
  t.ok(await page.evaluate(() => document.getElementById('progress').hidden), 'the progress goes at the first picture');
  const hint = await until(page, () => !document.getElementById('hint').hidden && document.getElementById('hint').textContent);
  t.ok(hint === en.soundHint, `a hint says how to start the sound (${hint})`);
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowLeft');
  const hintGone = await until(page, () => mokurin.audio().state === 'running' && document.getElementById('hint').hidden);
  t.ok(hintGone, 'the hint goes when the sound starts');

  // Offline and installable: the service worker holds every file of the build under its version.
  const cached = await until(page, async () => {
    if (!navigator.serviceWorker.controller) return null;
    const keys = await caches.keys();
    const files = await (await caches.open(keys[0])).keys();
    return { keys, files: files.length };
  }, 20000);
  t.ok(cached && cached.keys.length === 1 && cached.keys[0] === `mokurin-${build.version}`,
    `one cache, named for this build (${cached && cached.keys.join(', ')})`);
  const served = (await page.evaluate(() => fetch('sw.js').then((r) => r.text())));
  const swBuild = JSON.parse(/const BUILD = (.*);/.exec(served)[1]);
  const others = Object.entries(swBuild.byLanguage).flatMap(([l, names]) => (l === 'en' ? [] : names));
  const listed = Object.keys(swBuild.files).length - others.length;
  t.ok(cached && cached.files === listed,
    `it holds every file of the build but another language's pictures (${cached && cached.files} of ${listed})`);
  // What the first picture needed, and what came only after it.
  const transfer = await page.evaluate(() => {
    const first = mokurin.firstPictureMs();
    const nav = performance.getEntriesByType('navigation')[0];
    let before = nav.transferSize;
    const after = [];
    for (const r of performance.getEntriesByType('resource')) {
      if (r.startTime < first) before += r.transferSize;
      else after.push(r.name.split('/').pop());
    }
    return { before, after };
  });
  t.ok(transfer.before <= 1.5e6, `the first picture needed ${(transfer.before / 1e6).toFixed(2)} MB (at most 1.5)`);

  const later = [build.packages['round.en'].file, build.packages.sounds.file];
  t.ok(later.every((f) => transfer.after.includes(f)), `the round's atlases and the sounds came after it (${transfer.after.join(', ')})`);
  const cdp = await web.context.newCDPSession(page);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  t.ok(installabilityErrors.length === 0, `installable (${JSON.stringify(installabilityErrors)})`);
  const sent = web.server.sent.reduce((s, r) => s + r.bytes, 0);
  t.ok(sent <= 4e6, `a first visit, offline copy included, took ${(sent / 1e6).toFixed(2)} MB from the server (at most 4)`);

  // Settings: M and - write the desktop's file into the browser's storage.
  await page.keyboard.press('m');
  await page.keyboard.press('Minus');
  const written = await until(page, () => /mute=1/.test(mokurin.settings()) && /volume=9/.test(mokurin.settings()) && mokurin.settings());
  t.ok(written, `M and - are kept as the desktop writes them (${JSON.stringify(written)})`);
  await page.evaluate(() => localStorage.setItem('mokurin.settings', mokurin.settings() + 'language=en\n'));

  // The network goes away: a reload still shows the game, with the settings as left.
  web.server.close();
  web.server.closeAllConnections();
  await page.reload();
  await firstPicture(page);
  t.ok((await state(page)).frame > 0, 'with the network off, a reload shows the first picture');
  await page.keyboard.press('Minus');
  const after = await until(page, () => /volume=8/.test(mokurin.settings()) && mokurin.settings());
  t.ok(after && /mute=1/.test(after), `after the reload the game went on from the kept settings (${JSON.stringify(after)})`);
  t.ok(after && /language=en/.test(after), 'a line the game does not write is kept');

  // A new build at the same address: its worker fills a cache of its own while the old build
  // still serves, takes over when the old build's pages are gone and deletes the old cache; no
  // page ever runs one build's program with the other's files.
  const next = copy('next', (dir) => {
    appendFileSync(join(dir, 'mokurin.js'), '\nwindow.mokurinNextBuild = true;\n');
    const b = JSON.parse(readFileSync(join(dir, 'build.json'), 'utf8'));
    b.program['mokurin.js'] = { bytes: statSync(join(dir, 'mokurin.js')).size, crc32: crc32(readFileSync(join(dir, 'mokurin.js'))) };
    b.version = `0${b.version.slice(1)}`;
    writeFileSync(join(dir, 'build.json'), JSON.stringify(b));
    const sw = readFileSync(join(dir, 'sw.js'), 'utf8');
    const files = JSON.parse(/const BUILD = (.*);/.exec(sw)[1]).files;
    files['mokurin.js'] = sha256(join(dir, 'mokurin.js'));
    files['build.json'] = sha256(join(dir, 'build.json'));
    writeFileSync(join(dir, 'sw.js'), sw.replace(/const BUILD = .*;/, `const BUILD = ${JSON.stringify({ version: b.version, files })};`));
  });
  const nextVersion = `0${build.version.slice(1)}`;
  const nextServer = await serve(next, Number(new URL(web.base).port));
  await page.reload();
  await firstPicture(page);
  // (The browser looks for a new worker at each visit; asked here so as not to depend on when.)
  const updated = await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()).then(() => 'ok', (e) => String(e)));
  const waitingWorker = await until(page, async () => !!(await navigator.serviceWorker.getRegistration()).waiting, 20000);
  const oldStill = await page.evaluate(async () => ({ next: window.mokurinNextBuild === true, keys: await caches.keys() }));
  t.ok(waitingWorker && !oldStill.next && oldStill.keys.length === 2,
    `the new build waits with its own cache while the old one plays (${oldStill.keys.join(', ')}; update: ${updated})`);
  await page.close();
  let fresh = null;
  for (let i = 0; i < 5 && !(fresh && fresh.next); ++i) {
    const p = await web.newPage();
    await p.goto(web.base);
    await firstPicture(p);
    fresh = await p.evaluate(async () => ({ next: window.mokurinNextBuild === true, keys: await caches.keys() }));
    await p.close();
  }
  t.ok(fresh && fresh.next && fresh.keys.length === 1 && fresh.keys[0] === `mokurin-${nextVersion}`,
    `then it takes over, with only its own cache (${fresh && fresh.keys.join(', ')})`);
  nextServer.close();
  nextServer.closeAllConnections();
  await web.close();
  problems.push(...web.problems);

  // --- the gamepad, full screen, Quit, a hidden page -----------------------------------------------
  const live = await openSite(site);
  await live.context.addInitScript(() => {
    const pad = {
      id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0, axes: [0, 0, 0, 0],
      buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
    };
    window.testPad = {
      plugged: false,
      set(i, value) {
        pad.buttons[i] = { pressed: value > 0.1, touched: value > 0, value };
        pad.timestamp += 1;
      },
    };
    Object.defineProperty(navigator, 'getGamepads', {
      value: () => [window.testPad.plugged ? pad : null, null, null, null],
    });
  });
  const p2 = await live.newPage();
  await p2.goto(live.base);
  await firstPicture(p2);
  await p2.evaluate(() => (testPad.plugged = true)); // plugged in after the page loaded
  // standard button, its value, the game's key that must be down (or null: none)
  const padCases = [
    [15, 1, 'Right'], [15, 0, null], [14, 1, 'Left'], [14, 0, null], [9, 1, 'Space'], [9, 0, null],
    [4, 1, '1'], [4, 0, null], [5, 1, '2'], [5, 0, null],
    [6, 0.8, '3'], [6, 0.4, '3'], [6, 0.2, null], // a trigger lets go only below its release point
    [7, 0.4, null], [7, 0.6, '4'], [7, 0, null], [3, 1, null], [3, 0, null],
  ];
  for (const [button, value, key] of padCases) {
    await p2.evaluate(([b, v]) => testPad.set(b, v), [button, value]);
    const s = await untilState(p2, key ? `(s) => s.down.includes('${key}')` : '(s) => s.down.length === 0', 1000);
    const down = (await state(p2)).down;
    t.ok(key ? down.includes(key) : down.length === 0, `pad button ${button} at ${value}: keys down [${down}] (want ${key || 'none'})`);
  }
  await p2.evaluate(() => testPad.set(0, 1));
  const padStart = await untilState(p2, (s) => s.Game_Start_Flg, 1000);
  await p2.evaluate(() => testPad.set(0, 0));
  t.ok(padStart, 'pad A starts a round');
  await p2.close();

  // Full screen: F11, Alt+Enter and the page's button toggle it; none of them acts as Enter.
  const p3 = await live.newPage();
  await p3.goto(live.base);
  await firstPicture(p3);
  const isFull = () => p3.evaluate(() => document.fullscreenElement !== null);
  for (const [what, act, want] of [
    ['F11', () => p3.keyboard.press('F11'), true],
    ['Alt+Enter', () => p3.keyboard.press('Alt+Enter'), false],
    ['the button', () => p3.click('#fullscreen'), true],
    ['F11 again', () => p3.keyboard.press('F11'), false],
  ]) {
    await act();
    const ok = await until(p3, `document.fullscreenElement ${want ? '!==' : '==='} null`, 3000);
    const s = await state(p3);
    t.ok(ok && !s.Game_Start_Flg && !s.down.includes('Enter'),
      `${what} turns full screen ${want ? 'on' : 'off'} (${await isFull()}) and starts nothing`);
  }
  // Written a few times a second at most: the last change comes a moment later.
  t.ok(await until(p3, () => /fullscreen=0/.test(mokurin.settings())), 'full screen is kept in the settings');
  // Left on, it comes back at the next visit as far as the browser allows: at the first key.
  await p3.keyboard.press('F11');
  await until(p3, () => /fullscreen=1/.test(mokurin.settings()));
  await p3.reload();
  await firstPicture(p3);
  const atStart = await p3.evaluate(() => ({ full: document.fullscreenElement !== null, wanted: mokurin.fullscreenWanted() }));
  await p3.keyboard.press('ArrowRight');
  const afterKey = await until(p3, 'document.fullscreenElement !== null', 3000);
  t.ok(atStart.wanted && (atStart.full || afterKey), `full screen kept on comes back (at once: ${atStart.full}; at the first key: ${afterKey})`);
  // The button lies outside every place a click or tap means something.
  const regions = await p3.evaluate(() => mokurin.clickRegions()); // the title menu's: its line, arrows, clock
  const menuRegions = regions.length;
  regions.push([0, 0, 128 * 3.8, 480]); // the question picture and its four choices
  const box = await p3.evaluate(() => {
    const c = document.getElementById('canvas').getBoundingClientRect();
    const b = document.getElementById('fullscreen').getBoundingClientRect();
    const k = 640 / c.width;
    return [(b.x - c.x) * k, (b.y - c.y) * k, b.width * k, b.height * k];
  });
  const overlaps = regions.filter(([x, y, w, h]) => box[0] < x + w && x < box[0] + box[2] && box[1] < y + h && y < box[1] + box[3]);
  t.ok(menuRegions >= 4 && overlaps.length === 0 && box[0] >= 0 && box[1] >= 0 && box[0] + box[2] <= 640,
    `the full-screen button (${box.map((v) => v.toFixed(0)).join(', ')}) covers no click region`);
  await p3.close();

  // A hidden page pauses the round with the game's own key, and the sound fades out.
  const p4 = await live.newPage();
  await p4.goto(live.base);
  await firstPicture(p4);
  await p4.keyboard.press('Enter');
  await untilState(p4, (s) => s.Game_Now_Flg && !s.Answer_Flg, 8000);
  await until(p4, () => mokurin.audio().state === 'running');
  const setHidden = (hidden) => p4.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  const paused = await untilState(p4, (s) => s.Game_Stop_Flg, 1000);
  t.ok(paused, 'a hidden page pauses the round');
  const faded = await until(p4, () => mokurin.audio().state === 'suspended' && mokurin.audio());
  t.ok(faded && faded.fades === 1 && faded.gain < 0.01, `the sound fades out, then sleeps (${JSON.stringify(faded && { gain: faded.gain, state: faded.state })})`);
  await setHidden(false);
  await p4.waitForTimeout(300);
  const back = await state(p4);
  t.ok(back.Game_Stop_Flg && (await until(p4, () => mokurin.audio().state === 'running')), 'back on the page: still paused, the sound on again');
  await p4.keyboard.press('Space');
  t.ok(await untilState(p4, (s) => !s.Game_Stop_Flg, 1000), 'Space resumes the round');
  await p4.close();

  // A round asked for before its pictures are in waits at its first frame, saying what it waits for.
  // (A browser of its own: in the one above, the offline copy holds the pictures by now.)
  let letGo;
  const roundHeld = new Promise((ok) => (letGo = ok));
  const slow = await openSite(site);
  slow.server.hold = (path) => (path.includes('round.') ? roundHeld : null);
  const p6 = await slow.newPage();
  await p6.goto(slow.base);
  await firstPicture(p6);
  await p6.keyboard.press('Enter');
  const waiting = await untilState(p6, (s) => s.Game_Start_Flg, 1000);
  const heldAt = (await state(p6)).frame;
  await p6.waitForTimeout(500);
  const stillAt = (await state(p6)).frame;
  const says = await p6.evaluate(() => !document.getElementById('progress').hidden && document.getElementById('progress').textContent);
  t.ok(waiting && stillAt === heldAt && says && says.startsWith(en.loadingPictures),
    `the countdown waits for the round's pictures (frame ${heldAt} -> ${stillAt}; "${says}")`);
  letGo();
  // (The countdown's last frame sets the round going after the picture layer: the next one draws it.)
  const going = await untilState(p6, (s) => s.Game_Now_Flg && s.draws.some((d) => d.tex === 'question'), 30000);
  const drawn = (await state(p6)).draws.map((d) => d.tex);
  const progressGone = await p6.evaluate(() => document.getElementById('progress').hidden);
  t.ok(going && drawn.includes('question') && progressGone,
    `once they are in, the round plays with its question picture (playing ${going}, drawn ${[...new Set(drawn)]}, progress gone ${progressGone})`);
  await slow.close();
  problems.push(...slow.problems);

  // Quit: a clear end, and playing again without reloading by hand.
  const p5 = await live.newPage();
  await p5.goto(live.base);
  await firstPicture(p5);
  for (let i = 0; i < 3; ++i) {
    await p5.keyboard.press('ArrowRight');
    await p5.waitForTimeout(50);
  }
  await p5.keyboard.press('Enter');
  const ended = await until(p5, () => !document.getElementById('end').hidden && document.getElementById('end').textContent, 3000);
  t.ok(ended && ended.includes(en.ended) && ended.includes(en.playAgain) && (await p5.evaluate(() => window.mokurinExitCode)) === 0,
    `Quit ends the game with a clear end (${ended})`);
  await Promise.all([p5.waitForNavigation(), p5.click('#again')]);
  await firstPicture(p5);
  const anew = await state(p5);
  t.ok(!anew.Game_Start_Flg && anew.frame < 600, `play again starts the game anew (frame ${anew.frame})`);
  await p5.close();
  await live.close();
  problems.push(...live.problems);

  // --- Japanese: chosen by the browser's languages, only its pictures fetched; L goes back -----------
  if (build.languages.includes('ja')) {
    const js = await openSite(site, { locale: 'ja-JP' });
    const pj = await js.newPage();
    await pj.goto(js.base);
    await firstPicture(pj);
    await until(pj, () => mokurin.state().frame > 5, 10000);
    const got = () => js.server.sent.map((r) => r.path.split('/').pop());
    const japanese = [build.packages['first.ja'].file];
    const english = [build.packages['first.en'].file, build.packages['round.en'].file];
    t.ok((await pj.evaluate(() => mokurin.language())) === 'ja' && japanese.every((f) => got().includes(f)) &&
      !english.some((f) => got().includes(f)), `a Japanese browser gets the Japanese pictures only (${got().join(', ')})`);
    // L: the language is kept in the settings and the page comes back in English.
    await Promise.all([pj.waitForNavigation({ timeout: 20000 }), pj.keyboard.press('l')]);
    await firstPicture(pj);
    const back = await until(pj, () => mokurin.language() === 'en', 5000);
    t.ok(back && /language=en/.test(await pj.evaluate(() => mokurin.settings())), 'L switches to English and keeps it');
    await until(pj, () => mokurin.state().frame > 5, 10000);
    t.ok(got().includes(build.packages['first.en'].file) && (await pj.evaluate(() => document.documentElement.lang)) === 'en',
      'the page came back with the English pictures');
    await js.close();
  }

  // --- errors in a player's words ---------------------------------------------------------------------
  const cut = (file, bytes) => (dir) => truncateSync(join(dir, file), bytes);
  const first = build.packages['first.en'], sounds = build.packages.sounds;
  // site, what the page is told, the words to see, whether the first picture still comes
  const errorCases = [
    ['the first pictures cut by 1 KB', copy('short', cut(first.file, first.bytes - 1024)), null, en.short, false],
    ['the first pictures with one byte changed', copy('damaged', (dir) => {
      const f = join(dir, first.file), b = readFileSync(f);
      b[b.length >> 1] ^= 0x55;
      writeFileSync(f, b);
    }), null, en.damaged, false],
    ['the sounds cut in half', copy('sounds', cut(sounds.file, sounds.bytes >> 1)), null, en.short, true],
    ['the program missing', copy('nowasm', (dir) => unlinkSync(join(dir, 'mokurin.wasm'))), null, en.failed, false],
    ['the program with one byte changed', copy('badwasm', (dir) => {
      const f = join(dir, 'mokurin.wasm'), b = readFileSync(f);
      b[b.length - 100] ^= 0x01;
      writeFileSync(f, b);
    }), null, en.damaged, false],
    ['a browser without WebAssembly', site, () => delete window.WebAssembly, en.noWasm, false],
    ['a browser without Web Audio', site, () => {
      delete window.AudioContext;
      delete window.webkitAudioContext;
    }, en.noSound, true],
  ];
  for (const [what, dir, init, words, plays] of errorCases) {
    const w = await openSite(dir);
    if (init) await w.context.addInitScript(init);
    const p = await w.newPage();
    const t0 = Date.now();
    await p.goto(w.base);
    const seen = await until(p, `document.body.innerText.includes(${JSON.stringify(words)})`, 30000);
    const ms = Date.now() - t0;
    const pictured = await p.evaluate(() => window.mokurin.firstPictureMs() !== null);
    t.ok(seen && pictured === plays, `${what}: the page says so in ${ms} ms${plays ? ', and the game plays' : ''}`);
    await w.close();
  }
  const fileSite = await openSite(site);
  const fp = await fileSite.newPage();
  await fp.goto(`file://${resolve(site, 'index.html')}`);
  t.ok(await until(fp, () => document.body.innerText.includes('served over http') && document.body.innerText.includes('web.sh serve')),
    'opened as a file, the page says to serve it over http, and how');
  await fileSite.close();
} finally {
  // Console errors the page caused on purpose above are not faults; the first two parts' are.
  t.ok(problems.length === 0, `no page errors${problems.length ? ': ' + problems.join('; ') : ''}`);
  rmSync(tmp, { recursive: true, force: true });
}
t.done();

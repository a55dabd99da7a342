// Figures of the browser build for BENCHMARKS.md (a measurement, not a test):
//   node tests/web/bench.mjs SITE REPLAY DATA_DIR [RUNS=5] [AUDIO_SECONDS=60]
// Sizes; page load to first picture with a cold and a warm browser; milliseconds per frame of a
// whole round with its pixels, in the page (step mode) against the replay runner (--raster), runs
// interleaved; the live page's frames; the audio lead and the underruns over a minute of play.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir, loadavg } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { openSite } from './browser.mjs';

const [site, replay, dataDir, runsArg, secondsArg] = process.argv.slice(2);
const runs = Number(runsArg || 5), seconds = Number(secondsArg || 60);
const here = dirname(fileURLToPath(import.meta.url));
const keysFile = join(here, 'round.keys');
const keys = readFileSync(keysFile, 'utf8');
const median = (a) => [...a].sort((x, y) => x - y)[Math.floor(a.length / 2)];
const fmt = (a, d = 1) => `median ${median(a).toFixed(d)} (${a.map((x) => x.toFixed(d)).join(' / ')})`;
console.log(`load average at start: ${loadavg().map((x) => x.toFixed(2)).join(' ')}`);

const bytes = (f) => statSync(join(site, f)).size;
const files = readdirSync(site).filter((f) => statSync(join(site, f)).isFile());
const build = JSON.parse(readFileSync(join(site, 'build.json'), 'utf8'));
console.log(`wasm ${bytes('mokurin.wasm')} bytes; js ${bytes('mokurin.js')} bytes; ` +
  Object.values(build.packages).map((p) => `${p.file} ${p.bytes}`).join('; '));
console.log(`build-web/ in all ${(files.reduce((s, f) => s + bytes(f), 0) / 1e6).toFixed(2)} MB (${files.join(', ')})`);

// What a first visit takes from a plain static server (no compression): before the first picture
// (the page's own resource timings) and in all, the offline copy included (bytes the server sent).
{
  const profile = mkdtempSync(join(tmpdir(), 'mokurin-profile-'));
  const web = await openSite(site, { userDataDir: profile });
  const page = await web.newPage();
  await page.goto(web.base);
  await page.waitForFunction(() => window.mokurin && mokurin.firstPictureMs() !== null, null, { timeout: 30000 });
  // The offline copy complete: every file the worker lists is in its cache.
  const listed = Object.keys(JSON.parse(/const BUILD = (.*);/.exec(readFileSync(join(site, 'sw.js'), 'utf8'))[1]).files).length;
  for (const end = Date.now() + 60000; Date.now() < end; await page.waitForTimeout(200)) {
    const done = await page.evaluate(async (n) => {
      if (!navigator.serviceWorker.controller) return false;
      const keys = await caches.keys();
      return keys.length === 1 && (await (await caches.open(keys[0])).keys()).length === n;
    }, listed);
    if (done) break;
  }
  const before = await page.evaluate(() => {
    const first = mokurin.firstPictureMs();
    let sum = performance.getEntriesByType('navigation')[0].transferSize;
    for (const r of performance.getEntriesByType('resource')) if (r.startTime < first) sum += r.transferSize;
    return sum;
  });
  const all = web.server.sent.reduce((s, r) => s + r.bytes, 0);
  console.log(`first visit: ${(before / 1e6).toFixed(3)} MB before the first picture; ${(all / 1e6).toFixed(3)} MB in all, offline copy included (${web.server.sent.length} responses with a body)`);
  await web.close();
  rmSync(profile, { recursive: true, force: true });
}

// First picture over an emulated 10 Mbit/s link with 40 ms of latency (the DevTools protocol's
// network conditions), a new profile each run.
{
  const slow = [], paint = [];
  for (let r = 0; r < Math.min(runs, 3); ++r) {
    const profile = mkdtempSync(join(tmpdir(), 'mokurin-profile-'));
    const web = await openSite(site, { userDataDir: profile });
    const page = await web.newPage();
    const cdp = await web.context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8 });
    await page.goto(web.base);
    await page.waitForFunction(() => window.mokurin && mokurin.firstPictureMs() !== null, null, { timeout: 60000 });
    slow.push(await page.evaluate(() => mokurin.firstPictureMs()));
    // The first thing painted is the loading progress.
    paint.push(await page.evaluate(() => performance.getEntriesByName('first-contentful-paint')[0]?.startTime ?? NaN));
    await web.close();
    rmSync(profile, { recursive: true, force: true });
  }
  console.log(`first picture after navigation, 10 Mbit/s 40 ms link, cold: ${fmt(slow, 0)} ms; progress painted at ${fmt(paint, 0)} ms`);
}

// Page load to first picture: a new browser with an empty profile (cold), then reloads (warm).
const cold = [], warm = [];
for (let r = 0; r < runs; ++r) {
  const profile = mkdtempSync(join(tmpdir(), 'mokurin-profile-'));
  const web = await openSite(site, { userDataDir: profile });
  const page = await web.newPage();
  for (let k = 0; k < 3; ++k) {
    await page.goto(web.base);
    await page.waitForFunction(() => window.mokurin && mokurin.firstPictureMs() !== null, null, { timeout: 30000 });
    const ms = await page.evaluate(() => mokurin.firstPictureMs());
    (k === 0 ? cold : warm).push(ms);
  }
  await web.close();
  rmSync(profile, { recursive: true, force: true });
}
console.log(`first picture after navigation, cold browser: ${fmt(cold, 0)} ms`);
console.log(`first picture after navigation, warm browser: ${fmt(warm, 0)} ms`);

// A whole round with every frame's pixels: page (step mode) against the replay runner.
const frames = 4300;
const nativeMs = [], webMs = [];
const web = await openSite(site);
for (let r = 0; r < runs; ++r) {
  const t = (n) => {
    const t0 = process.hrtime.bigint();
    // The same work as the page in step mode: every frame rasterized and its trace line written.
    execFileSync(replay, ['--frames', String(n), '--seed', '7', '--keys', keysFile, '--dir', dataDir, '--raster', '--trace', '/dev/null']);
    return Number(process.hrtime.bigint() - t0) / 1e6;
  };
  const startOnly = t(1);
  nativeMs.push((t(frames) - startOnly) / (frames - 1));
  const page = await web.newPage();
  await page.goto(`${web.base}?step&seed=7&keys=${encodeURIComponent(keys)}`);
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun, null, { timeout: 60000 });
  const ms = await page.evaluate((n) => {
    mokurin.step(1, true);
    const t0 = performance.now();
    mokurin.step(n - 1, true);
    return (performance.now() - t0) / (n - 1);
  }, frames);
  webMs.push(ms);
  await page.close();
}
const ratios = webMs.map((w, i) => w / nativeMs[i]);
console.log(`ms per frame with pixels, page: ${fmt(webMs, 3)}`);
console.log(`ms per frame with pixels, native: ${fmt(nativeMs, 3)}`);
console.log(`page / native: ${fmt(ratios, 2)}`);

// A minute of live play: frames, sound lead and underruns.
const page = await web.newPage();
await page.goto(web.base);
await page.waitForFunction(() => window.mokurin && mokurin.firstPictureMs() !== null, null, { timeout: 30000 });
await page.keyboard.press('Enter');
const end = Date.now() + seconds * 1000;
for (let k = 0; Date.now() < end; ++k) {
  await page.waitForTimeout(1000);
  await page.keyboard.press(`Digit${(k % 4) + 1}`);
  if (k % 70 === 69) await page.keyboard.press('Enter'); // a new round after the result sheet
}
const live = await page.evaluate(() => ({ a: mokurin.audio(), ms: mokurin.frameMsMedian(0), run: mokurin.framesRun(), missed: mokurin.framesMissed() }));
console.log(`live page, ${seconds} s: ${live.run} frames, median ${live.ms.toFixed(3)} ms of work per frame, ${live.missed} grid ticks missed`);
console.log(`audio (${live.a.mode}): lead ${live.a.leadMs.toFixed(1)} ms mean queued at top-up (target ${live.a.targetLeadMs.toFixed(1)} ms, context base latency ${live.a.baseLatencyMs.toFixed(1)} ms); ` +
  `${live.a.starved} quanta of 128 frames found the queue empty, ${live.a.late} times the page topped up late, in ${(live.a.playedFrames / 44100).toFixed(1)} s played`);
await web.close();
console.log(`load average at end: ${loadavg().map((x) => x.toFixed(2)).join(' ')}`);

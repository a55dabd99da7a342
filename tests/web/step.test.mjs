// The browser build against the desktop one, frame for frame: the page in step mode (seed and key
// script in its address) must write the replay runner's trace over a whole round, and its canvas
// must show the replay runner's screenshots pixel for pixel.
//   node tests/web/step.test.mjs SITE REPLAY DATA_DIR
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { checks, openSite } from './browser.mjs';
import { readPng } from './png.mjs';

const [site, replay, dataDir] = process.argv.slice(2);
if (!site || !replay || !dataDir) {
  console.error('usage: node tests/web/step.test.mjs SITE REPLAY DATA_DIR');
  process.exit(2);
}
const here = dirname(fileURLToPath(import.meta.url));
const keys = readFileSync(join(here, 'round.keys'), 'utf8');
const seed = 7;
const frames = 4300;
const shots = [1, 265, 301, 2000, 4000, 4290]; // menu, a question, an answer shown, mid-round, result sheet

const t = checks();
const tmp = mkdtempSync(join(tmpdir(), 'mokurin-web-step-'));
try {
  execFileSync(replay, [
    '--frames', String(frames), '--seed', String(seed), '--keys', join(here, 'round.keys'), '--dir', dataDir,
    '--trace', join(tmp, 'trace.jsonl'), ...shots.flatMap((f) => ['--shot', `${f}:${join(tmp, `shot${f}.png`)}`]),
  ]);
  const want = readFileSync(join(tmp, 'trace.jsonl'), 'utf8').split('\n').filter(Boolean);
  t.ok(want.length === frames, `the replay runner wrote ${want.length} trace lines`);

  const web = await openSite(site);
  const page = await web.newPage();
  const url = `${web.base}?step&seed=${seed}&keys=${encodeURIComponent(keys)}`;
  await page.goto(url);
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun, null, { timeout: 60000 });

  const got = [];
  let frame = 0;
  const mismatchedShots = [];
  for (const stop of [...shots, frames]) {
    if (stop <= frame) continue;
    const text = await page.evaluate((n) => mokurin.step(n), stop - frame);
    got.push(...text.split('\n').filter(Boolean));
    frame = stop;
    if (!shots.includes(stop)) continue;
    await page.evaluate(() => mokurin.stepShow());
    const canvas = Buffer.from(await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const px = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let bin = '';
      for (let i = 0; i < px.length; i += 0x8000) bin += String.fromCharCode.apply(null, px.subarray(i, i + 0x8000));
      return btoa(bin);
    }), 'base64');
    const png = readPng(join(tmp, `shot${stop}.png`));
    let differing = png.width * png.height === canvas.length / 4 ? 0 : -1;
    for (let i = 0; differing >= 0 && i < canvas.length; i += 4)
      if (canvas[i] !== png.rgba[i] || canvas[i + 1] !== png.rgba[i + 1] || canvas[i + 2] !== png.rgba[i + 2]) ++differing;
    if (differing !== 0) mismatchedShots.push(`frame ${stop}: ${differing < 0 ? 'size differs' : `${differing} pixels differ`}`);
  }
  t.ok(got.length === want.length, `the page wrote ${got.length} trace lines`);
  const first = want.findIndex((line, i) => got[i] !== line);
  t.ok(first < 0, first < 0 ? 'every trace line equals the replay runner\'s' :
    `trace differs from frame ${first + 1}:\n  replay: ${want[first]?.slice(0, 400)}\n  page:   ${got[first]?.slice(0, 400)}`);
  t.ok(mismatchedShots.length === 0, `canvas equals the screenshots at frames ${shots.join(', ')}` +
    (mismatchedShots.length ? `: ${mismatchedShots.join('; ')}` : ''));
  t.ok(web.problems.length === 0, `no page errors${web.problems.length ? ': ' + web.problems.join('; ') : ''}`);
  await web.close();
} finally {
  rmSync(tmp, { recursive: true, force: true });
}
t.done();

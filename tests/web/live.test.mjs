// The game as a player gets it in the browser: the first picture, Enter starting the countdown, a
// key answering a question, the sound reaching the audio output, the title in the page's <title>,
// held keys let go when the page loses the keyboard, and no page errors.
//   node tests/web/live.test.mjs SITE
import { checks, openSite } from './browser.mjs';

const [site] = process.argv.slice(2);
if (!site) {
  console.error('usage: node tests/web/live.test.mjs SITE');
  process.exit(2);
}
const t = checks();
const web = await openSite(site);
const page = await web.newPage();
const state = () => page.evaluate(() => mokurin.state());
// Waits until the game's state passes the test, up to `ms` of real time.
async function until(test, ms) {
  const end = Date.now() + ms;
  for (;;) {
    const s = await state();
    if (test(s) || Date.now() > end) return s;
    await page.waitForTimeout(20);
  }
}

try {
  await page.goto(web.base);
  await page.waitForFunction(() => window.mokurin && mokurin.firstPictureMs() !== null, null, { timeout: 30000 });
  t.ok(true, 'the first picture appears');
  t.ok((await page.title()).includes('もくりん'), `the window title is the page's title (${await page.title()})`);
  // Letterboxed 4:3, as large as the page allows, whatever the page's shape.
  for (const [w, h] of [[900, 400], [500, 800], [800, 600]]) {
    await page.setViewportSize({ width: w, height: h });
    const r = await page.evaluate(() => {
      const b = document.getElementById('canvas').getBoundingClientRect();
      return { x: b.x, y: b.y, w: b.width, h: b.height };
    });
    const fits = Math.abs(r.w * 3 - r.h * 4) < 2 && (Math.abs(r.w - w) < 1 || Math.abs(r.h - h) < 1) &&
      Math.abs(r.x * 2 + r.w - w) < 1 && Math.abs(r.y * 2 + r.h - h) < 1;
    t.ok(fits, `the picture is letterboxed 4:3 in a ${w} x ${h} page (${r.w.toFixed(1)} x ${r.h.toFixed(1)} at ${r.x.toFixed(1)}, ${r.y.toFixed(1)})`);
  }
  const menu = await until((s) => s.frame > 30, 5000);
  t.ok(!menu.Game_Start_Flg, 'the title menu waits for the player');

  await page.keyboard.press('Enter');
  const started = await until((s) => s.Game_Start_Flg, 1000);
  t.ok(started.Game_Start_Flg && started.Cnt_Cnt > 0, 'Enter starts the countdown');

  const playing = await until((s) => s.Game_Now_Flg, 8000);
  t.ok(playing.Game_Now_Flg, 'the round begins after the countdown');
  await page.keyboard.press('Digit2');
  const answered = await until((s) => s.Answer_Flg, 1000);
  t.ok(answered.Answer_Flg, 'key 2 answers the question');

  // A key held when the page loses the keyboard is let go: the game must not see it held on.
  await until((s) => !s.Answer_Flg, 2000);
  await page.keyboard.down('Space');
  const paused = await until((s) => s.down.includes('Space'), 1000);
  t.ok(paused.down.includes('Space'), 'Space held reaches the game');
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
  const released = await until((s) => !s.down.includes('Space'), 1000);
  t.ok(!released.down.includes('Space'), 'held keys are released when the page loses the keyboard');
  await page.keyboard.up('Space');

  const sound = await page.evaluate(async () => {
    const start = mokurin.audio().playedFrames;
    await new Promise((ok) => setTimeout(ok, 500));
    return { ...mokurin.audio(), start };
  });
  t.ok(sound.state === 'running' && (sound.mode === 'worklet' || sound.mode === 'script-processor'),
    `the sound output runs (${sound.mode}, ${sound.state})`);
  t.ok(sound.playedFrames > sound.start && sound.peak > 0.01,
    `the game's sound reaches the audio output (peak ${sound.peak.toFixed(3)})`);
  t.ok(sound.targetLeadMs <= 50, `the mixer runs at most 50 ms ahead (${sound.targetLeadMs.toFixed(1)} ms)`);

  // Where there is no AudioWorklet, a ScriptProcessor pulls from the mixer instead.
  const fallback = await web.newPage();
  await fallback.goto(`${web.base}?audio=script-processor`);
  await fallback.waitForFunction(() => window.mokurin && mokurin.firstPictureMs() !== null, null, { timeout: 30000 });
  await fallback.keyboard.press('ArrowRight');
  await fallback.waitForTimeout(700);
  const pulled = await fallback.evaluate(() => mokurin.audio());
  t.ok(pulled.mode === 'script-processor' && pulled.playedFrames > 0 && pulled.peak > 0.01,
    `the ScriptProcessor fallback plays the game's sound (${pulled.mode}, peak ${pulled.peak.toFixed(3)})`);

  // Clicks and taps: the menu line clicked starts a round, the clock tapped pauses it.
  const pointer = await web.newPage();
  await pointer.setViewportSize({ width: 900, height: 500 }); // bars at the sides
  await pointer.goto(web.base);
  await pointer.waitForFunction(() => window.mokurin && mokurin.firstPictureMs() !== null, null, { timeout: 30000 });
  const at = async (sx, sy) => {
    const r = await pointer.evaluate(() => {
      const b = document.getElementById('canvas').getBoundingClientRect();
      return { x: b.x, y: b.y, w: b.width };
    });
    return [r.x + (sx * r.w) / 640, r.y + (sy * r.w) / 640];
  };
  const pointerState = () => pointer.evaluate(() => mokurin.state());
  const pointerUntil = async (test, ms) => {
    const end = Date.now() + ms;
    for (;;) {
      const s = await pointerState();
      if (test(s) || Date.now() > end) return s;
      await pointer.waitForTimeout(20);
    }
  };
  await pointerUntil((s) => s.frame > 30, 5000);
  await pointer.mouse.click(...(await at(574, 296))); // the message line
  const clicked = await pointerUntil((s) => s.Game_Start_Flg, 1000);
  t.ok(clicked.Game_Start_Flg, 'a click on the menu line starts the countdown');
  await pointerUntil((s) => s.Game_Now_Flg, 8000);
  await pointer.touchscreen.tap(...(await at(575, 102))); // the clock
  const tapped = await pointerUntil((s) => s.Game_Stop_Flg, 1000);
  t.ok(tapped.Game_Stop_Flg, 'a tap on the clock pauses the round');

  // The game's messages show in the page, not only in a console: a key script that does not parse.
  const broken = await web.newPage();
  await broken.goto(`${web.base}?step&keys=${encodeURIComponent('10 Enter sideways\n')}`);
  await broken.waitForFunction(() => !document.getElementById('message').hidden, null, { timeout: 30000 });
  const message = await broken.evaluate(() => document.getElementById('message').textContent);
  t.ok(/keys:1/.test(message), `the game's message shows in the page (${message.trim()})`);
} finally {
  t.ok(web.problems.length === 0, `no page errors${web.problems.length ? ': ' + web.problems.join('; ') : ''}`);
  await web.close();
}
t.done();

'use strict';
// The browser build played in Debian's chromium, as a player on a phone would: the page loads
// and draws the loading cover, then the home screen, held to the frame-rate cap; a tap on Play
// starts level 1; a drag steers the character; taps push the beam in the duel and buzz the
// phone; the coins won are still there after a reload; a drag of the same CSS distance steers
// alike whatever the device pixel ratio.
// Usage: node web/browser_test.js BUILD_WEB_FOLDER   (scripts/web-test.sh runs it)
const fs = require('fs');
const path = require('path');
const {serve, launch, phonePage, probe, waitFor, toPage} = require('./browser');

const folder = path.resolve(process.argv[2] || 'build-web');
const artefacts = path.join(folder, 'test-artefacts');
fs.mkdirSync(artefacts, {recursive: true});
const sleep = ms => new Promise(r => setTimeout(r, ms));

// Screenshot kept as an artefact, with a few figures of what it shows.
async function shot(page, name) {
  const file = path.join(artefacts, `web-${name}.png`);
  const png = await page.screenshot({encoding: 'base64'});
  fs.writeFileSync(file, Buffer.from(png, 'base64'));
  return page.evaluate(async b64 => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const colours = new Set();
    let sum = [0, 0, 0];
    for (let i = 0; i < d.length; i += 4 * 7) {
      colours.add((d[i] >> 4) << 8 | (d[i + 1] >> 4) << 4 | d[i + 2] >> 4);
      sum[0] += d[i]; sum[1] += d[i + 1]; sum[2] += d[i + 2];
    }
    const n = d.length / (4 * 7);
    return {colours: colours.size, mean: sum.map(v => v / n), data: b64.length};
  }, png);
}

const results = [];
async function check(name, body) {
  const start = Date.now();
  try {
    await body();
    results.push({name, ok: true});
    console.log(`ok    ${name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
  } catch (e) {
    results.push({name, ok: false});
    console.log(`FAIL  ${name}: ${e.message}`);
    throw e;
  }
}
function expect(cond, what) {
  if (!cond) throw new Error(what);
}

async function drag(page, from, to, steps) {
  await page.touchscreen.touchStart(from.x, from.y);
  for (let i = 1; i <= steps; ++i) {
    await page.touchscreen.touchMove(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
    await sleep(30);
  }
  await page.touchscreen.touchEnd();
}

(async () => {
  const server = await serve(folder);
  const chromium = await launch();
  const log = [];
  let exit = 0;
  try {
    const page = await phonePage(chromium.browser);
    page.on('console', m => log.push(m.text()));
    page.on('pageerror', e => log.push('page error: ' + e.message));
    // Buzzes asked of the Vibration API, counted by the page.
    await page.evaluateOnNewDocument(() => {
      window.vibrations = 0;
      navigator.vibrate = () => { window.vibrations += 1; return true; };
    });

    await check('the page loads, draws the loading cover, then the home screen', async () => {
      // Without multisampling: SwiftShader draws a level about five times faster so.
      await page.goto(server.url + '?antialias=off');
      // Held at its first drawn frame, so the cover is on the screenshot however busy the machine.
      await page.waitForFunction(() => {
        if (typeof Module === 'undefined' || !Module.calledRun) return false;
        if (JSON.parse(Module.ccall('runner_probe', 'string', [], [])).frame < 1) return false;
        Module.pauseMainLoop();
        return true;
      }, {polling: 'raf', timeout: 60000});
      const first = await probe(page);
      // The automatic press is held, as the shop holds it, so that the test's tap starts the level.
      await page.evaluate(() => Module.ccall('runner_hold_auto_play', null, [], []));
      expect(!first.playing && !first.home, `the first frame is not the loading cover: ${JSON.stringify(first)}`);
      const size = await page.evaluate(() => {
        const c = document.getElementById('canvas');
        return {w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight, dpr: devicePixelRatio};
      });
      expect(size.cssH >= size.cssW && Math.abs(size.w - size.cssW * size.dpr) <= 2 &&
             Math.abs(size.h - size.cssH * size.dpr) <= 2,
             `the canvas is not portrait at the device pixel ratio: ${JSON.stringify(size)}`);
      const cover = await shot(page, '1-loading-cover');
      await page.evaluate(() => Module.resumeMainLoop());
      const home = await waitFor(page, 'the home screen', s => s.home, 30000);
      await sleep(300);  // the cover fades out
      const picture = await shot(page, '2-home');
      expect(picture.colours > 8, `the home screen shows ${picture.colours} colours`);
      const change = picture.mean.reduce((a, v, i) => a + Math.abs(v - cover.mean[i]), 0);
      expect(change > 3, `the home screen looks like the loading cover (change ${change.toFixed(1)})`);
      expect(home.play[0] > 0, 'the home screen has no Play button');
    });

    await check('the page holds to the frame-rate cap (60, then 30)', async () => {
      // Game frames against the page's own animation frames over 2 s: a slow machine draws fewer
      // of both, but the cap of 30 still steps the game on every second one.
      const rate = async cap => {
        await page.evaluate(c => Module.ccall('runner_set_frame_rate_cap', null, ['number'], [c]), cap);
        await sleep(300);
        const a = await probe(page);
        const ticks = await page.evaluate(() => new Promise(done => {
          let n = 0;
          const end = performance.now() + 2000;
          const tick = now => {
            ++n;
            if (now < end) requestAnimationFrame(tick); else done(n);
          };
          requestAnimationFrame(tick);
        }));
        const b = await probe(page);
        return {fps: (b.frame - a.frame) / 2, per_tick: (b.frame - a.frame) / ticks};
      };
      const at60 = await rate(60), at30 = await rate(30);
      await rate(60);
      console.log(`      game frames a second: ${at60.fps.toFixed(1)} at a cap of 60, ${at30.fps.toFixed(1)} at 30; ` +
                  `per animation frame: ${at60.per_tick.toFixed(2)} and ${at30.per_tick.toFixed(2)}`);
      expect(at60.per_tick > 0.8 && at60.per_tick < 1.2, `a cap of 60 stepped ${at60.per_tick.toFixed(2)} game frames an animation frame`);
      expect(at30.per_tick > 0.35 && at30.per_tick < 0.65, `a cap of 30 stepped ${at30.per_tick.toFixed(2)} game frames an animation frame`);
      expect(at30.fps <= 33, `a cap of 30 gave ${at30.fps.toFixed(1)} frames a second`);
    });

    await check('a tap on Play starts level 1', async () => {
      const state = await probe(page);
      await sleep(1500);  // past the automatic press: held, so nothing starts by itself
      expect(!(await probe(page)).playing, 'a level started without a tap');
      const at = await toPage(page, state.play);
      await page.touchscreen.tap(at.x, at.y);
      const playing = await waitFor(page, 'level 1 to play', s => s.playing && s.runner, 30000);
      expect(playing.level === 0 && playing.scene === 'Level_1', `not level 1: ${JSON.stringify(playing)}`);
      await sleep(500);
      await shot(page, '3-level-1');
    });

    await check('a drag steers the character', async () => {
      const box = await page.evaluate(() => {
        const r = document.getElementById('canvas').getBoundingClientRect();
        return {x: r.left, y: r.top, w: r.width, h: r.height};
      });
      const middle = {x: box.x + box.w / 2, y: box.y + box.h * 0.7};
      const before = (await probe(page)).x;
      await drag(page, middle, {x: middle.x + box.w * 0.3, y: middle.y}, 8);
      const right = await waitFor(page, 'the character to move right', s => s.x > before + 0.05, 10000);
      await drag(page, middle, {x: middle.x - box.w * 0.3, y: middle.y}, 8);
      const left = await waitFor(page, 'the character to move left', s => s.x < right.x - 0.05, 10000);
      console.log(`      across the track: ${before.toFixed(2)} -> ${right.x.toFixed(2)} -> ${left.x.toFixed(2)}`);
      await shot(page, '4-steered');
    });

    await check('the page going out of sight pauses the level until resume is tapped', async () => {
      // What the browser does when the player switches tabs or apps: the page is hidden.
      const show = visible => page.evaluate(v => {
        Object.defineProperty(document, 'hidden', {value: !v, configurable: true});
        Object.defineProperty(document, 'visibilityState', {value: v ? 'visible' : 'hidden', configurable: true});
        document.dispatchEvent(new Event('visibilitychange'));
      }, visible);
      await show(false);
      const paused = await waitFor(page, 'the pause', s => s.paused, 10000);
      await show(true);
      await sleep(1500);
      const still = await probe(page);
      expect(still.paused && still.playing, `not paused after coming back: ${JSON.stringify(still)}`);
      expect(still.along === paused.along, `the runner moved behind the pause (${paused.along} -> ${still.along})`);
      expect(still.resume[0] > 0, 'no resume button on the paused overlay');
      await shot(page, '4b-paused');
      const at = await toPage(page, still.resume);
      await page.touchscreen.tap(at.x, at.y);
      const going = await waitFor(page, 'play to go on', s => !s.paused && s.along > still.along, 10000);
      console.log(`      along the track: ${paused.along.toFixed(2)} while paused, ${going.along.toFixed(2)} after resume`);
    });

    await check('taps push the beam in the duel, and the phone buzzes', async () => {
      // The level is run to its end at the game's own pace.
      const duel = await waitFor(page, 'the duel', s => s.duel || !s.playing, 180000);
      expect(duel.duel, `the level ended before the duel: ${JSON.stringify(duel)}`);
      await shot(page, '5-duel');
      const box = await page.evaluate(() => {
        const r = document.getElementById('canvas').getBoundingClientRect();
        return {x: r.left + r.width / 2, y: r.top + r.height / 2};
      });
      let highest = duel.beam, state = duel;
      const start = Date.now();
      while (state.duel && state.playing && Date.now() - start < 60000) {
        await page.touchscreen.tap(box.x, box.y);
        await sleep(100);
        state = await probe(page);
        if (state.duel) highest = Math.max(highest, state.beam);
      }
      console.log(`      the beam: ${duel.beam.toFixed(2)} -> at most ${highest.toFixed(2)}`);
      expect(highest > duel.beam + 0.05, `the beam did not move with the taps (${duel.beam} -> ${highest})`);
      await waitFor(page, 'the level to end', s => !s.playing, 60000);
      // Items taken and the level won buzz the phone through the Vibration API.
      const buzzes = await page.evaluate(() => window.vibrations);
      console.log(`      vibrations asked during the level: ${buzzes}`);
      expect(buzzes > 0, 'the level asked for no vibration');
      await sleep(1500);
      await shot(page, '6-level-end');
    });

    await check('after a reload the saved coins are still there', async () => {
      await shot(page, '6b-before-next');
      // On through the result (and any unlocked item) to the next level, which saves.
      const start = Date.now();
      let state = await probe(page);
      while (state.level === 0 && Date.now() - start < 60000) {
        if (process.env.WEB_TEST_TRACE) console.log(JSON.stringify(state));
        if (state.next[0] > 0) {
          const at = await toPage(page, state.next);
          await page.touchscreen.tap(at.x, at.y);
        }
        await sleep(500);
        state = await probe(page);
      }
      if (state.level !== 1) await shot(page, '7-stuck');
      expect(state.level === 1, `level 1 did not end: ${JSON.stringify(state)}`);
      const before = await waitFor(page, 'the coins won to be counted', s => s.coins > 0, 30000);
      // The store writes after the level; the page copies it to IndexedDB once that write is done.
      await page.waitForFunction(() => (Module.storeFlushes || 0) > 0, {timeout: 30000, polling: 100});
      await sleep(1000);
      await page.evaluate(() => new Promise(done => {
        Module.flushStore();
        const wait = () => (Module.storeFlushes ? done() : setTimeout(wait, 50));
        wait();
      }));
      const saved = await probe(page);
      await page.reload();
      const after = await waitFor(page, 'the game after the reload', s => s.frame > 0 && s.coins >= 0, 60000);
      console.log(`      coins ${saved.coins}, level ${saved.level}; after the reload: coins ${after.coins}, level ${after.level}`);
      expect(saved.coins >= before.coins && saved.coins > 0, `no coins to keep: ${JSON.stringify(saved)}`);
      expect(after.coins === saved.coins, `coins ${saved.coins} before the reload, ${after.coins} after`);
      expect(after.level === saved.level, `level ${saved.level} before the reload, ${after.level} after`);
      await shot(page, '7-after-reload');
    });

    await check('a drag of the same CSS distance steers alike at device pixel ratios 1, 2 and 3', async () => {
      await page.close();  // one game at a time on the machine
      const moved = {};
      for (const dpr of [1, 2, 3]) {
        const phone = await chromium.browser.newPage();
        phone.on('pageerror', e => log.push(`page error at ${dpr}x: ` + e.message));
        await phone.setViewport({width: 360, height: 640, deviceScaleFactor: dpr, isMobile: true, hasTouch: true});
        await phone.goto(server.url + '?antialias=off');
        // The home screen presses Play by itself.
        await waitFor(phone, `a level to play at ${dpr}x`, s => s.playing && s.runner, 60000);
        await sleep(500);
        const box = await phone.evaluate(() => {
          const r = document.getElementById('canvas').getBoundingClientRect();
          return {x: r.left, y: r.top, w: r.width, h: r.height, pixels: document.getElementById('canvas').width};
        });
        const before = (await probe(phone)).x;
        const from = {x: box.x + box.w / 2, y: box.y + box.h * 0.7};
        await drag(phone, from, {x: from.x + 30, y: from.y}, 6);
        await sleep(300);
        const after = (await probe(phone)).x;
        moved[dpr] = after - before;
        console.log(`      at ${dpr}x (${box.pixels} pixels wide): 30 CSS px moved the character ${moved[dpr].toFixed(3)}`);
        await shot(phone, `8-drag-at-${dpr}x`);
        await phone.close();
      }
      for (const dpr of [1, 3]) {
        expect(moved[dpr] > 0.3 && Math.abs(moved[dpr] - moved[2]) <= 0.1 * moved[2],
               `30 CSS px moved the character ${moved[dpr].toFixed(3)} at ${dpr}x, ${moved[2].toFixed(3)} at 2x`);
      }
    });
  } catch (e) {
    exit = 1;
  } finally {
    fs.writeFileSync(path.join(artefacts, 'web-console.log'), log.join('\n') + '\n');
    await chromium.close();
    await server.close();
  }
  const failed = results.filter(r => !r.ok).length;
  console.log(`${results.length - failed} passed, ${failed} failed (screenshots and the console in ${artefacts})`);
  process.exit(exit || failed ? 1 : 0);
})();

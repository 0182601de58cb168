'use strict';
// How the browser build does in headless chromium (software WebGL through SwiftShader, so the
// figures are the machine's CPU, not a phone's GPU): the time from navigation to the game's first
// drawn frame and to the home screen, and the frame time on the home screen and in level 1.
// Usage: node web/browser_perf.js BUILD_WEB_FOLDER [SECONDS_PER_SAMPLE]   (scripts/web-perf.sh)
const path = require('path');
const {serve, launch, probe, waitFor, toPage} = require('./browser');

const folder = path.resolve(process.argv[2] || 'build-web');
const seconds = Number(process.argv[3] || 5);
const sleep = ms => new Promise(r => setTimeout(r, ms));

// Frame times from requestAnimationFrame over the next ms, with the game's own frame count.
async function frames(page, ms) {
  const f0 = (await probe(page)).frame;
  const times = await page.evaluate(ms => new Promise(done => {
    const out = [];
    let last = performance.now();
    const end = last + ms;
    const tick = now => {
      out.push(now - last);
      last = now;
      if (now < end) requestAnimationFrame(tick); else done(out);
    };
    requestAnimationFrame(tick);
  }), ms);
  const f1 = (await probe(page)).frame;
  times.sort((a, b) => a - b);
  const at = q => times[Math.min(times.length - 1, Math.floor(q * times.length))];
  return {game_fps: (f1 - f0) / (ms / 1000), median: at(0.5), p95: at(0.95)};
}

// One page load and play, with or without multisampling.
async function measure(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true});
  const start = Date.now();
  await page.goto(url);
  await waitFor(page, 'the first frame', s => s.frame > 0, 60000);
  const first = Date.now() - start;
  await page.evaluate(() => Module.ccall('runner_hold_auto_play', null, [], []));
  const home = await waitFor(page, 'the home screen', s => s.home, 60000);
  const homeAt = Date.now() - start;
  await sleep(500);
  const homeFrames = await frames(page, seconds * 1000);
  const at = await toPage(page, home.play);
  await page.touchscreen.tap(at.x, at.y);
  await waitFor(page, 'level 1', s => s.playing && s.runner, 30000);
  await sleep(1000);
  const levelFrames = await frames(page, seconds * 1000);
  const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  await page.close();
  return {first, homeAt, homeFrames, levelFrames, size};
}

(async () => {
  const server = await serve(folder);
  try {
    // Each in a browser of its own, so neither starts from the other's compiled code.
    const runs = [];
    for (const [name, query] of [['multisampled', ''], ['?antialias=off', '?antialias=off']]) {
      const chromium = await launch();
      try {
        runs.push([name, await measure(chromium.browser, server.url + query)]);
      } finally {
        await chromium.close();
      }
    }
    const size = runs[0][1].size;
    console.log(`Browser build in headless chromium (SwiftShader: software WebGL), canvas ${size[0]}x${size[1]}, ${seconds} s samples`);
    const row = cells => console.log('| ' + cells.map((c, i) => i ? c.padStart(15) : c.padEnd(40)).join(' | ') + ' |');
    row(['measure', ...runs.map(r => r[0])]);
    console.log('|' + ['-'.repeat(42), ...runs.map(() => '-'.repeat(17))].join('|') + '|');
    row(['load to the first drawn frame', ...runs.map(r => `${r[1].first} ms`)]);
    row(['load to the home screen', ...runs.map(r => `${r[1].homeAt} ms`)]);
    for (const [name, key] of [['home screen', 'homeFrames'], ['level 1', 'levelFrames']]) {
      row([`${name}: frame time, median`, ...runs.map(r => `${r[1][key].median.toFixed(1)} ms`)]);
      row([`${name}: frame time, 95th percentile`, ...runs.map(r => `${r[1][key].p95.toFixed(1)} ms`)]);
      row([`${name}: game frames a second`, ...runs.map(r => r[1][key].game_fps.toFixed(1))]);
    }
  } finally {
    await server.close();
  }
})().catch(e => {
  console.error(e.message);
  process.exit(1);
});

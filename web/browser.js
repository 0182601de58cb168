'use strict';
// What the browser tests and the measurements share: a static server for build-web/, Debian's
// chromium through puppeteer-core with its own temporary profile, and a phone-sized page.
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png',
};

// Serves folder on 127.0.0.1 at a free port; resolves to {url, close}.
function serve(folder) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(folder, name === '/' ? 'index.html' : name);
    if (!file.startsWith(folder) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                        'Cache-Control': 'no-store'});
    fs.createReadStream(file).pipe(res);
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise(done => server.close(done)),
  })));
}

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    const file = path.join(dir, 'chromium');
    if (fs.existsSync(file)) return file;
  }
  return '/usr/bin/chromium';
}

// A browser with its own profile and XDG folders, removed again by close().
async function launch() {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'runner-web-'));
  const env = {...process.env, HOME: home, XDG_CONFIG_HOME: path.join(home, 'config'),
               XDG_CACHE_HOME: path.join(home, 'cache'), XDG_DATA_HOME: path.join(home, 'data')};
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required',
                '--disable-background-timer-throttling', '--disable-renderer-backgrounding'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: chromiumPath(), headless: true, env, args,
                                          userDataDir: path.join(home, 'profile')});
  return {
    browser,
    close: async () => {
      await browser.close();
      fs.rmSync(home, {recursive: true, force: true});
    },
  };
}

// A phone held upright: touch events, a high-density screen.
async function phonePage(browser) {
  const page = await browser.newPage();
  await page.setViewport({width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true});
  return page;
}

// The game's own report (apps/web_probe.cpp), or null before the game runs.
async function probe(page) {
  const text = await page.evaluate(() => (typeof Module !== 'undefined' && Module.calledRun)
    ? Module.ccall('runner_probe', 'string', [], []) : null);
  return text && JSON.parse(text);
}

// Polls probe until test(state) holds; throws with the last state after timeout ms.
async function waitFor(page, what, test, timeout) {
  const start = Date.now();
  let state = null;
  for (;;) {
    state = await probe(page);
    if (state && test(state)) return state;
    if (Date.now() - start > timeout) throw new Error(`timed out after ${timeout} ms waiting for ${what}; last state ${JSON.stringify(state)}`);
    await new Promise(r => setTimeout(r, 50));
  }
}

// From the game's screen pixels (top-left origin) to the page's CSS pixels.
async function toPage(page, pixel) {
  return page.evaluate(([x, y]) => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return {x: r.left + x * r.width / c.width, y: r.top + y * r.height / c.height};
  }, pixel);
}

module.exports = {serve, launch, phonePage, probe, waitFor, toPage};

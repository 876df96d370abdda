// Shared pieces of the browser tests: the loopback server for the built page (web/serve.py),
// Debian's Chromium driven by playwright-core with its network limited to loopback, a phone's
// viewport, touches, and waiting for the app's state through the page's probe (WebProbe.h).
'use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');

const sourceDir = path.resolve(__dirname, '..', '..');
const siteDir = process.env.QZ_SITE_DIR || path.join(sourceDir, 'build-web', 'site');
// Debian's browser itself, not its wrapper script; Playwright adds --no-sandbox only as root.
const chromiumPath = process.env.QZ_CHROMIUM || '/usr/lib/chromium/chromium';
const androidChrome = 'Mozilla/5.0 (Linux; Android 14; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0.0.0 Mobile Safari/537.36';

// Starts web/serve.py on a free loopback port; resolves to { url, stop, dataDir }.
function startServer(hits = 'page') {
  if (!fs.existsSync(path.join(siteDir, 'index.html')))
    throw new Error(`no page in ${siteDir}: build it with scripts/build-web.sh`);
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'qz-web-test-'));
  const child = spawn('python3', [path.join(sourceDir, 'web', 'serve.py'), '--site', siteDir, '--data-dir', dataDir, '--hits', hits],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const m = out.match(/at (http:\/\/127\.0\.0\.1:\d+\/)/);
      if (m) resolve({ url: m[1], dataDir, stop: () => { child.kill(); fs.rmSync(dataDir, { recursive: true, force: true }); } });
    });
    child.on('exit', (code) => reject(new Error('web/serve.py exited with ' + code + ': ' + out)));
  });
}

async function launchBrowser() {
  // Names other than loopback resolve nowhere, and the context refuses every other address.
  return chromium.launch({ executablePath: chromiumPath, headless: true,
    args: ['--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1', '--disable-background-networking',
           '--disable-component-update', '--no-first-run', '--autoplay-policy=no-user-gesture-required'] });
}

// A phone: 360x640 CSS pixels at pixel ratio 3, touch, Android's Chrome.
async function phoneContext(browser, viewport = { width: 360, height: 640 }) {
  const context = await browser.newContext({ viewport, deviceScaleFactor: 3, hasTouch: true, isMobile: true, userAgent: androidChrome });
  const offMachine = [];
  await context.route('**/*', (route) => {
    const host = new URL(route.request().url()).hostname;
    if (host === '127.0.0.1' || host === 'localhost' || host === '[::1]') return route.continue();
    offMachine.push(route.request().url());
    return route.abort('blockedbyclient');
  });
  context.offMachine = offMachine;
  return context;
}

// Console lines and page errors of a page, kept for assertions.
function watch(page) {
  const log = { lines: [], errors: [] };
  page.on('console', (m) => log.lines.push(m.text()));
  page.on('pageerror', (e) => log.errors.push(e.message));
  return log;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Polls fn (run in the page with arg) until it returns a truthy value; fails with `what`.
async function until(page, what, fn, arg, timeoutMs = 60000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await page.evaluate(fn, arg);
    if (value) return value;
    if (Date.now() > deadline) {
      const screens = await page.evaluate(() => window.qzProbe && qzProbe('screens'));
      throw new Error(`timed out waiting for ${what}; screens: ${JSON.stringify(screens)}`);
    }
    await sleep(50);
  }
}

const probe = (page, question) => page.evaluate((q) => qzProbe(q), question);
// QZ_WEB_TEST_TRACE=1 prints each step, to see where a slow run spends its time.
const trace = (line) => { if (process.env.QZ_WEB_TEST_TRACE) console.error(`[${new Date().toISOString()}] ${line}`); };
const centre = (r) => ({ x: r.x + r.w / 2, y: r.y + r.h / 2 });

// Waits for a named object to be shown and settled, then taps its centre with a finger.
async function tapObject(page, objectPath, timeoutMs) {
  trace('tap ' + objectPath);
  const r = await until(page, objectPath, (p) => { const r = qzProbe('find ' + p); return r && r.settled ? r : null; }, objectPath, timeoutMs);
  const c = centre(r);
  await page.touchscreen.tap(c.x, c.y);
  return r;
}

// A finger drawn from one point to another in `steps` moves, one every few milliseconds, as
// real touch events (touchstart, touchmove, touchend) through the DevTools protocol.
async function swipe(page, from, to, steps = 8, stepMs = 16) {
  trace(`swipe ${Math.round(from.x)},${Math.round(from.y)} -> ${Math.round(to.x)},${Math.round(to.y)}`);
  const cdp = await page.context().newCDPSession(page);
  const point = (p) => [{ x: p.x, y: p.y, id: 1, radiusX: 5, radiusY: 5, force: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(from) });
  let last = null;
  for (let i = 1; i <= steps; i++) {
    await sleep(stepMs);
    const t = i / steps;
    last = cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point({ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t }) });
    if (i < steps) await last;
  }
  // The finger lifts while it moves: the end goes right behind the last move, as a real flick's
  // does, instead of a frame or two after it.
  await Promise.all([last, cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] })]);
  await cdp.detach();
}

// The top screen's name, messages answered on the way: a tip or notice is confirmed by its button.
async function topScreen(page) {
  const screens = (await probe(page, 'screens')) || [];
  const top = screens.filter((s) => s.name !== 'bMenu').pop();
  return top || null;
}

module.exports = { trace, sourceDir, siteDir, startServer, launchBrowser, phoneContext, watch, sleep, until, probe, centre, tapObject, swipe, topScreen };

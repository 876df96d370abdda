// Measurements of the browser build in headless Chromium on loopback (not a test):
//  - the gzip transfer size of everything the page loads (goal: at most 2 MB),
//  - the time from navigation to "All Data loaded." (goal: at most 1.5 s), median of 7 loads,
//  - the work of one frame while a card flies (goal: at most 4 ms median).
//   node bench/web/measure.js       (after scripts/build-web.sh)
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const s = require('../../tests/web/support');

const median = (xs) => { const v = [...xs].sort((a, b) => a - b); return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2; };

(async () => {
  const server = await s.startServer('page');
  const browser = await s.launchBrowser();
  try {
    // What one start of the page loads, each file's size as gzip -9 sends it.
    const context = await s.phoneContext(browser);
    const page = await context.newPage();
    const loaded = new Set();
    page.on('requestfinished', (r) => loaded.add(new URL(r.url()).pathname));
    const log = s.watch(page);
    await page.goto(server.url);
    while (!log.lines.includes('All Data loaded.')) await s.sleep(20);
    let raw = 0, gz = 0;
    const rows = [];
    for (const p of [...loaded].sort()) {
      const file = path.join(s.siteDir, p === '/' ? 'index.html' : decodeURIComponent(p));
      if (!fs.existsSync(file)) continue;
      const bytes = fs.readFileSync(file);
      const g = zlib.gzipSync(bytes, { level: 9 }).length;
      raw += bytes.length;
      gz += g;
      rows.push(`  ${p.padEnd(28)} ${String(bytes.length).padStart(9)} B  gzip ${String(g).padStart(9)} B`);
    }
    console.log('transfer of one start:\n' + rows.join('\n'));
    console.log(`total ${(raw / 1e6).toFixed(2)} MB, gzip ${(gz / 1e6).toFixed(2)} MB (goal <= 2 MB)`);
    await context.close();

    // Navigation to "All Data loaded.", each in a fresh context (nothing cached, empty storage).
    const times = [];
    for (let i = 0; i < 7; i++) {
      const c = await s.phoneContext(browser);
      const p = await c.newPage();
      const seen = new Promise((resolve) => p.on('console', (m) => { if (m.text() === 'All Data loaded.') resolve(); }));
      await p.goto(server.url, { waitUntil: 'commit' });
      await seen;
      times.push(await p.evaluate(() => performance.now()));
      await c.close();
    }
    console.log(`navigation to "All Data loaded.": median ${median(times).toFixed(0)} ms of ${times.map((t) => t.toFixed(0)).join(', ')} (goal <= 1500 ms)`);

    // The work of each frame while cards fly in level 1 (drawing included; the GPU's own time
    // is not in it).
    const c = await s.phoneContext(browser);
    const p = await c.newPage();
    await p.goto(server.url + '?level=1&seed=5');
    const frames = [];
    for (let flights = 0; flights < 5;) {
      const top = await s.topScreen(p);
      if (top && top.name === 'tutorial') await s.tapObject(p, 'tutorial/pages/b_next/button', 5000).catch(() => {});
      else if (top && top.message && top.message.settled) await p.touchscreen.tap(top.message.x + top.message.w / 2, top.message.y + top.message.h / 2);
      const card = await s.probe(p, 'card');
      if (card && card.ready) {
        const from = s.centre(card);
        await s.probe(p, 'frames'); // only the flight's frames count
        await s.swipe(p, from, { x: from.x, y: card.positive ? 632 : 8 }, 8, 10);
        await s.sleep(400);
        frames.push(...(await s.probe(p, 'frames')));
        flights++;
      }
      await s.sleep(50);
    }
    console.log(`frame work while a card flies: median ${median(frames).toFixed(2)} ms, 90th percentile ${[...frames].sort((a, b) => a - b)[Math.floor(frames.length * 0.9)].toFixed(2)} ms over ${frames.length} frames (goal <= 4 ms median)`);
    await c.close();
  } finally {
    await browser.close();
    server.stop();
  }
})().catch((e) => { console.error(e); process.exit(1); });

// Screenshots of the browser build on phones (360x640 and 412x915 CSS pixels, pixel ratio 3):
// the map after a first start, a card in flight and the result view of level 1.
//   node bench/web/screens.js OUTDIR      (after scripts/build-web.sh)
'use strict';
const path = require('node:path');
const s = require('../../tests/web/support');

async function answerUntil(page, done) {
  for (let i = 0; i < 600; i++) {
    if (await done()) return;
    const top = await s.topScreen(page);
    if (top && top.name === 'tutorial') await s.tapObject(page, 'tutorial/pages/b_next/button', 5000).catch(() => {});
    else if (top && top.message && top.message.settled) await page.touchscreen.tap(top.message.x + top.message.w / 2, top.message.y + top.message.h / 2);
    await s.sleep(100);
  }
  throw new Error('the screen did not come');
}

// A swipe whose finger pauses a third of the way for a screenshot of the held card, then flicks
// on to the edge. One DevTools session carries the whole touch.
async function dragWithShot(page, from, to, file) {
  const cdp = await page.context().newCDPSession(page);
  const at = (t) => [{ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t, id: 1, radiusX: 5, radiusY: 5, force: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(0) });
  for (let i = 1; i <= 6; i++) {
    await s.sleep(16);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(i / 18) });
  }
  await s.sleep(150);
  await page.screenshot({ path: file });
  let last = null;
  for (let i = 7; i <= 18; i++) {
    await s.sleep(10);
    last = cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(i / 18) });
    if (i < 18) await last;
  }
  await Promise.all([last, cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] })]);
  await cdp.detach();
}

async function shoot(browser, server, size, outDir) {
  const tag = `${size.width}x${size.height}`;
  // The map after a first start by touches.
  let context = await s.phoneContext(browser, size);
  let page = await context.newPage();
  await page.goto(server.url + '?seed=5');
  await s.tapObject(page, 'onboard/page/b_next/button');
  await s.tapObject(page, 'mood/emojis/e4');
  await s.tapObject(page, 'intake/view/fullname');
  await s.until(page, 'the keyboard', () => document.activeElement && document.activeElement.id === 'qz-typing');
  await page.keyboard.type('Dana');
  await s.tapObject(page, 'intake/view/b_female/button');
  await answerUntil(page, async () => { const t = await s.topScreen(page); return t && t.name === 'map'; });
  await s.sleep(2000);
  await page.screenshot({ path: path.join(outDir, `web-map-${tag}.png`) });
  await context.close();

  // Level 1: a card in flight, then the result view.
  context = await s.phoneContext(browser, size);
  page = await context.newPage();
  await page.goto(server.url + '?level=1&seed=5');
  await answerUntil(page, async () => { const c = await s.probe(page, 'card'); return c && c.ready; });
  let shotInFlight = false;
  for (let i = 0; i < 200; i++) {
    const top = await s.topScreen(page);
    if (await s.probe(page, `find ${top.name}/winview/b_ok`).then((r) => r && r.settled)) break;
    const card = await s.probe(page, 'card');
    if (card && card.ready) {
      const from = s.centre(card);
      const to = { x: from.x, y: card.positive ? size.height - 8 : 8 };
      if (!shotInFlight) {
        // The first card is shot under the finger, a third of the way to its edge.
        await dragWithShot(page, from, to, path.join(outDir, `web-card-in-flight-${tag}.png`));
        shotInFlight = true;
      } else {
        await s.swipe(page, from, to, 8, 10);
      }
    }
    await s.sleep(100);
  }
  // The stars come in one after the other over about three seconds.
  await s.sleep(4000);
  await page.screenshot({ path: path.join(outDir, `web-result-${tag}.png`) });
  await context.close();
}

(async () => {
  const outDir = path.resolve(process.argv[2] || '.');
  const server = await s.startServer('page');
  const browser = await s.launchBrowser();
  try {
    for (const size of [{ width: 360, height: 640 }, { width: 412, height: 915 }])
      await shoot(browser, server, size, outDir);
    console.log('screenshots in ' + outDir);
  } finally {
    await browser.close();
    server.stop();
  }
})().catch((e) => { console.error(e); process.exit(1); });

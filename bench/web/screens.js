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
      await s.swipe(page, from, { x: from.x, y: card.positive ? size.height - 8 : 8 }, 8, 10);
      if (!shotInFlight) {
        await s.sleep(60);
        await page.screenshot({ path: path.join(outDir, `web-card-in-flight-${tag}.png`) });
        shotInFlight = true;
      }
    }
    await s.sleep(100);
  }
  await s.sleep(1500);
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

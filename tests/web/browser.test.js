// The browser build in Debian's Chromium on a phone's viewport (360x640 CSS pixels, pixel ratio
// 3, touch), its network limited to loopback: the demo content loads, a first start reaches the
// map by touches, level 1 is played by real swipes, the research records arrive at the page's
// recorder, the progress survives a reload (IndexedDB), and the robot plays all demo levels in
// English and Hebrew with ?autoplay=1&fast=1.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const s = require('./support');

const demoLevels = (() => {
  const text = fs.readFileSync(path.join(s.sourceDir, 'demo-content', 'levels_en.csv'), 'utf8');
  return Math.max(...Array.from(text.matchAll(/\r\n(\d+),/g), (m) => Number(m[1])));
})();

let server, browser;
test.before(async () => {
  server = await s.startServer('page');
  browser = await s.launchBrowser();
});
test.after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
});

// Confirms messages on top (tips, notices) until the screen named `name` is on top.
async function reach(page, name, timeoutMs = 60000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const top = await s.topScreen(page);
    if (top && top.name === name) return;
    if (top && top.message && top.message.settled) await page.touchscreen.tap(top.message.x + top.message.w / 2, top.message.y + top.message.h / 2);
    if (Date.now() > deadline) throw new Error(`timed out waiting for the ${name} screen; on top: ${JSON.stringify(top)}`);
    await s.sleep(100);
  }
}

// Plays the round on top by swiping each card the way it belongs; `pauseBeforeCard` (card index
// from 1 -> ms) waits before touching that card. Returns the number of cards swiped.
async function playCards(page, pauseBeforeCard = {}) {
  let cards = 0;
  const deadline = Date.now() + 120000;
  for (;;) {
    const top = await s.topScreen(page);
    if (await s.probe(page, `find ${top.name}/winview`)) return cards;
    const card = await s.probe(page, 'card');
    if (card && card.ready) {
      cards++;
      if (pauseBeforeCard[cards]) await s.sleep(pauseBeforeCard[cards]);
      const from = s.centre(card);
      // Short of the screen's edge, where a held card stops: the flick carries it out.
      const height = page.viewportSize().height;
      await s.swipe(page, from, { x: from.x, y: card.positive ? height - 8 : 8 }, 8, 10);
      // The next card only counts once this one has left.
      await s.until(page, 'the card to leave', (was) => { const c = qzProbe('card'); return !c || !c.ready || Math.abs(c.y - was) > 1; }, card.y);
    }
    if (Date.now() > deadline) throw new Error(`the round did not end after ${cards} cards`);
    await s.sleep(50);
  }
}

test('a first start on a phone: onboarding, mood and intake by touches, level 1 by swipes, records, and progress kept over a reload', { timeout: 600000 }, async () => {
  const context = await s.phoneContext(browser);
  const page = await context.newPage();
  const log = s.watch(page);
  await page.goto(server.url);
  const started = Date.now();
  while (!log.lines.includes('All Data loaded.')) {
    assert.ok(Date.now() - started < 60000, 'no "All Data loaded." on the console: ' + log.lines.slice(-5).join(' | '));
    await s.sleep(50);
  }

  // The page fills the phone's screen at its pixel size.
  const canvas = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  assert.deepStrictEqual(canvas, [1080, 1920]);

  await reach(page, 'onboard');
  await s.tapObject(page, 'onboard/page/b_next/button');
  await reach(page, 'mood');
  await s.tapObject(page, 'mood/emojis/e4');
  await reach(page, 'intake');
  // The name field: a touch raises the keyboard (the page's hidden input); the name is typed there.
  await s.tapObject(page, 'intake/view/fullname');
  await s.until(page, 'the hidden input to take typing', () => document.activeElement && document.activeElement.id === 'qz-typing');
  await page.keyboard.type('Danaa');
  await page.keyboard.press('Backspace');
  await s.tapObject(page, 'intake/view/b_female/button');
  await reach(page, 'map');

  // Level 1: a tap on its dot makes it current, the next starts it; then the tutorial's pages
  // and the level's tip, then the round.
  const deadline = Date.now() + 120000;
  while (!(await s.probe(page, 'card'))) {
    assert.ok(Date.now() < deadline, 'level 1 did not start; screens: ' + JSON.stringify(await s.probe(page, 'screens')));
    const top = await s.topScreen(page);
    if (top && top.name === 'map') {
      const dot = await s.probe(page, 'dot 1');
      if (dot && dot.settled && !dot.moving && dot.playable) await page.touchscreen.tap(dot.x + dot.w / 2, dot.y + dot.h / 2);
      await s.sleep(400);
    } else if (top && top.name === 'tutorial') {
      await s.tapObject(page, 'tutorial/pages/b_next/button', 5000).catch(() => {});
    } else if (top && top.message && top.message.settled) {
      await page.touchscreen.tap(top.message.x + top.message.w / 2, top.message.y + top.message.h / 2);
    }
    await s.sleep(100);
  }
  const levelStart = Date.now();
  const cards = await playCards(page, { 3: 1500 });
  const levelSeconds = (Date.now() - levelStart) / 1000;
  const round = (await s.topScreen(page)).name;
  const relevancy = await s.probe(page, `find ${round}/relevancyRow/b_yes`);
  await s.tapObject(page, relevancy ? `${round}/relevancyRow/b_yes` : `${round}/winview/b_ok`);
  await reach(page, 'map');

  // The mood check-in's record, then one record a card, numbered in order, the times as they
  // were played. Records travel as parallel requests: they are put in block order.
  const all = (await s.until(page, 'the research records', (n) => window.qzRecorder.research.length >= n ? window.qzRecorder.research : null, cards + 1))
    .map((r) => r.fields);
  assert.deepStrictEqual(all.filter((r) => r.game_type === 'mood').map((r) => r.user_mood), ['4']);
  const records = all.filter((r) => r.game_type !== 'mood').sort((a, b) => Number(a.block_num) - Number(b.block_num));
  assert.strictEqual(records.length, cards, 'one record a card: ' + JSON.stringify(records.map((r) => [r.block_num, r.game_type, r.level_number, r.time_respond])));
  assert.deepStrictEqual(records.map((r) => r.block_num), Array.from({ length: cards }, (_, i) => String(i + 1)));
  assert.deepStrictEqual(records.map((r) => r.is_last_block), [...Array(cards - 1).fill('0'), '1']);
  for (const r of records) {
    assert.strictEqual(r.level_number, '1');
    assert.strictEqual(r.user_device, 'Chrome on Android');
    assert.match(r.user_os, /^WEB Android Chrome 156/);
    assert.strictEqual(r.comments, 'Dana');
    const respond = Number(r.time_respond);
    assert.ok(respond > 0 && respond < levelSeconds + 1, `time_respond ${r.time_respond} within the level's ${levelSeconds} s`);
    assert.ok(Number(r.time_clear) >= 0, `time_clear ${r.time_clear}`);
  }
  // The third card was held back for 1.5 s before its touch.
  assert.ok(Number(records[2].time_respond) >= 1.5, `time_respond of the held card: ${records[2].time_respond}`);

  // Every change is written at once; once IndexedDB has it, a reload finds it.
  const before = await s.probe(page, 'state');
  assert.ok(before.unlocked >= 2 && before.stars[0] > 0 && before.name === 'Dana', JSON.stringify(before));
  await s.until(page, 'the stored files to reach IndexedDB', () => Module.qzStorage.settled() && Module.qzStorage.synced > 0);
  log.lines.length = 0;
  await page.reload();
  await s.until(page, 'the app after the reload', () => window.qzProbe && qzProbe('state'));
  const reloaded = Date.now();
  while (!log.lines.includes('All Data loaded.')) {
    assert.ok(Date.now() - reloaded < 60000, 'no "All Data loaded." after the reload');
    await s.sleep(50);
  }
  await reach(page, 'map');
  const after = await s.probe(page, 'state');
  assert.strictEqual(after.unlocked, before.unlocked);
  assert.deepStrictEqual(after.stars, before.stars);
  assert.strictEqual(after.name, 'Dana');
  assert.ok((await s.probe(page, 'dot 2')).playable, 'level 2 is open on the map after the reload');

  assert.deepStrictEqual(log.errors, []);
  assert.deepStrictEqual(context.offMachine, [], 'no request left the machine');
  await context.close();
});

for (const [language, query] of [['English', ''], ['Hebrew', '&locale=he-IL']]) {
  test(`the robot plays every demo level in ${language} (?autoplay=1&fast=1)`, { timeout: 600000 }, async () => {
    const context = await s.phoneContext(browser);
    const page = await context.newPage();
    const log = s.watch(page);
    await page.goto(server.url + '?autoplay=1&fast=1&seed=7' + query);
    await s.until(page, 'the robot to finish', () => window.qzExitCode !== undefined, null, 600000);
    const summary = log.lines.find((l) => l.startsWith('robot: finished'));
    assert.strictEqual(await page.evaluate(() => window.qzExitCode), 0, log.lines.filter((l) => l.startsWith('robot')).join('\n'));
    assert.match(summary || '', new RegExp(`^robot: finished ${demoLevels} levels: \\d+ cards, 0 errors`));
    assert.strictEqual(log.lines.filter((l) => /^level \d+ /.test(l)).length, demoLevels, 'one line a level');
    assert.deepStrictEqual(log.errors, []);
    assert.deepStrictEqual(context.offMachine, []);
    await context.close();
  });
}

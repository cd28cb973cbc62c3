'use strict';

// The browser build in headless Chromium against a sandbox server that serves the page: it loads to
// the lobby, an autoplayer plays a duel to its end by tapping like a player, and a reload finds the
// same local account (kept in IndexedDB) with the balance the server holds.
// ZOB_WEB_SHOTS=docs/screens also saves the lobby as web.png there.

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { SITE, startServer, launchBrowser, waitForScreen, inLobby, coins, ROOT } = require('./support');

const accountFile = '/data/accounts/webplayer.json';

test('the page loads to the lobby, plays a duel to its end and keeps the account over a reload', async (t) => {
  assert.ok(fs.existsSync(path.join(SITE, 'zobzob.wasm')), `no browser build in ${SITE} (scripts/web-build)`);
  // Fast pacing for the bots and the waits, as the desktop's end-to-end games.
  const server = await startServer(['--bot-delay-ms', '5', '--wait-for-players-ms', '50', '--poll-ms', '50']);
  t.after(() => server.stop());
  const browser = await launchBrowser();
  t.after(() => browser.close());
  const context = await browser.newContext({ viewport: { width: 540, height: 960 } });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));

  const opened = Date.now();
  await page.goto(`${server.url}?user=webplayer&autoplay&room-type=duel&quit-after-games=1`);
  await waitForScreen(page, inLobby, 'the lobby', 30000);
  const toLobbyMs = Date.now() - opened;
  t.diagnostic(`open to lobby: ${toLobbyMs} ms`);
  if (process.env.ZOB_WEB_SHOTS) {
    await page.waitForTimeout(500);
    await page.screenshot({ path: path.resolve(ROOT, process.env.ZOB_WEB_SHOTS, 'web.png') });
  }

  // The autoplayer claims the welcome gift, takes the duel, plays it out and quits.
  await page.waitForFunction(() => window.zobEnded, null, { timeout: 240000, polling: 250 });
  const ended = await page.evaluate(() => window.zobEnded);
  assert.deepStrictEqual(ended, { status: 0, error: '' });
  const account = JSON.parse(await page.evaluate((f) => FS.readFile(f, { encoding: 'utf8' }), accountFile));
  const gold = server.gold(account.userId);
  assert.ok(gold !== null, 'the server knows the page\'s player');
  assert.notStrictEqual(gold, 5000, 'a stake was played: the balance moved from the welcome gift');
  // Wait for the last save to reach IndexedDB before the page goes.
  await page.waitForFunction(() => !Module.zobSaving, null, { timeout: 5000 });

  await page.goto(`${server.url}?user=webplayer`);
  const shown = await waitForScreen(page, (e) => inLobby(e) && coins(e), 'the lobby after the reload', 30000);
  const again = JSON.parse(await page.evaluate((f) => FS.readFile(f, { encoding: 'utf8' }), accountFile));
  assert.strictEqual(again.userId, account.userId, 'the same local account after the reload');
  assert.strictEqual(shown, gold, 'the lobby shows the balance the server holds');
  assert.deepStrictEqual(problems, []);
});

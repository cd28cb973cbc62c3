'use strict';

// The store in the page, driven by touch as on a phone: the first tap starts the sound, a gold pack
// is bought, and its receipt outlives a reload that came before the credit's answer: sent again at
// the next start, it is credited once.

const test = require('node:test');
const assert = require('node:assert');
const { startServer, launchBrowser, holdAudioUntilInput, waitFor, settled, waitForScreen, tap, readPageFile, saved, inLobby, coins } = require('./support');

const receiptsFile = '/data/users/buyer/purchases.json';
const audioState = (page) => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));

test('touch reaches the buttons, sound starts at the first tap, and a receipt outlives a reload before its credit', async (t) => {
  const server = await startServer();
  t.after(() => server.stop());
  const browser = await launchBrowser();
  t.after(() => browser.close());
  const context = await browser.newContext({ viewport: { width: 360, height: 640 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  await holdAudioUntilInput(context);
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  const finger = { touch: true };

  await page.goto(`${server.url}?user=buyer`);
  await waitForScreen(page, inLobby, 'the lobby', 30000);
  assert.strictEqual(await audioState(page), 'suspended', 'no sound before the player has touched the page');
  await tap(page, await settled(page, (e) => e.path.endsWith('ClaimRewardPopup/ClaimButton') && e.takesInput, 'the welcome gift'), finger);
  await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', null, { timeout: 5000 });
  await waitForScreen(page, (e) => coins(e) === 5000 && !e.some((x) => x.path.startsWith('Popups/')), 'the welcome gift on the balance');

  await tap(page, await settled(page, (e) => e.path === 'Screens/LobbyScreen/StoreButton' && e.takesInput, 'the store button'), finger);
  await settled(page, (e) => e.path === 'Screens/StoreScreen/FreePage/FreeCloseButton' && e.takesInput, 'the store');
  await tap(page, await waitFor(page, (e) => e.path === 'Screens/StoreScreen/Tabs/GoldTab/Label', 'the gold tab'), finger);
  // The pack in the middle of the carousel.
  const pack = (e) => e.path.startsWith('Screens/StoreScreen/GoldPage/') && e.rect.x > 0 && e.rect.x + e.rect.width < 1080;
  const value = await waitFor(page, (e) => pack(e) && e.path.endsWith('/GoldValue'), 'a gold pack');
  const gold = Number(value.text.replace(/\D/g, ''));
  assert.ok(gold > 0, `the pack shows its gold: "${value.text}"`);

  // The server credits the purchase; its answer never reaches the page.
  let lostAnswers = 0;
  await page.route('**/api/buy_chips_new', async (route) => {
    await route.fetch();
    lostAnswers++;
  });
  await tap(page, await settled(page, (e) => pack(e) && e.path.endsWith('/BuyButton') && e.takesInput, 'the buy button'), finger);
  await tap(page, await settled(page, (e) => e.path.endsWith('SandboxPurchasePopup/BuyButton') && e.takesInput, 'the purchase prompt'), finger);
  const deadline = Date.now() + 15000;
  while (lostAnswers === 0 && Date.now() < deadline) await page.waitForTimeout(50);
  assert.strictEqual(lostAnswers, 1, 'the purchase reached the server');
  const credited = server.app.db.prepare('SELECT transaction_id AS id FROM purchases').all();
  assert.strictEqual(credited.length, 1);
  await saved(page);
  const pending = JSON.parse(await readPageFile(page, receiptsFile)).pending;
  assert.deepStrictEqual(pending.map((p) => p.transactionId), [credited[0].id], 'the receipt is kept until its answer comes');

  await page.unroute('**/api/buy_chips_new');
  const resent = [];
  page.on('request', (r) => { if (r.url().endsWith('/api/buy_chips_new')) resent.push(r.postData()); });
  await page.goto(`${server.url}?user=buyer`);
  const shown = await waitForScreen(page, (e) => inLobby(e) && coins(e) === 5000 + gold && coins(e), 'the credited balance after the reload', 30000);
  assert.strictEqual(shown, 5000 + gold);
  assert.strictEqual(resent.length, 1, 'the kept receipt is sent once more');
  assert.ok(resent[0].includes(credited[0].id));
  assert.strictEqual(server.gold(JSON.parse(await readPageFile(page, '/data/accounts/buyer.json')).userId), 5000 + gold,
                     'credited once');
  assert.strictEqual(server.app.db.prepare('SELECT COUNT(*) AS n FROM purchases').get().n, 1);
  await page.waitForFunction((f) => { try { return JSON.parse(FS.readFile(f, { encoding: 'utf8' })).pending.length === 0; } catch { return false; } },
                             receiptsFile, { timeout: 10000 });
  assert.deepStrictEqual(problems, []);
});

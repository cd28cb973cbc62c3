'use strict';

// The page in both languages and at any page size: the lobby in Chinese shows no English, a language
// picked in the settings is kept over a reload, the picture fills the page at the game's shape after
// every resize and taps still land where the player sees the buttons (the leaderboard opens and
// closes).

const test = require('node:test');
const assert = require('node:assert');
const { startServer, launchBrowser, waitForScreen, waitFor, settled, tap, pictureBox, fittedBox, readPageFile, saved,
        inLobby } = require('./support');

// Words of two or more Latin letters a player sees, but the game's title, the id and the player's name.
function englishWords(entries, name) {
  const allowed = new Set(['Zob', 'ZOB', 'ID', name, name.toUpperCase()]);
  const words = [];
  for (const e of entries) {
    for (const w of e.text.replace(/<[^>]*>/g, ' ').match(/[A-Za-z]{2,}/g) || []) {
      if (!allowed.has(w)) words.push(`${e.path}: ${w}`);
    }
  }
  return words;
}

async function expectFits(page, width, height) {
  await page.setViewportSize({ width, height });
  let last;
  const deadline = Date.now() + 5000;
  // The client notices the new size at its next frame.
  while (Date.now() < deadline) {
    last = await pictureBox(page);
    const want = fittedBox(last.pixels[0], last.pixels[1]);
    const near = ['left', 'right', 'top', 'bottom'].every((k) => Math.abs(last.box[k] - want[k]) <= 2);
    // The canvas covers the page and its pixels are not stretched.
    const covers = last.placed.join() === [0, 0, width, height].join();
    const unstretched = Math.abs(last.pixels[0] * height / width - last.pixels[1]) <= 2;
    if (near && covers && unstretched) return;
    await page.waitForTimeout(100);
  }
  assert.fail(`at ${width}x${height} the picture should fill the page at the game's shape: ${JSON.stringify(last)}`);
}

test('the lobby in Chinese has no English, the picked language is kept over a reload, the picture fits every page size', async (t) => {
  const server = await startServer();
  t.after(() => server.stop());
  const browser = await launchBrowser();
  t.after(() => browser.close());
  const context = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 2 });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));

  await page.goto(`${server.url}?user=reader`);
  await waitForScreen(page, inLobby, 'the lobby', 30000);
  const claim = await settled(page, (e) => e.path.endsWith('ClaimRewardPopup/ClaimButton') && e.takesInput, 'the welcome gift');
  assert.deepStrictEqual(englishWords(await waitForScreen(page, (e) => e, 'the screen'), 'reader'), []);
  await expectFits(page, 540, 960);

  await tap(page, claim);
  await waitForScreen(page, (entries) => !entries.some((e) => e.path.startsWith('Popups/')), 'the gift popup gone');
  await tap(page, await settled(page, (e) => e.path === 'Screens/LobbyScreen/MenuButton' && e.takesInput, 'the menu'));
  const name = (e) => e.path.endsWith('SettingsPanel/Sheet/Language/LanguageName');
  await tap(page, await settled(page, (e) => e.path.endsWith('SettingsPanel/Sheet/Language/LanguageRight') && e.takesInput, 'the language arrow'));
  await waitFor(page, (e) => name(e) && e.text === 'English', 'English picked');
  await saved(page);

  // A game won unlocks the leaderboard for the next start.
  const uid = JSON.parse(await readPageFile(page, '/data/accounts/reader.json')).userId;
  const { id } = server.app.db.prepare('SELECT id FROM users WHERE uid = ?').get(uid);
  server.app.accounts.recordGameResult(id, { roomType: 'duel', place: 1, won: true, xp: 0 });

  await page.goto(`${server.url}?user=reader`);
  await waitForScreen(page, inLobby, 'the lobby after the reload', 30000);
  const play = await waitFor(page, (e) => e.path.endsWith('Item_party/PlayButton/Label'), 'the play button');
  assert.match(play.text, /^[A-Za-z ]+$/, 'the lobby is in English after the reload');

  await expectFits(page, 1280, 720);
  const board = await settled(page, (e) => e.path.startsWith('Panels/OffersPanel/') && e.path.endsWith('/Label') &&
                                           /leader/i.test(e.text), 'the leaderboard offer');
  await tap(page, { rect: { ...board.rect, y: board.rect.y + 100 } });
  const rows = await waitForScreen(page, (entries) => {
    const shown = entries.filter((e) => e.path.includes('LeaderboardPanel/') && e.text.includes('reader'));
    return shown.length ? shown : null;
  }, 'the leaderboard with the player on it');
  assert.ok(rows.length >= 1);

  await expectFits(page, 400, 900);
  await tap(page, await settled(page, (e) => e.path.includes('LeaderboardPanel/') && /Close/.test(e.path) && e.takesInput, 'the board\'s close button'));
  await waitForScreen(page, (entries) => !entries.some((e) => e.path.includes('LeaderboardPanel/')), 'the board closed');
  assert.deepStrictEqual(problems, []);
});

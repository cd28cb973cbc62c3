'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { startServer, post, tempDir, admin } = require('./support');
const { loadConfig } = require('../src/config');
const { createApp } = require('../src/app');
const { createLog } = require('../src/log');

// An in-process server whose clock the test moves.
async function startInProcess(args = []) {
  const clock = { t: Date.UTC(2026, 11, 23, 12, 0, 0) };
  const config = loadConfig({ argv: ['--port', '0', '--data', tempDir(), ...args], env: {} });
  const app = createApp(config, { now: () => clock.t, log: createLog('error') });
  const port = await app.start();
  return { app, port, clock, config, post: (p, b, o) => post(port, p, b, o), stop: () => app.stop() };
}

async function login(s, uid, name = uid) {
  const res = await s.post('/auth/pavendri', { uid, name, access_token: null, userId: null });
  assert.equal(res.status, 200, res.text);
  return res.body;
}

test('API over a real server process', async (t) => {
  const s = await startServer();
  t.after(() => s.stop());

  await t.test('first login gets the registration bonus once, credited on the server', async () => {
    const first = await login(s, 'acc-1', 'Ann');
    assert.equal(typeof first.jwt, 'string');
    assert.ok(Number.isInteger(first.userId) && first.userId > 0);
    assert.deepEqual(first.bonuses, [{ type: 'gold', currency: 'gold', amount: 5000, giftType: 'registration' }]);
    // The client adds a listed bonus to the shown balance when it is claimed.
    assert.equal(first.playerCurrency.gold, 0);
    assert.deepEqual(first.playerLevel, { level: 1, xp: 0, edge: 100 });
    const again = await login(s, 'acc-1', 'Ann');
    assert.equal(again.userId, first.userId);
    assert.deepEqual(again.bonuses, []);
    assert.equal(again.playerCurrency.gold, 5000);
    const other = await login(s, 'acc-2', 'Bob');
    assert.notEqual(other.userId, first.userId);
    const upd = await s.post('/userUpdates', { userId: first.userId });
    assert.equal(upd.body.gold, 5000);
    assert.equal(upd.body.fullName, 'Ann');
  });

  await t.test('logins that are missing or malformed are refused with 401, broken bodies with 400', async () => {
    const cases = [
      ['no uid', { name: 'x' }, 401],
      ['numeric uid', { uid: 12 }, 401],
      ['blank uid', { uid: '   ' }, 401],
      ['control characters', { uid: 'a\u0000b' }, 401],
      ['name of the wrong type', { uid: 'acc-9', name: 5 }, 400],
    ];
    for (const [what, body, status] of cases) {
      const res = await s.post('/auth/pavendri', body);
      assert.equal(res.status, status, what);
      assert.equal(typeof res.body.error, 'string', what);
    }
    const broken = [
      ['not JSON', '{"uid":', 400],
      ['an array', '[1,2]', 400],
      ['a bare string', '"x"', 400],
      ['empty', '', 400],
    ];
    for (const [what, raw, status] of broken) {
      const res = await s.post('/auth/pavendri', raw, { raw: true });
      assert.equal(res.status, status, what);
      assert.match(res.body.error, /JSON/, what);
    }
  });

  await t.test('wrong field types, unknown users, paths and methods', async () => {
    const { userId } = await login(s, 'acc-3');
    const cases = [
      ['/checkLevelUp', { userId: '1' }, 400],
      ['/checkLevelUp', {}, 400],
      ['/checkLevelUp', { userId: 99999 }, 401],
      ['/getLeaderboard', { userId, type: 3 }, 400],
      ['/getLeaderboard', { userId, type: '1' }, 400],
      ['/config/getRooms', { uid: 'x' }, 400],
      ['/buy_chips_new', { userId, token: 5 }, 400],
      [`/video_viewed/?user_id=${userId + 1}&platform=android`, { userId }, 400],
      ['/nope', {}, 404],
    ];
    for (const [p, body, status] of cases) {
      const res = await s.post(p, body);
      assert.equal(res.status, status, `${p} ${JSON.stringify(body)}: ${res.text}`);
    }
    assert.equal((await s.post('/config/getRooms', null, { method: 'GET' })).status, 405);
    // What a web page may send to another origin without asking: refused.
    for (const type of ['text/plain', 'application/x-www-form-urlencoded', null]) {
      assert.equal((await s.post('/video_viewed', { userId }, { type })).status, 415, String(type));
    }
    assert.equal((await s.post('/userUpdates', { userId }, { type: 'application/json; charset=utf-8' })).status, 200);
    const big = await s.post('/auth/pavendri', JSON.stringify({ uid: 'x', name: 'y'.repeat(70000) }), { raw: true });
    assert.equal(big.status, 413);
    // Still serving after all of that.
    assert.equal((await s.post('/userUpdates', { userId })).status, 200);
  });

  await t.test('rooms and store catalogue', async () => {
    const { userId } = await login(s, 'acc-4');
    const rooms = (await s.post('/config/getRooms', { uid: userId, zone: null })).body;
    assert.deepEqual(Object.keys(rooms).sort(), ['classic', 'duel', 'party', 'store']);
    assert.deepEqual([rooms.duel.playersCount, rooms.party.playersCount, rooms.classic.playersCount], [2, 4, 2]);
    for (const r of ['duel', 'party', 'classic']) {
      assert.ok(rooms[r].bet > 0 && rooms[r].minLevel >= 1 && rooms[r].type === r);
    }
    const store = (await s.post('/config/getStoreItems', { userId, platform: null })).body;
    assert.ok(store.gold.length > 0);
    for (const g of store.gold) assert.ok(typeof g.productId === 'string' && g.price > 0 && g.value > 0);
    assert.deepEqual(store.free.map((f) => [f.type, f.available, f.remaining]), [['watch', true, 0], ['magicCards', true, 0]]);
  });

  await t.test('a purchase receipt is credited once, and only with the buyer\'s own session token', async () => {
    const a = await login(s, 'buyer');
    const b = await login(s, 'other-buyer');
    const store = (await s.post('/config/getStoreItems', { userId: a.userId })).body;
    const pack = store.gold[0];
    const receipt = JSON.stringify({ store: 'sandbox', transactionId: 'tx-1001', productId: pack.productId });
    const body = (token, userId = a.userId) => ({
      token, userId, platform: 'android', params: { userId: 0, amount: pack.price, currency: 'USD', receipt },
    });
    const forged = await s.post('/buy_chips_new', body(b.jwt));
    assert.equal(forged.status, 401);
    const first = await s.post('/buy_chips_new', body(a.jwt));
    assert.deepEqual(first.body, { success: true, total: 5000 + pack.value, type: 'gold', amount: pack.value, message: '' });
    const again = await s.post('/buy_chips_new', body(a.jwt));
    assert.equal(again.status, 200);
    assert.equal(again.body.success, false);
    assert.equal(again.body.total, 5000 + pack.value);
    // The same transaction sent by another player is not credited either.
    const stolen = await s.post('/buy_chips_new', body(b.jwt, b.userId));
    assert.equal(stolen.body.success, false);
    assert.equal((await s.post('/userUpdates', { userId: b.userId })).body.gold, 5000);
    const unreadable = [
      'not json', JSON.stringify({ store: 'sandbox', transactionId: 'tx-2', productId: 'no.such.pack' }),
      JSON.stringify({ store: 'other', transactionId: 'tx-3', productId: pack.productId }),
    ];
    for (const r of unreadable) {
      const res = await s.post('/buy_chips_new', { ...body(a.jwt), params: { receipt: r } });
      assert.equal(res.body.success, false, r);
    }
    assert.equal((await s.post('/userUpdates', { userId: a.userId })).body.gold, 5000 + pack.value);
  });

  await t.test('update check against the configured versions', async () => {
    const res = await s.post('/checkImmediatelyUpdate', { gameVersion: '1.0.0', deviceType: 'android' });
    assert.equal(res.body.updateAvailable, false);
  });
});

test('update check: notice, forced update and up to date', async (t) => {
  const s = await startServer({ args: ['--latest-version', '1.4.0', '--min-version', '1.2'] });
  t.after(() => s.stop());
  const cases = [['1.0.9', true, true], ['1.3', true, false], ['1.4.0', false, false], ['2.0', false, false]];
  for (const [gameVersion, updateAvailable, force] of cases) {
    const { body } = await s.post('/checkImmediatelyUpdate', { gameVersion, deviceType: 'ios' });
    assert.deepEqual([body.updateAvailable, body.force, body.version], [updateAvailable, force, '1.4.0'], gameVersion);
  }
});

test('maintenance mode answers 503 everywhere', async (t) => {
  const s = await startServer({ env: { ZOB_MAINTENANCE: 'true' } });
  t.after(() => s.stop());
  for (const p of ['/auth/pavendri', '/checkImmediatelyUpdate', '/config/getRooms']) {
    const res = await s.post(p, { uid: 'm' });
    assert.equal(res.status, 503, p);
    assert.equal(res.statusText, 'Service Unavailable');
  }
});

test('video reward and lucky cards keep their cool-downs', async (t) => {
  const s = await startInProcess(['--video-cooldown-ms', '60000', '--lucky-cooldown-ms', '3600000', '--video-reward', '300']);
  t.after(() => s.stop());
  const { userId } = await login(s, 'cool');
  const q = `/?user_id=${userId}&platform=android`;

  const v1 = await s.post(`/video_viewed${q}`, { userId });
  assert.deepEqual(v1.body, { gold: 5300, remaining: 60000 });
  s.clock.t += 59000;
  assert.deepEqual((await s.post(`/try_view_video${q}`, { userId })).body, { remaining: 1000, status: false });
  assert.equal((await s.post(`/video_viewed${q}`, { userId })).status, 429);
  const offers = (await s.post('/config/getAvailableOffers', { userId, screen: 'lobby' })).body;
  assert.deepEqual(offers.map((o) => o.type), ['magicCards', 'leaderboard']);
  s.clock.t += 1000;
  assert.deepEqual((await s.post(`/video_viewed${q}`, { userId })).body, { gold: 5600, remaining: 60000 });

  // The draw is fixed when first asked for, credited once when opened.
  const d1 = (await s.post(`/magicCardsData${q}`, { userId })).body;
  const d2 = (await s.post(`/magicCardsData${q}`, { userId })).body;
  assert.deepEqual(d1, d2);
  const prizes = d1.flat().map((c) => c.value);
  assert.equal(prizes.length, 3);
  const opened = (await s.post(`/magicCardsOpened${q}`, { userId })).body;
  assert.deepEqual(opened, { success: true, remaining: 3600000 });
  const gold = (await s.post('/userUpdates', { userId })).body.gold;
  assert.equal(gold, 5600 + prizes.reduce((a, b) => a + b, 0));
  assert.equal((await s.post(`/magicCardsOpened${q}`, { userId })).body.success, false);
  assert.equal((await s.post(`/magicCardsData${q}`, { userId })).status, 429);
  assert.equal((await s.post('/userUpdates', { userId })).body.gold, gold);
  const store = (await s.post('/config/getStoreItems', { userId })).body;
  assert.equal(store.free.find((f) => f.type === 'magicCards').remaining, 3600000);
  s.clock.t += 3600000;
  assert.equal((await s.post(`/magicCardsData${q}`, { userId })).status, 200);
});

test('level-ups, leaderboards and gifts are handed out once', async (t) => {
  const s = await startInProcess();
  t.after(() => s.stop());
  const { userId } = await login(s, 'lvl', 'Lev');
  const { userId: rival } = await login(s, 'rival', 'Riv');
  const acc = s.app.accounts;

  assert.equal((await s.post('/getLeaderboard', { userId, type: 1 })).body.available, false);
  acc.recordGameResult(userId, { roomType: 'duel', place: 1, won: true, goldDelta: 90, xp: 250 });
  acc.recordGameResult(rival, { roomType: 'duel', place: 2, won: false, goldDelta: -100, xp: 10 });

  // 250 xp: level 1 takes 100 of it; 150 stays, short of the 200 that level 2 needs.
  const me = acc.get(userId);
  assert.deepEqual([me.level, me.xp, me.edge, me.wins], [2, 150, 200, 1]);
  const ups = (await s.post('/checkLevelUp', { userId })).body;
  assert.deepEqual(ups, [{ level: 2, prize: [{ type: 'gold', amount: 1000 }] }]);
  assert.deepEqual((await s.post('/checkLevelUp', { userId })).body, []);
  assert.equal(acc.get(userId).gold, 6000);

  for (const type of [1, 2]) {
    const board = (await s.post('/getLeaderboard', { userId: rival, type })).body;
    assert.equal(board.available, true);
    assert.equal(board.type, type);
    assert.deepEqual(board.users.map((u) => [u.userId, u.rank, u.points, u.reward]), [[userId, 1, 10, true], [rival, 2, 2, true]]);
    assert.deepEqual([board.userPosition, board.allUsersCount], [2, 2]);
  }

  // The day ends: the day's best get their rewards as gifts, listed once.
  s.clock.t += 24 * 3600 * 1000;
  s.app.poll();
  const gifts = (await s.post('/checkNotifications', { userId })).body;
  assert.deepEqual(gifts, { success: true, notifications: [{ type: 'gift', currency: 'gold', amount: 3000, giftType: 'leaderboardDailyReward' }] });
  assert.deepEqual((await s.post('/checkNotifications', { userId })).body.notifications, []);
  s.app.poll();
  assert.deepEqual((await s.post('/checkNotifications', { userId })).body.notifications, []);
  assert.equal(acc.get(userId).gold, 9000);

  // A gift that waits for a player who is away comes with the next login.
  acc.addNotification(rival, { amount: 700 });
  const back = await login(s, 'rival');
  assert.deepEqual(back.bonuses.map((b) => [b.amount, b.giftType]), [[2000, 'leaderboardDailyReward'], [700, 'adminGift']]);
  assert.equal(back.playerCurrency.gold, acc.get(rival).gold - 2700);
});

test('balances, accounts and sessions survive a restart', async () => {
  const data = tempDir();
  let s = await startServer({ data });
  const a = await login(s, 'keeper');
  const pack = (await s.post('/config/getStoreItems', { userId: a.userId })).body.gold[1];
  const receipt = JSON.stringify({ store: 'sandbox', transactionId: 'keep-1', productId: pack.productId });
  const buy = { token: a.jwt, userId: a.userId, platform: 'ios', params: { userId: 0, amount: pack.price, currency: 'USD', receipt } };
  assert.equal((await s.post('/buy_chips_new', buy)).body.success, true);
  assert.deepEqual(await s.stop('SIGINT'), { code: 0, signal: null });

  s = await startServer({ data });
  try {
    const again = await login(s, 'keeper');
    assert.equal(again.userId, a.userId);
    assert.equal(again.playerCurrency.gold, 5000 + pack.value);
    // The signing secret is kept too: the old token still buys, and the old receipt stays spent.
    assert.equal((await s.post('/buy_chips_new', buy)).body.success, false);
    assert.equal((await s.post('/userUpdates', { userId: a.userId })).body.gold, 5000 + pack.value);
  } finally {
    assert.deepEqual(await s.stop(), { code: 0, signal: null });
  }
});

test('a purchase whose answer is held back is credited once, and its receipt sent again is not', async () => {
  const data = tempDir();
  let s = await startServer({ data, args: ['--hold-purchase-answers', 'true'] });
  try {
    const a = await login(s, 'held');
    const receipt = JSON.stringify({ store: 'sandbox', transactionId: 'held-tx-1', productId: 'zobzob.gold.1' });
    const buy = { userId: a.userId, token: a.jwt, platform: 'android', params: { receipt, currency: 'USD', amount: 0.99 } };
    await assert.rejects(
      fetch(`http://127.0.0.1:${s.port}/api/buy_chips_new`, {
        method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(buy), signal: AbortSignal.timeout(1000),
      }),
      /abort|timeout/i,
    );
    await s.stop();
    s = await startServer({ data });
    const again = await s.post('/buy_chips_new', buy);
    assert.equal(again.body.success, false, 'already credited');
    assert.equal(again.body.total, 5000 + 5000, 'the held purchase was credited once');
  } finally {
    await s.stop();
  }
});

test('the admin command makes both free rewards available again', async () => {
  const s = await startServer({ args: ['--video-cooldown-ms', '3600000'] });
  try {
    const { userId } = await login(s, 'cool-admin');
    assert.equal((await s.post('/video_viewed', { userId })).status, 200);
    assert.equal((await s.post('/video_viewed', { userId })).status, 429);
    const res = await admin(s.data, 'cooldowns', String(userId));
    assert.equal(res.code, 0, res.stderr);
    assert.equal((await s.post('/try_view_video', { userId })).body.status, true);
    assert.equal((await s.post('/video_viewed', { userId })).status, 200);
  } finally {
    await s.stop();
  }
});

test('admin game records a finished game: both leaderboards unlock with the player on them', async () => {
  const s = await startServer();
  try {
    const { userId } = await login(s, 'board-admin');
    assert.equal((await s.post('/getLeaderboard', { userId, type: 1 })).body.available, false);
    const res = await admin(s.data, 'game', String(userId), 'won');
    assert.equal(res.code, 0, res.stderr);
    for (const type of [1, 2]) {
      const board = (await s.post('/getLeaderboard', { userId, type })).body;
      assert.equal(board.available, true);
      assert.equal(board.type, type);
      assert.ok(board.users.some((u) => u.userId === userId && u.points > 0));
      assert.equal(board.userPosition, 1);
    }
    assert.notEqual((await admin(s.data, 'game', String(userId), 'maybe')).code, 0);
  } finally {
    await s.stop();
  }
});

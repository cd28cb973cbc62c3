'use strict';

// A server killed in the middle of a game gives every stake back when it starts again.

const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const Database = require('better-sqlite3');
const { startServer, post, tempDir, connectSocket, inbox } = require('./support');

const FAST = ['--bot-delay-ms', '5', '--wait-for-players-ms', '3000', '--turn-timeout-ms', '60000'];

async function seat(port, uid) {
  const auth = await post(port, '/auth/pavendri', { uid, name: uid });
  assert.equal(auth.status, 200, auth.text);
  const { jwt, userId } = auth.body;
  const socket = connectSocket(port, jwt);
  const mine = socket.subscribe(`user_${userId}_client`);
  await mine.listener('subscribe').once(20000);
  const box = inbox(mine);
  return { socket, userId, box };
}

function books(data) {
  const db = new Database(path.join(data, 'zobzob.db'), { readonly: true });
  try {
    const users = db.prepare('SELECT id, gold FROM users').all();
    const ledger = new Map(db.prepare('SELECT user_id, SUM(delta) AS sum FROM gold_log GROUP BY user_id').all()
      .map((r) => [r.user_id, r.sum]));
    const refunds = db.prepare("SELECT user_id, delta FROM gold_log WHERE reason LIKE 'refund:%'").all();
    const open = db.prepare('SELECT COUNT(*) AS n FROM game_tables WHERE settled_at IS NULL').get().n;
    return { users, ledger, refunds, open };
  } finally {
    db.close();
  }
}

test('stakes of a game cut off by a kill are refunded once at the next start', { timeout: 120000 }, async (t) => {
  const data = tempDir('zob-stakes-');
  let server = await startServer({ data, args: FAST });
  t.after(() => server.stop('SIGKILL'));

  const players = [await seat(server.port, 'stake-a'), await seat(server.port, 'stake-b')];
  const before = new Map();
  for (const p of players) {
    before.set(p.userId, (await post(server.port, '/userUpdates', { userId: p.userId })).body.gold);
  }
  let roomId = null;
  for (const p of players) {
    await p.socket.invokePublish(`user_${p.userId}_server`, { event: 1, userId: p.userId, roomType: 'party' });
    const join = await p.box.next((b) => b.event === 2, 20000, 'the room assignment');
    roomId = roomId || join.roomId;
    assert.equal(join.roomId, roomId, 'both players sit at one table');
  }
  for (const p of players) {
    const room = p.socket.subscribe(`room_${roomId}_client`);
    await room.listener('subscribe').once(20000);
    p.room = inbox(room);
    await p.socket.invokePublish(`room_${roomId}_server`, { event: 33, userId: p.userId, roomId });
  }
  for (const p of players) await p.room.next((b) => b.event === 16, 20000, 'the players info');
  const stake = (await players[0].box.next((b) => b.event === 42, 20000, 'the stake')).userRate;
  assert.ok(stake > 0);
  for (const p of players) {
    const now = (await post(server.port, '/userUpdates', { userId: p.userId })).body.gold;
    assert.equal(now, before.get(p.userId) - stake, 'the stake is taken while the game runs');
    p.socket.disconnect();
  }

  await server.stop('SIGKILL');
  server = await startServer({ data, args: FAST });
  for (const p of players) {
    const gold = (await post(server.port, '/userUpdates', { userId: p.userId })).body.gold;
    assert.equal(gold, before.get(p.userId), `user ${p.userId} has the stake back`);
  }
  // A second restart refunds nothing more.
  await server.stop('SIGTERM');
  server = await startServer({ data, args: FAST });
  await server.stop('SIGTERM');

  const b = books(data);
  for (const u of b.users) assert.equal(u.gold, b.ledger.get(u.id) || 0, `balance of user ${u.id} equals its ledger`);
  assert.deepEqual(b.refunds.map((r) => r.delta).sort(), [stake, stake]);
  assert.deepEqual(b.refunds.map((r) => r.user_id).sort(), players.map((p) => p.userId).sort());
  assert.equal(b.open, 0);
});

test('a game played to its end is settled and never refunded', { timeout: 120000 }, async (t) => {
  const data = tempDir('zob-stakes-');
  let server = await startServer({ data, args: ['--bot-delay-ms', '5', '--wait-for-players-ms', '50', '--turn-timeout-ms', '50'] });
  t.after(() => server.stop('SIGKILL'));
  const p = await seat(server.port, 'stake-played');
  await p.socket.invokePublish(`user_${p.userId}_server`, { event: 1, userId: p.userId, roomType: 'duel' });
  const { roomId } = await p.box.next((b) => b.event === 2, 20000, 'the room assignment');
  const room = p.socket.subscribe(`room_${roomId}_client`);
  await room.listener('subscribe').once(20000);
  p.room = inbox(room);
  await p.socket.invokePublish(`room_${roomId}_server`, { event: 33, userId: p.userId, roomId });
  // The player never moves: the turn timer plays for them until the game ends.
  await p.room.next((b) => b.event === 32, 90000, 'the game end');
  p.socket.disconnect();
  await server.stop('SIGKILL');
  server = await startServer({ data, args: FAST });
  await server.stop('SIGTERM');
  const b = books(data);
  assert.equal(b.refunds.length, 0);
  assert.equal(b.open, 0);
  for (const u of b.users) assert.equal(u.gold, b.ledger.get(u.id) || 0);
});

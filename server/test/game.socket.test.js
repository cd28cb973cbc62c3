'use strict';

// A human seat driven over a real socket against the real server process:
// find a room, play a game to its end, replay, and resume after a dropped connection.

const test = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const scc = require('socketcluster-client');

const SERVER = path.join(__dirname, '..', 'index.js');
const STARTUP_MS = 30000;

function startServer(extra = []) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'zob-game-'));
  const child = spawn(process.execPath, [SERVER, '--port', '0', '--data', data,
    '--bot-delay-ms', '5', '--turn-timeout-ms', '3000', '--wait-for-players-ms', '50', ...extra], { stdio: ['ignore', 'pipe', 'pipe'] });
  let err = '';
  child.stderr.on('data', (d) => { err += d; });
  const ready = new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => reject(new Error(`server did not start: ${err}`)), STARTUP_MS);
    child.stdout.on('data', (d) => {
      out += d;
      const m = /listening on http:\/\/127\.0\.0\.1:(\d+)/.exec(out);
      if (m) { clearTimeout(timer); resolve(Number(m[1])); }
    });
    child.once('exit', (code) => { clearTimeout(timer); reject(new Error(`server exited ${code}: ${err}`)); });
  });
  const stop = async () => {
    if (child.exitCode === null) {
      const gone = new Promise((r) => child.once('exit', r));
      child.kill('SIGTERM');
      await gone;
    }
    fs.rmSync(data, { recursive: true, force: true });
  };
  return { ready, stop, stderr: () => err };
}

async function post(port, p, body) {
  const res = await fetch(`http://127.0.0.1:${port}/api${p}`, {
    method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body),
  });
  return { status: res.status, body: await res.json() };
}

// The player's side of the channel: one socket, the user channel, and a log of
// every body received, with a way to wait for the next one that matches.
async function connect(port, jwt, userId) {
  const socket = scc.create({
    hostname: '127.0.0.1', port, path: '/socket/socketcluster/', protocolVersion: 1,
    query: { token: jwt }, autoReconnect: false, connectTimeout: 20000,
  });
  const got = [];
  let waiters = [];
  const push = (channel, body) => {
    const e = { channel, body, used: false };
    got.push(e);
    const w = waiters.find((x) => x.match(body, channel));
    if (w) {
      e.used = true;
      waiters = waiters.filter((x) => x !== w);
      w.resolve(e);
    }
  };
  const listen = (name) => {
    const ch = socket.subscribe(name);
    (async () => { for await (const body of ch) push(name, body); })();
    return ch;
  };
  const me = {
    socket, got, userId,
    next(match, ms = 20000) {
      const seen = got.find((e) => !e.used && match(e.body, e.channel));
      if (seen) { seen.used = true; return Promise.resolve(seen); }
      return new Promise((resolve, reject) => {
        const w = { match, resolve: (e) => { clearTimeout(timer); resolve(e); }, fail: (why) => { clearTimeout(timer); reject(why); } };
        const timer = setTimeout(() => {
          waiters = waiters.filter((x) => x !== w);
          reject(new Error(`timed out waiting; last: ${JSON.stringify(got.slice(-3).map((e) => e.body))}`));
        }, ms);
        waiters.push(w);
      });
    },
    user(body) { return socket.invokePublish(`user_${userId}_server`, { userId, ...body }); },
    async joinRoom(roomId) {
      const ch = listen(`room_${roomId}_client`);
      await ch.listener('subscribe').once(20000);
      return ch;
    },
    room(roomId, body) { return socket.invokePublish(`room_${roomId}_server`, { userId, roomId, ...body }); },
    close() {
      socket.disconnect();
      for (const w of waiters) w.fail(new Error('closed'));
      waiters = [];
    },
  };
  const userCh = listen(`user_${userId}_client`);
  await userCh.listener('subscribe').once(20000);
  return me;
}

// Answers every offer the way the client's autoplay does.
function autoplay(me, roomId) {
  let moves = 0;
  let stopped = false;
  (async () => {
    while (!stopped) {
      let offer;
      try {
        offer = (await me.next((b, ch) => ch === `user_${me.userId}_client` && b.event === 5, 60000)).body;
      } catch { return; }
      if (stopped) return;
      moves++;
      if (offer.cards.length > 0) await me.room(roomId, { event: 8, eventName: 'roomChannel.play', type: 1, card: offer.cards[0], wishSuit: null });
      else if (offer.action === 4) await me.room(roomId, { event: 8, eventName: 'roomChannel.play', type: 4, card: 'false', wishSuit: 0 });
      else await me.room(roomId, { event: 8, eventName: 'roomChannel.play', type: offer.action, card: 'false', wishSuit: null });
    }
  })();
  return { moves: () => moves, stop: () => { stopped = true; } };
}

async function login(port, uid) {
  const auth = await post(port, '/auth/pavendri', { uid, name: uid });
  assert.equal(auth.status, 200, JSON.stringify(auth.body));
  return auth.body;
}

test('a human plays a duel over the socket to its end, then replays', { timeout: 120000 }, async (t) => {
  const server = startServer();
  t.after(server.stop);
  const port = await server.ready;
  const { jwt, userId } = await login(port, 'e2e-duel');
  const me = await connect(port, jwt, userId);
  t.after(() => me.close());

  await me.user({ event: 0, eventName: 'userChannel.welcome', roomId: null, userId: 0 });
  assert.deepEqual((await me.next((b) => b.event === 14)).body, { event: 14, data: null });

  await me.user({ event: 1, eventName: 'userChannel.findRoom', roomType: 'duel' });
  const allow = (await me.next((b) => b.event === 21)).body;
  assert.equal(allow.allowPlay, true);
  assert.equal(allow.replay, false);
  const { roomId } = (await me.next((b) => b.event === 2)).body;
  await me.joinRoom(roomId);
  const bot = autoplay(me, roomId);
  await me.room(roomId, { event: 33, eventName: 'roomChannel.sayHello' });

  const end = (await me.next((b) => b.event === 32, 90000)).body;
  bot.stop();
  const onRoom = me.got.filter((e) => e.channel === `room_${roomId}_client`).map((e) => e.body.event);
  assert.equal(onRoom[0], 16, 'players info opens the game');
  assert.ok(onRoom.indexOf(10) > 0 && onRoom.indexOf(7) > onRoom.indexOf(10), 'deal, then the opening card');
  assert.ok(onRoom.lastIndexOf(6) < onRoom.lastIndexOf(32), 'the round ends before the game');
  assert.ok(me.got.some((e) => e.body.event === 42 && e.body.userRate === 100), 'the stake was announced');
  assert.ok(bot.moves() > 0, 'the human moved');
  const mine = end.data.find((d) => d.userId === userId);
  assert.ok(mine && mine.chipsInfo.xp > 0);

  const after = await post(port, '/userUpdates', { userId });
  assert.equal(after.status, 200);
  assert.equal(after.body.gold, 5000 - 100 + mine.chipsInfo.gold, 'stake taken, prize paid');
  assert.equal(after.body.wins + after.body.loses, 1);

  await me.user({ event: 31, eventName: 'userChannel.replay', roomType: 'duel', roomId });
  const again = (await me.next((b) => b.event === 21)).body;
  assert.equal(again.allowPlay, true);
  assert.equal(again.replay, true);
  const next = (await me.next((b) => b.event === 2)).body;
  assert.notEqual(next.roomId, roomId);
});

test('a dropped player is told the room and gets the whole game state back', { timeout: 120000 }, async (t) => {
  const server = startServer(['--turn-timeout-ms', '20000']);
  t.after(server.stop);
  const port = await server.ready;
  const { jwt, userId } = await login(port, 'e2e-back');
  const first = await connect(port, jwt, userId);
  await first.user({ event: 1, eventName: 'userChannel.findRoom', roomType: 'party' });
  const { roomId } = (await first.next((b) => b.event === 2)).body;
  await first.joinRoom(roomId);
  await first.room(roomId, { event: 33, eventName: 'roomChannel.sayHello' });
  const hand = (await first.next((b) => b.event === 4)).body.cards;
  assert.equal(hand.length, 5);
  first.close();

  const back = await connect(port, jwt, userId);
  t.after(() => back.close());
  await back.user({ event: 0, eventName: 'userChannel.welcome', roomId: null, userId: 0 });
  assert.deepEqual((await back.next((b) => b.event === 14)).body, { event: 14, data: { roomId, roomType: 'party' } });
  await back.joinRoom(roomId);
  await back.room(roomId, { event: 34, eventName: 'roomChannel.sayHelloReconnect' });
  const state = (await back.next((b) => b.event === 37)).body.data;
  assert.equal(state.usersInfo.length, 4);
  assert.deepEqual(state.users, state.usersInfo.map((u) => u.userId));
  const meInfo = state.usersInfo.find((u) => u.userId === userId);
  assert.equal(meInfo.cardsCount, state.userCards.length);
  assert.ok(state.userCards.length >= 1);
  assert.ok(state.cards.length >= 1, 'the pile is sent');
  assert.equal(state.totalRates, 4 * 250);
  if (state.nextUser.userId === userId) {
    const offer = (await back.next((b) => b.event === 5)).body;
    assert.equal(offer.myTurn, true);
  }

  // Leaving now forfeits; the seat is no longer ours to subscribe to.
  await back.user({ event: 27, eventName: 'userChannel.leaveUser', roomId });
  await assert.rejects(back.room(roomId, { event: 8, type: 2 }));
});

test('two friends meet by a code over the socket and play a duel to its end', { timeout: 120000 }, async (t) => {
  const server = startServer();
  t.after(server.stop);
  const port = await server.ready;
  const people = [];
  for (const uid of ['e2e-host', 'e2e-friend']) {
    const { jwt, userId } = await login(port, uid);
    const me = await connect(port, jwt, userId);
    t.after(() => me.close());
    people.push(me);
  }
  const [host, friend] = people;
  const friendRoom = (status) => (b) => b.event === 56 && b.status === status;

  await host.user({ event: 43, eventName: 'userChannel.createFriendRoom', roomType: 'friends' });
  const opened = (await host.next(friendRoom('open'))).body;
  assert.match(opened.roomCode, /^\d{6}$/);
  assert.ok(Math.abs(opened.expiresAt - (Date.now() + 600000)) < 30000, 'ten minutes from now');
  await friend.user({ event: 44, eventName: 'userChannel.joinFriendRoom', roomCode: opened.roomCode });
  assert.deepEqual((await friend.next(friendRoom('open'))).body.players.map((p) => p.userId), [host.userId, friend.userId]);
  assert.equal((await host.next(friendRoom('open'))).body.players.length, 2);

  await host.user({ event: 57, eventName: 'userChannel.startFriendRoom', roomType: 'friends', fillWithBots: false });
  const games = await Promise.all(people.map(async (me) => {
    await me.next(friendRoom('started'));
    assert.equal((await me.next((b) => b.event === 21)).body.allowPlay, true);
    const { roomId, roomType } = (await me.next((b) => b.event === 2)).body;
    assert.equal(roomType, 'friends');
    await me.joinRoom(roomId);
    const player = autoplay(me, roomId);
    await me.room(roomId, { event: 33, eventName: 'roomChannel.sayHello' });
    const end = (await me.next((b) => b.event === 32, 90000)).body;
    player.stop();
    return { roomId, end };
  }));
  assert.equal(games[0].roomId, games[1].roomId);
  const end = games[0].end;
  assert.deepEqual(end.data.map((d) => d.userId).sort(), [host.userId, friend.userId].sort(), 'no bot at the table');
  for (const me of people) {
    const mine = end.data.find((d) => d.userId === me.userId);
    const after = await post(port, '/userUpdates', { userId: me.userId });
    assert.equal(after.body.gold, 5000 - 100 + mine.chipsInfo.gold, 'stake taken at the start, prize paid');
  }
});

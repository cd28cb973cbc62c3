'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { seededRandom } = require('../src/game/hub');
const { hubSetup: setup, seatClient: client } = require('./game-fixtures');

const last = (list, event) => list.filter((b) => b.event === event).pop();

test('find-room answers: refusals by reason, then permission and a room', () => {
  const env = setup({ users: { 7: { gold: 50 }, 8: { gold: 5000, level: 1 }, 9: { gold: 5000, level: 4 } } });
  const cases = [
    { user: 7, roomType: 'duel', want: { allowPlay: false, message: 1 } },
    { user: 8, roomType: 'classic', want: { allowPlay: false, message: 0 }, why: 'level lock' },
    { user: 8, roomType: 'store', want: { allowPlay: false, message: 0 } },
    { user: 8, roomType: 'nope', want: { allowPlay: false, message: 0 } },
    { user: 8, roomType: '__proto__', want: { allowPlay: false, message: 0 } },
    { user: 9, roomType: 'classic', want: { allowPlay: true, message: 0, replay: false } },
  ];
  for (const c of cases) {
    env.hub.handleUserEvent(c.user, { event: 1, eventName: 'userChannel.findRoom', userId: c.user, roomType: c.roomType });
    const a = last(env.rec.on(`user_${c.user}_client`), 21);
    for (const [k, v] of Object.entries(c.want)) assert.equal(a[k], v, `${c.roomType} ${c.why || ''} ${k}`);
  }
  const join = last(env.rec.on('user_9_client'), 2);
  assert.equal(join.roomType, 'classic');
  assert.equal(env.hub.roomOf(9), join.roomId);
  assert.equal(env.hub.roomOf(8), null);

  const m = setup({ config: { maintenance: true } });
  m.hub.handleUserEvent(7, { event: 1, roomType: 'duel' });
  assert.equal(last(m.rec.on('user_7_client'), 21).message, -2);
  assert.equal(m.hub.roomOf(7), null);
});

test('malformed and unknown bodies are dropped without a crash', () => {
  const env = setup();
  const junk = [null, undefined, 42, 'text', [], [1, 2], {}, { event: '1' }, { event: 1, roomType: 5 }, { event: 1, roomType: { a: 1 } },
    { event: 999 }, { event: 8, type: 1, card: 'a' }, { event: 27, roomId: { x: 1 } },
    { event: 43, baseRoomType: '__proto__' }, { event: 43, baseRoomType: 'store' }, { event: 44, roomCode: { a: 1 } }, { event: 46 }, { event: 57 }];
  for (const body of junk) {
    env.hub.handleUserEvent(7, body);
    env.hub.handleRoomEvent(7, 'nope', body);
  }
  env.hub.handleUserEvent('7', { event: 0 });
  assert.deepEqual(env.errors, []);
  assert.ok(env.rec.events.every((e) => e.channel === 'user_7_client'));
  assert.ok(env.rec.events.every((e) => (e.body.event === 21 && e.body.allowPlay === false)
    || (e.body.event === 56 && e.body.status === 'refused')));

  // A room event for a room the sender is not seated in changes nothing.
  const me = client(env, 7, { play: false });
  me.send({ event: 1, roomType: 'duel' });
  env.timers.advance(10);
  env.hub.handleRoomEvent(8, me.room, { event: 33, userId: 8 });
  env.hub.handleRoomEvent(7, 'other', { event: 33, userId: 7 });
  for (const body of junk) env.hub.handleRoomEvent(7, me.room, body);
  env.timers.advance(10000 + 5000);
  env.hub.handleRoomEvent(7, me.room, { event: 8, type: 1, card: 'zz' });
  env.hub.handleRoomEvent(7, me.room, { event: 8, type: '1', card: ['a'] });
  assert.deepEqual(env.errors, []);
});

test('a human plays a duel against a bot to the end, is paid, and replays', () => {
  const env = setup();
  const me = client(env, 7);
  me.send({ event: 1, roomType: 'duel' });
  const allow = last(me.user(), 21);
  assert.deepEqual(allow, { event: 21, allowPlay: true, roomType: 'duel', message: 0, replay: false });
  const roomId = last(me.user(), 2).roomId;
  env.timers.run({ stop: () => env.rec.on(`room_${roomId}_client`).some((b) => b.event === 32) });

  const room = env.rec.on(`room_${roomId}_client`);
  const order = room.map((b) => b.event);
  assert.equal(order[0], 16);
  assert.equal(order[order.length - 1], 32);
  assert.deepEqual(me.user().slice(0, 5).map((b) => b.event), [21, 2, 42, 4, 17], 'stake, then the hand and its value');
  assert.equal(room[0].data.usersInfo.length, 2);
  assert.equal(room[0].data.usersInfo.filter((u) => u.isBot).length, 1, 'the empty seat got a bot');
  assert.ok(me.moves > 0 && me.handOk, 'the client-side hand followed the server');

  // Before every turn of the human that was announced, an offer reached them.
  const all = env.rec.events;
  for (let i = 0; i < all.length; i++) {
    const b = all[i].body;
    if (b.event !== 7 || b.nextUser !== 7 || all[i].channel !== `room_${roomId}_client`) continue;
    const rest = all.slice(i + 1);
    const nextMove = rest.findIndex((e) => e.body.event === 7 || e.body.event === 6);
    if (rest[nextMove] && rest[nextMove].body.event === 6) continue;
    assert.ok(rest.slice(0, nextMove).some((e) => e.channel === 'user_7_client' && e.body.event === 5), `offer before turn at ${i}`);
  }

  const end = last(room, 32);
  const mine = end.data.find((d) => d.userId === 7);
  const gold = env.accounts.get(7).gold;
  assert.equal(gold, 1000 - 100 + mine.chipsInfo.gold);
  assert.equal(mine.chipsInfo.gold, mine.winner ? 180 : 0);
  assert.equal(env.accounts.results.length, 1);
  assert.equal(env.accounts.results[0].roomType, 'duel');
  assert.equal(env.accounts.results[0].won, mine.winner);
  assert.equal(env.hub.roomOf(7), null, 'the finished room is closed');

  me.send({ event: 31, eventName: 'userChannel.replay', roomType: 'duel', roomId });
  const again = last(me.user(), 21);
  assert.equal(again.allowPlay, true);
  assert.equal(again.replay, true);
  const newRoom = last(me.user(), 2).roomId;
  assert.notEqual(newRoom, roomId);
  assert.equal(env.hub.roomOf(7), newRoom);
});

test('humans asking for the same type share a table that starts after both hellos', () => {
  const env = setup();
  const a = client(env, 7, { play: false });
  const b = client(env, 8, { play: false });
  a.send({ event: 1, roomType: 'duel' });
  env.timers.advance(1);
  b.send({ event: 1, roomType: 'duel' });
  assert.equal(a.room, b.room);
  const room = () => env.rec.on(`room_${a.room}_client`);
  assert.equal(room().length, 0, 'no game before the hellos');
  env.timers.advance(10);
  const info = room()[0];
  assert.equal(info.event, 16);
  assert.deepEqual(info.data.users, [7, 8]);
  assert.ok(info.data.usersInfo.every((u) => !u.isBot));
  // A third player gets a new table.
  const c = setup();
  c.hub.handleUserEvent(7, { event: 1, roomType: 'duel' });
  c.hub.handleUserEvent(8, { event: 1, roomType: 'party' });
  assert.notEqual(c.hub.roomOf(7), c.hub.roomOf(8));
});

test('a player who lets the timer run out takes and passes, a penalty is taken', () => {
  const env = setup({ game: { seed: 3 } });
  const me = client(env, 7, { play: false });
  me.send({ event: 1, roomType: 'party' });
  const roomId = me.room;
  const room = () => env.rec.on(`room_${roomId}_client`);
  env.timers.run({ stop: () => me.user().some((b) => b.event === 5) });
  const offer = last(me.user(), 5);
  const t0 = env.timers.now();
  const before = room().length;
  env.timers.run({ until: t0 + 20000 - 1 });
  assert.equal(room().length, before, 'nothing happens while the timer runs');
  const timedOut = () => env.lines.filter((l) => l.includes('timed out'));
  assert.deepEqual(timedOut(), []);
  env.timers.run({ until: t0 + 20000 });
  assert.deepEqual(timedOut(), [`table ${roomId}: turn of user 7 timed out (1 missed)`]);
  const moves = room().slice(before).filter((b) => b.event === 7 && b.userId === 7);
  if (offer.collectedCardsCount > 0) {
    assert.deepEqual(moves.map((m) => m.type), [2]);
  } else {
    assert.deepEqual(moves.map((m) => m.type), [2, 3]);
    assert.notEqual(moves[1].nextUser, 7);
  }
  assert.ok(moves.every((m) => m.isBot === false));
});

test('a dropped player keeps the seat, is played for, and resumes with the whole state', () => {
  const env = setup({ game: { seed: 5 } });
  const me = client(env, 7, { play: false });
  env.hub.userConnected(7);
  me.send({ event: 1, roomType: 'party' });
  const roomId = me.room;
  env.timers.run({ stop: () => me.user().some((b) => b.event === 5) });
  env.hub.userDisconnected(7);
  assert.equal(env.hub.roomOf(7), roomId, 'the seat is kept');
  const before = env.rec.on(`room_${roomId}_client`).length;
  env.timers.advance(20000 + 3000);
  const mine = env.rec.on(`room_${roomId}_client`).slice(before).filter((b) => b.event === 7 && b.userId === 7);
  assert.ok(mine.length >= 1 && mine.every((m) => m.isBot), 'the absent seat was played by a bot');

  env.hub.userConnected(7);
  me.send({ event: 0, eventName: 'userChannel.welcome', roomId: null, userId: 0 });
  assert.deepEqual(last(me.user(), 14), { event: 14, data: { roomId, roomType: 'party' } });
  assert.equal(env.lines.at(-1), `user 7: welcome back to table ${roomId}`);
  // Play on until it is our turn again, then come back.
  env.timers.run({ stop: () => env.hub.tableOf(7).round.current === 0 && env.rec.on(`user_7_client`).at(-1).event === 5 });
  const n = me.user().length;
  me.room_({ event: 34, eventName: 'roomChannel.sayHelloReconnect' });
  const got = me.user().slice(n);
  assert.deepEqual(got.map((b) => b.event), [37, 42, 17, 5]);
  const state = got[0].data;
  const table = env.hub.tableOf(7);
  assert.deepEqual(state.userCards, table.round.hands[0]);
  assert.deepEqual(state.cards, table.round.pile);
  assert.equal(state.deckCardsCount, table.round.deck.length);
  assert.deepEqual(state.usersInfo.map((u) => u.cardsCount), table.round.hands.map((h) => h.length));
  assert.equal(state.nextUser.userId, 7);
  assert.ok(state.nextUser.timeout > 0 && state.nextUser.timeout <= 20000);
  assert.equal(state.validCards.myTurn, true);
  assert.equal(state.totalRates, 800);
  assert.equal(state.nextDirection, table.round.direction);
  assert.equal(state.wishSuit, table.round.wish);
  assert.equal(got[1].userRate, 0, 'the stake is not taken off the shown balance twice');
  assert.ok(env.lines.includes(`table ${roomId}: user 7 is back at seat 0 holding ${state.userCards.join(',')}`));
});

test('leaving: a waiting player leaves the queue, a seated one forfeits to a bot', () => {
  const env = setup();
  env.hub.handleUserEvent(7, { event: 1, roomType: 'party' });
  const waitingRoom = env.hub.roomOf(7);
  env.hub.handleUserEvent(7, { event: 27, roomId: null });
  assert.equal(env.hub.roomOf(7), null);
  env.timers.run();
  assert.equal(env.rec.on(`room_${waitingRoom}_client`).length, 0, 'an empty queue never starts');
  assert.equal(env.accounts.get(7).gold, 1000, 'nothing was staked');

  const a = client(env, 7);
  const b = client(env, 8, { play: false });
  a.send({ event: 1, roomType: 'party' });
  b.send({ event: 1, roomType: 'party' });
  const roomId = a.room;
  assert.equal(b.room, roomId);
  env.timers.run({ stop: () => env.rec.on(`room_${roomId}_client`).some((x) => x.event === 7) });
  b.send({ event: 27, roomId: 'some-other-room' });
  assert.equal(env.hub.roomOf(8), roomId, 'a leave for another room is stale');
  b.send({ event: 27, roomId });
  assert.equal(env.hub.roomOf(8), null);
  assert.ok(env.lines.includes(`table ${roomId}: user 8 left the running game; a bot plays the seat`));
  assert.deepEqual(env.accounts.results.map((r) => [r.userId, r.out, r.won]), [[8, true, false]]);
  assert.equal(env.accounts.get(8).gold, 800, 'the stake stays in the pot');
  env.timers.run({ stop: () => env.rec.on(`room_${roomId}_client`).some((x) => x.event === 32) });
  const moves = env.rec.on(`room_${roomId}_client`).filter((x) => x.event === 7 && x.userId === 8);
  assert.ok(moves.length > 0 && moves.every((m) => m.isBot), 'a bot plays the seat out');
  env.hub.handleRoomEvent(8, roomId, { event: 8, type: 2 });
  assert.equal(env.accounts.results.filter((r) => r.userId === 8).length, 1, 'the leaver is not recorded twice');
  assert.ok(env.accounts.results.some((r) => r.userId === 7));
});

test('a welcome while queued shows the lobby and frees the place', () => {
  const env = setup();
  env.hub.handleUserEvent(7, { event: 1, roomType: 'duel' });
  env.hub.handleUserEvent(7, { event: 0 });
  assert.deepEqual(last(env.rec.on('user_7_client'), 14), { event: 14, data: null });
  assert.equal(env.hub.roomOf(7), null);
  env.hub.handleUserEvent(8, { event: 0 });
  assert.deepEqual(last(env.rec.on('user_8_client'), 14), { event: 14, data: null });
});

test('a seated player who never greets the room loses the place; the others still play', () => {
  const env = setup({ game: { helloTimeoutMs: 15000 } });
  const a = client(env, 7, { play: false });
  a.send({ event: 1, roomType: 'duel' });
  env.hub.handleUserEvent(8, { event: 1, roomType: 'duel' }); // never says hello
  const roomId = a.room;
  assert.equal(env.hub.roomOf(8), roomId);
  env.timers.advance(14000);
  assert.equal(env.rec.on(`room_${roomId}_client`).length, 0, 'the table waits for the hello');
  env.timers.advance(1000);
  assert.equal(env.hub.roomOf(8), null);
  const info = env.rec.on(`room_${roomId}_client`)[0];
  assert.equal(info.event, 16);
  assert.deepEqual(info.data.usersInfo.map((u) => u.isBot), [false, true]);
  assert.equal(env.accounts.get(8).gold, 1000, 'the silent player staked nothing');
  assert.equal(env.accounts.get(7).gold, 900);
});

test('a seat whose stake cannot be taken at the start wins nothing and is played by a bot', () => {
  const env = setup();
  const a = client(env, 7, { play: false });
  const b = client(env, 8, { play: false });
  a.send({ event: 1, roomType: 'party' });
  b.send({ event: 1, roomType: 'party' });
  env.accounts.changeGold(8, -950); // spent elsewhere between the permission and the start
  env.timers.run({ stop: () => env.rec.on(`room_${a.room}_client`).length > 0 });
  assert.equal(env.hub.roomOf(8), null);
  assert.equal(last(env.rec.on('user_8_client'), 42), undefined);
  assert.equal(last(env.rec.on('user_7_client'), 42).totalRates, 600);
  assert.equal(env.accounts.get(8).gold, 50);
});

test('erratic players (bad moves, time-outs, drops, leaves) never break a table or the books', () => {
  for (let seed = 1; seed <= 80; seed++) {
    const r = seededRandom(seed * 7919);
    const env = setup({ users: { 1: { gold: 100000 }, 2: { gold: 100000 }, 3: { gold: 100000 } }, game: { seed } });
    const rooms = {};
    const realPublish = env.rec.publish;
    const room = (uid, body) => env.hub.handleRoomEvent(uid, rooms[uid], body);
    env.rec.publish = (channel, body) => {
      realPublish(channel, body);
      const m = /^user_(\d+)_client$/.exec(channel);
      if (!m) return;
      const uid = Number(m[1]);
      if (body.event === 2) {
        rooms[uid] = body.roomId;
        env.timers.setTimeout(() => room(uid, { event: 33 }), r() * 3000);
      }
      if (body.event !== 5) return;
      const o = body;
      env.timers.setTimeout(() => {
        const x = r();
        if (x < 0.03) env.hub.handleUserEvent(uid, { event: 27, roomId: rooms[uid] });
        else if (x < 0.06) {
          env.hub.userDisconnected(uid);
          env.timers.setTimeout(() => {
            env.hub.userConnected(uid);
            env.hub.handleUserEvent(uid, { event: 0 });
            room(uid, { event: 34 });
          }, r() * 60000);
        } else if (x < 0.1) room(uid, { event: 8, type: Math.floor(r() * 6), card: 'abcJ'[Math.floor(r() * 4)], wishSuit: Math.floor(r() * 5) });
        else if (x < 0.15) { /* lets the timer run out */ } else if (o.cards.length) room(uid, { event: 8, type: 1, card: o.cards[Math.floor(r() * o.cards.length)] });
        else if (o.action === 4) room(uid, { event: 8, type: 4, wishSuit: Math.floor(r() * 4) });
        else room(uid, { event: 8, type: o.action });
      }, r() * 25000);
    };
    const type = ['duel', 'party', 'party'][seed % 3];
    for (const uid of [1, 2, 3]) {
      env.hub.userConnected(uid);
      env.timers.setTimeout(() => env.hub.handleUserEvent(uid, { event: 1, roomType: type }), r() * 12000);
    }
    env.timers.run({ limit: 2e6 });
    assert.deepEqual(env.errors, [], `seed ${seed}`);
    assert.equal(env.hub.tables().length, 0, `seed ${seed}: every table finished`);
    for (const uid of [1, 2, 3]) {
      const booked = env.accounts.results.filter((x) => x.userId === uid).reduce((a, x) => a + x.goldDelta, 0);
      assert.equal(env.accounts.get(uid).gold - 100000, booked, `seed ${seed}: user ${uid}'s balance matches the results`);
      assert.equal(env.hub.roomOf(uid), null);
    }
  }
});

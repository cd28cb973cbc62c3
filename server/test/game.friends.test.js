'use strict';

// Friend rooms on the hub with a virtual clock: codes, the members' list and its answers,
// refusals, the wrong-code slow-down, and the start into an ordinary table.

const test = require('node:test');
const assert = require('node:assert/strict');
const { hubSetup, seatClient } = require('./game-fixtures');

const TTL = 600000;
const GOLD = 1000;

function env(opts = {}) {
  const users = {};
  for (const id of [1, 2, 3, 4, 5, 6]) users[id] = { gold: GOLD };
  const e = hubSetup({ ...opts, users: { ...users, ...(opts.users || {}) } });
  e.send = (uid, body) => e.hub.handleUserEvent(uid, { userId: uid, ...body });
  e.friends = (uid) => e.rec.on(`user_${uid}_client`).filter((b) => b.event === 56);
  e.lastFriends = (uid) => e.friends(uid).at(-1);
  e.gold = (uid) => e.accounts.get(uid).gold;
  return e;
}

const create = (e, uid, extra = {}) => { e.send(uid, { event: 43, roomType: 'friends', ...extra }); return e.lastFriends(uid).roomCode; };
const join = (e, uid, roomCode) => e.send(uid, { event: 44, roomCode });
const names = (body) => body.players.map((p) => p.userId);

test('codes are six digits, unique among open rooms, and retired for one TTL after closing', () => {
  const wanted = [42, 42, 7, 42, 9, 42];
  const e = env({ codeSource: () => wanted.shift() });
  assert.equal(create(e, 1), '000042');
  assert.equal(create(e, 2), '000007', 'a code in use is drawn again');
  e.send(1, { event: 46, roomType: 'friends' });
  assert.equal(create(e, 3), '000009', 'a code closed within the TTL is not handed out');
  e.timers.advance(TTL);
  assert.equal(create(e, 1), '000042', 'after a TTL the code is free again');

  const real = env();
  const codes = [1, 2, 3, 4, 5, 6].map((uid) => create(real, uid));
  assert.ok(codes.every((c) => /^\d{6}$/.test(c)), codes.join());
  assert.equal(new Set(codes).size, codes.length);
});

test('members come and go: every member hears the list, the host closes it, the TTL ends it, no gold moves', () => {
  const e = env();
  const code = create(e, 1);
  const open = e.lastFriends(1);
  assert.deepEqual({ ...open, players: undefined }, {
    event: 56, status: 'open', roomCode: code, baseRoomType: 'duel', seats: 2, bet: 100, hostId: 1, isHost: true,
    players: undefined, expiresAt: TTL,
  });
  assert.deepEqual(open.players, [{ userId: 1, name: 'user1', avatar: '' }]);

  join(e, 2, ` ${code} `);
  assert.deepEqual([e.lastFriends(2).status, e.lastFriends(2).isHost, names(e.lastFriends(2))], ['open', false, [1, 2]]);
  assert.deepEqual(names(e.lastFriends(1)), [1, 2]);
  e.send(2, { event: 45, roomType: 'friends' });
  assert.equal(e.lastFriends(2).roomCode, code);
  e.send(3, { event: 45, roomType: 'friends' });
  assert.deepEqual(e.lastFriends(3), { event: 56, status: 'none' });

  e.send(2, { event: 46, roomType: 'friends' });
  assert.deepEqual([e.lastFriends(2).status, e.lastFriends(2).roomCode], ['left', code]);
  assert.deepEqual([e.lastFriends(1).status, names(e.lastFriends(1))], ['open', [1]]);

  // Joining elsewhere, creating anew and finding a room each leave the old room first.
  join(e, 2, code);
  const other = create(e, 3, { baseRoomType: 'party' });
  join(e, 2, other);
  assert.deepEqual(names(e.lastFriends(1)), [1], 'the first room heard that 2 went');
  assert.deepEqual(names(e.lastFriends(3)), [3, 2]);
  e.send(2, { event: 1, roomType: 'classic' });
  assert.equal(e.hub.friendRoomOf(2), other, 'a refused find-room keeps the room');
  e.send(2, { event: 1, roomType: 'duel' });
  assert.deepEqual(names(e.lastFriends(3)), [3]);
  assert.equal(e.hub.friendRoomOf(2), null);
  e.send(2, { event: 27, roomId: null });

  join(e, 4, code);
  e.send(1, { event: 46, roomType: 'friends' });
  assert.equal(e.lastFriends(1).status, 'left');
  assert.deepEqual([e.lastFriends(4).status, e.lastFriends(4).reason], ['closed', 'hostLeft']);
  assert.equal(e.hub.friendRoomOf(4), null);
  join(e, 5, code);
  assert.equal(e.lastFriends(5).reason, 'expired', 'a closed room\'s code says so');

  const late = create(e, 5);
  join(e, 6, late);
  e.timers.advance(TTL - 1);
  assert.equal(e.lastFriends(6).status, 'open');
  e.timers.advance(1);
  for (const uid of [5, 6]) assert.deepEqual([e.lastFriends(uid).status, e.lastFriends(uid).reason], ['closed', 'expired']);
  join(e, 1, late);
  assert.equal(e.lastFriends(1).reason, 'expired');

  for (const uid of [1, 2, 3, 4, 5, 6]) assert.equal(e.gold(uid), GOLD, `user ${uid} paid nothing`);
  assert.deepEqual(e.errors, []);
});

test('refusals name their reason and the request refused', () => {
  const e = env({ users: { 3: { gold: 150 }, 4: { level: 3 } } });
  let duel;
  let party;
  let classic;
  const unused = () => ['000000', '000001', '000002', '000003'].find((c) => ![duel, party, classic].includes(c));
  const steps = [
    [1, () => ({ event: 43, baseRoomType: 'nope' }), 43, 'unknownRoomType'],
    [1, () => ({ event: 43, baseRoomType: 'store' }), 43, 'unknownRoomType'],
    [1, () => ({ event: 43, baseRoomType: '__proto__' }), 43, 'unknownRoomType'],
    [1, () => ({ event: 43, baseRoomType: 'classic' }), 43, 'levelTooLow'],
    [3, () => ({ event: 43, baseRoomType: 'party' }), 43, 'notEnoughGold'],
    [1, () => ({ event: 46 }), 46, 'notInRoom'],
    [1, () => ({ event: 57 }), 57, 'notInRoom'],
    [1, () => { duel = create(e, 1); return { event: 57 }; }, 57, 'notEnoughPlayers'],
    [2, () => { join(e, 2, duel); return { event: 57 }; }, 57, 'notHost'],
    [5, () => ({ event: 44, roomCode: duel }), 44, 'full'],
    [5, () => { classic = create(e, 4, { baseRoomType: 'classic' }); return { event: 44, roomCode: classic }; }, 44, 'levelTooLow'],
    [3, () => { party = create(e, 6, { baseRoomType: 'party' }); return { event: 44, roomCode: party }; }, 44, 'notEnoughGold'],
    [6, () => { join(e, 5, party); join(e, 4, party); return { event: 57 }; }, 57, 'notEnoughPlayers'],
    [1, () => ({ event: 44, roomCode: unused() }), 44, 'wrongCode'],
    [1, () => ({ event: 44, roomCode: '12345' }), 44, 'wrongCode'],
  ];
  for (const [uid, make, request, reason] of steps) {
    e.send(uid, make());
    const got = e.lastFriends(uid);
    assert.deepEqual([got.status, got.request, got.reason, got.roomCode], ['refused', request, reason, undefined], `${reason} for ${request}`);
  }

  // A player seated in a running game may neither create nor join.
  const seated = seatClient(e, 2, { play: false });
  seated.send({ event: 1, roomType: 'duel' });
  e.timers.run({ stop: () => e.hub.tableOf(2) && e.hub.tableOf(2).status === 'playing' });
  for (const body of [{ event: 43 }, { event: 44, roomCode: party }]) {
    e.send(2, body);
    assert.equal(e.lastFriends(2).reason, 'alreadyPlaying');
  }

  const m = env({ config: { maintenance: true } });
  for (const body of [{ event: 43 }, { event: 44, roomCode: '123456' }]) {
    m.send(1, body);
    assert.equal(m.lastFriends(1).reason, 'maintenance');
  }
});

test('wrong codes are slowed down: three free, then a doubling back-off up to a minute; a good join resets it', () => {
  const e = env();
  const code = create(e, 1, { baseRoomType: 'party' });
  const wrong = code === '111111' ? '222222' : '111111';
  const reasons = () => e.friends(5).map((b) => (b.reason === 'tooManyTries' ? `wait ${b.retryAfterMs}` : b.reason || b.status));
  for (let i = 0; i < 3; i++) join(e, 5, wrong);
  join(e, 5, code);
  assert.deepEqual(reasons(), ['wrongCode', 'wrongCode', 'wrongCode', 'wait 2000'], 'a good code is not even looked up');
  e.timers.advance(1999);
  join(e, 5, code);
  assert.equal(reasons().at(-1), 'wait 1');
  const waits = [];
  for (let i = 0; i < 7; i++) {
    e.timers.advance(e.friends(5).at(-1).retryAfterMs);
    join(e, 5, wrong);
    join(e, 5, wrong);
    waits.push(e.friends(5).at(-1).retryAfterMs);
  }
  assert.deepEqual(waits, [4000, 8000, 16000, 32000, 60000, 60000, 60000]);
  e.timers.advance(60000);
  join(e, 5, code);
  assert.equal(e.lastFriends(5).status, 'open');
  e.send(5, { event: 46 });
  for (let i = 0; i < 3; i++) join(e, 5, wrong);
  join(e, 5, wrong);
  assert.deepEqual(reasons().slice(-4), ['wrongCode', 'wrongCode', 'wrongCode', 'wait 2000']);
  join(e, 6, code);
  assert.equal(e.lastFriends(6).status, 'open', 'another player is not slowed down');
});

// Each human plays with the test client; returns the table's room events once the game ended.
function playToEnd(e, clients) {
  const roomId = clients[0].room;
  e.timers.run({ stop: () => e.rec.on(`room_${roomId}_client`).some((b) => b.event === 32) });
  return e.rec.on(`room_${roomId}_client`);
}

test('the host starts: two or four humans, bots on request, stakes taken at the start and settled at the end', () => {
  const cases = [
    { base: 'duel', humans: [1, 2], bots: false, seats: 2, botSeats: 0, bet: 100, rounds: 1 },
    { base: 'party', humans: [1, 2, 3, 4], bots: false, seats: 4, botSeats: 0, bet: 200 },
    { base: 'party', humans: [1, 2], bots: true, seats: 4, botSeats: 2, bet: 200 },
    { base: 'party', humans: [1, 2, 3], bots: true, seats: 4, botSeats: 1, bet: 200 },
    { base: 'party', humans: [1, 2], bots: false, seats: 2, botSeats: 0, bet: 200 },
  ];
  for (const c of cases) {
    const what = `${c.base} with ${c.humans.length} and bots ${c.bots}`;
    const e = env({ game: { targetScore: 30 } });
    const clients = c.humans.map((uid) => seatClient(e, uid));
    const code = create(e, 1, { baseRoomType: c.base });
    for (const uid of c.humans.slice(1)) join(e, uid, code);
    for (const uid of c.humans) assert.equal(e.gold(uid), GOLD, `${what}: nothing staked before the start`);
    e.send(1, { event: 57, roomType: 'friends', fillWithBots: c.bots });
    for (const cl of clients) {
      const got = cl.user();
      const i = got.findIndex((b) => b.event === 56 && b.status === 'started');
      assert.ok(i >= 0, `${what}: started`);
      assert.equal(got[i].seats, c.seats);
      assert.deepEqual(got[i + 1], { event: 21, allowPlay: true, roomType: 'friends', message: 0, replay: false });
      assert.deepEqual({ ...got[i + 2], roomId: undefined }, { event: 2, roomType: 'friends', seats: c.seats, roomId: undefined });
      assert.equal(cl.room, clients[0].room, `${what}: one table`);
    }
    assert.equal(e.hub.friendRoomOf(1), null);
    const room = playToEnd(e, clients);
    const info = room.find((b) => b.event === 16);
    assert.equal(info.roomType, 'friends');
    assert.deepEqual(info.data.usersInfo.map((u) => u.isBot), [...c.humans.map(() => false), ...Array(c.botSeats).fill(true)], what);
    if (c.rounds) assert.equal(room.filter((b) => b.event === 6).length, c.rounds, `${what}: the base room's rounds`);
    const end = room.find((b) => b.event === 32);
    const prize = c.seats * c.bet - Math.floor((c.seats * c.bet * 10) / 100);
    for (const uid of c.humans) {
      const mine = end.data.find((d) => d.userId === uid);
      assert.equal(e.gold(uid), GOLD - c.bet + (mine.winner ? prize : 0), `${what}: user ${uid}'s gold`);
    }
    assert.equal(e.accounts.results.length, c.humans.length);
    assert.deepEqual(e.errors, []);
  }
});

test('at the start a member who can no longer pay is dropped; the rest start if they still may', () => {
  const e = env();
  const code = create(e, 1);
  join(e, 2, code);
  e.accounts.changeGold(2, -950);
  e.send(1, { event: 57 });
  assert.deepEqual([e.lastFriends(2).status, e.lastFriends(2).reason, e.lastFriends(2).request], ['refused', 'notEnoughGold', 57]);
  const host = e.friends(1).slice(-2);
  assert.deepEqual([host[0].status, names(host[0]), host[1].reason], ['open', [1], 'notEnoughPlayers']);

  const party = create(e, 3, { baseRoomType: 'party' });
  for (const uid of [4, 5]) join(e, uid, party);
  e.accounts.changeGold(5, -900);
  const clients = [3, 4].map((uid) => seatClient(e, uid));
  e.send(3, { event: 57, fillWithBots: true });
  assert.equal(e.lastFriends(5).reason, 'notEnoughGold');
  assert.equal(e.lastFriends(3).status, 'started');
  const info = playToEnd(e, clients).find((b) => b.event === 16);
  assert.deepEqual(info.data.usersInfo.map((u) => u.isBot), [false, false, true, true]);
  assert.equal(e.gold(5), 100, 'the dropped member paid nothing');
});

test('a member who reconnects before the start keeps the seat; a started friends table resumes through the welcome', () => {
  const e = env();
  const code = create(e, 1);
  join(e, 2, code);
  for (const uid of [1, 2]) e.hub.userConnected(uid);
  e.hub.userDisconnected(2);
  e.hub.userConnected(2);
  e.send(2, { event: 0, roomId: null, userId: 0 });
  assert.deepEqual(e.rec.on('user_2_client').filter((b) => b.event === 14).at(-1), { event: 14, data: null });
  e.send(2, { event: 45 });
  assert.deepEqual(names(e.lastFriends(2)), [1, 2]);

  const a = seatClient(e, 1);
  const b = seatClient(e, 2, { play: false });
  e.send(1, { event: 57 });
  const roomId = a.room;
  e.timers.run({ stop: () => b.user().at(-1).event === 5 });
  e.hub.userDisconnected(2);
  e.hub.userConnected(2);
  e.send(2, { event: 0, roomId: null, userId: 0 });
  assert.deepEqual(b.user().at(-1), { event: 14, data: { roomId, roomType: 'friends', seats: 2 } });
  const n = b.user().length;
  b.room_({ event: 34 });
  const state = b.user().slice(n);
  assert.deepEqual(state.map((x) => x.event), [37, 42, 17, 5]);
  assert.deepEqual(state[0].data.userCards, e.hub.tableOf(2).round.hands[1]);
  assert.equal(state[0].data.totalRates, 200);
});

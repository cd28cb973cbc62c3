'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const C = require('../src/game/cards');
const R = require('../src/game/rules');
const { Table } = require('../src/game/table');
const { gameSettings } = require('../src/game/settings');
const { seededRandom } = require('../src/game/hub');
const { VirtualTimers, memoryAccounts, ROOMS, recorder } = require('./game-fixtures');

// Runs a whole game between four bots and returns what was published, with the
// true position before every move (taken by watching the rules being applied).
function botGame(seed, roomType = 'party') {
  const timers = new VirtualTimers();
  const rec = recorder();
  const before = [];
  const realApply = R.apply;
  R.apply = (state, move, random) => {
    before.push(JSON.parse(JSON.stringify(state)));
    return realApply(state, move, random);
  };
  let finished = false;
  let n = 0;
  try {
    const ctx = {
      publish: rec.publish, accounts: memoryAccounts(ROOMS), log: { verbose() {}, info() {}, warn() {}, error: (m) => { throw new Error(m); } },
      random: seededRandom(seed), timers, now: () => timers.now(),
      settings: gameSettings({ game: { botDelayMs: 1000, turnTimeoutMs: 20000 } }),
      nextBotId: () => 100 + n++, onStarted() {}, onSeatReleased() {}, onFinished() { finished = true; },
    };
    const table = new Table({ id: 'T1', roomType, room: ROOMS[roomType], ctx, botsOnly: true });
    for (let i = 0; i < table.capacity; i++) table.addBot();
    table.start();
    timers.run();
  } finally {
    R.apply = realApply;
  }
  return { events: rec.events, before, finished };
}

// An independent referee: checks every announcement against the position the
// rules held just before it, and the order of the events around it.
function referee({ events, before }) {
  const bodies = events.map((e) => e.body);
  const ids = bodies[0].data.users;
  const seatOf = (id) => ids.indexOf(id);
  let k = 0; // index into `before`
  let expectNext = null;
  let rounds = 0;
  let i = 0;
  const want = (cond, msg) => assert.ok(cond, `${msg} (event ${i}: ${JSON.stringify(bodies[i])})`);

  want(bodies[0].event === 16 && ids.length >= 2, 'players info comes first');
  const n = ids.length;
  for (i = 1; i < bodies.length; i++) {
    const b = bodies[i];
    if (b.event === 10 && b.publicInfo.users.length === n) {
      rounds++;
      want(b.publicInfo.users.every((u) => u.newCardCount === 5), 'a round deals five each');
      i++;
      want(bodies[i].event === 7 && bodies[i].userId === null, 'the opening card follows the deal');
      expectNext = bodies[i].nextUser;
      continue;
    }
    if (b.event === 7) {
      const pre = before[k++];
      want(pre !== undefined, 'every announcement is a move the rules applied');
      const seat = seatOf(b.userId);
      want(b.userId === expectNext, 'the player who moves is the one announced');
      want(pre.current === seat, 'the mover was on turn');
      const top = pre.pile[pre.pile.length - 1];
      const hand = pre.hands[seat];
      if (b.type === 1) {
        want(hand.includes(b.card), 'the card was in the hand');
        want(!pre.awaitingWish, 'no card while a suit is to be wished');
        if (pre.penalty) {
          want(pre.penalty.passRank !== null && C.valueOf(b.card) === pre.penalty.passRank, 'a penalty is only answered with its rank');
        } else if (C.valueOf(b.card) !== C.RANK.JACK) {
          const suit = pre.wish !== null ? pre.wish : C.suitOf(top);
          want(C.suitOf(b.card) === suit || (pre.wish === null && C.valueOf(b.card) === C.valueOf(top)), 'the card fits the pile');
        } else {
          want(!pre.penalty, 'no jack on a penalty');
        }
        want(b.sayZob === (hand.length === 2), 'ZOB is said with one card left');
        const v = C.valueOf(b.card);
        const step = (s, d, kk) => (((s + kk * d) % n) + n) % n;
        const dir = v === C.RANK.TEN && hand.length > 1 ? -pre.direction : pre.direction;
        want(b.nextDirection === dir, 'only a ten turns the direction');
        if (hand.length > 1) {
          let next = step(seat, dir, 1);
          if (v === C.RANK.EIGHT || v === C.RANK.JACK) next = seat;
          if (v === C.RANK.ACE) { next = step(seat, dir, 2); want(b.affectedUser === ids[step(seat, dir, 1)] && b.sayAce, 'an ace skips the next'); }
          want(b.nextUser === ids[next], 'the next player follows the card');
        }
      } else if (b.type === 2) {
        const o = (() => { const s = JSON.parse(JSON.stringify(pre)); return R.offer(s); })();
        want(o.action === 2, 'a take was on offer');
        const deal = bodies[i + 1];
        want(deal.event === 10 && deal.publicInfo.users.length === 1 && deal.publicInfo.users[0].userId === b.userId, 'a take is dealt to the taker');
        const got = deal.publicInfo.users[0].newCardCount;
        const available = pre.deck.length + Math.max(0, pre.pile.length - 1);
        const owed = pre.penalty ? pre.penalty.count : 1;
        want(got === Math.min(owed, available), 'the taker gets what is owed');
        want(b.nextUser === (pre.penalty ? ids[(((seat + pre.direction) % n) + n) % n] : b.userId), 'a penalty take ends the turn, a plain one does not');
        i++;
      } else if (b.type === 3) {
        want(pre.hasTaken || pre.deck.length + pre.pile.length - 1 === 0, 'a pass comes after a take or when nothing is left to take');
        want(!pre.awaitingWish, 'no pass while a suit is to be wished');
      } else if (b.type === 4) {
        want(pre.awaitingWish && top === b.card && b.wishSuit >= 0 && b.wishSuit < 4, 'a wish follows the jack');
      } else {
        want(false, 'known move type');
      }
      expectNext = b.nextUser;
      continue;
    }
    if (b.event === 6) {
      want(bodies[i - 1].event === 7 || bodies[i - 1].event === 10, 'a round ends after a move');
      const winner = b.usersInfo.find((u) => u.winner);
      want(winner && winner.cardsValue === 0 && winner.position === 1, 'the round winner emptied the hand');
      for (const u of b.usersInfo) {
        const pts = u.cards.reduce((s, c) => s + C.POINTS[c.value], 0);
        want(u.id === winner.id ? pts === 0 : pts === u.cardsValue, 'the value of the cards left is scored');
      }
      continue;
    }
    if (b.event === 32) {
      want(i === bodies.length - 1, 'the game end is the last event');
      continue;
    }
    want(false, 'no other event in a game between bots');
  }
  assert.equal(k, before.length, 'every applied move was announced');
  return rounds;
}

test('four bots play a whole game from a fixed seed, in order and by the rules', () => {
  const game = botGame(20261223);
  assert.ok(game.finished);
  const rounds = referee(game);
  const end = game.events[game.events.length - 1].body;
  assert.equal(end.event, 32);
  assert.equal(end.data.length, 4);
  assert.deepEqual(end.data.map((d) => d.position).sort(), [1, 2, 3, 4]);
  const winner = end.data.find((d) => d.winner);
  assert.equal(winner.position, 1);
  assert.equal(winner.chipsInfo.gold, 800 - 80, 'the pot less the rake');
  // To 101 points: the loser's total passed it.
  const totals = {};
  for (const e of game.events) {
    if (e.body.event !== 6) continue;
    for (const u of e.body.usersInfo) totals[u.id] = (totals[u.id] || 0) + u.cardsValue;
  }
  assert.ok(Math.max(...Object.values(totals)) >= 101);
  assert.ok(rounds >= 2);
  assert.deepEqual(botGame(20261223).events, game.events, 'the same seed plays the same game');
});

test('many seeded games stay legal and always end', () => {
  for (let seed = 1; seed <= 40; seed++) {
    const game = botGame(seed, seed % 2 ? 'party' : 'duel');
    assert.ok(game.finished, `seed ${seed}`);
    try { referee(game); } catch (e) { e.message = `seed ${seed}: ${e.message}`; throw e; }
  }
});

test('the default pacing leaves the table time for its animations', () => {
  const timers = new VirtualTimers();
  const timed = [];
  let n = 0;
  const ctx = {
    publish: (channel, body) => timed.push({ at: timers.now(), body }),
    accounts: memoryAccounts(ROOMS), log: { verbose() {}, info() {}, warn() {}, error: (m) => { throw new Error(m); } },
    random: seededRandom(7), timers, now: () => timers.now(),
    settings: gameSettings({}),
    nextBotId: () => 100 + n++, onStarted() {}, onSeatReleased() {}, onFinished() {},
  };
  const table = new Table({ id: 'T1', roomType: 'party', room: ROOMS.party, ctx, botsOnly: true });
  for (let i = 0; i < table.capacity; i++) table.addBot();
  table.start();
  timers.run();

  const gaps = { move: Infinity, opening: Infinity, nextRound: Infinity, gameEnd: Infinity };
  let prev = null;
  let roundEnd = null;
  let players = null;
  for (const { at, body } of timed) {
    if (body.event === 16) players = at;
    if (body.event === 7 && body.userId === null && players !== null) {
      gaps.opening = Math.min(gaps.opening, at - players);
      players = null;
    }
    if (body.event === 7 && body.userId !== null && prev !== null && prev.body.userId !== null && prev.body.userId !== body.userId) {
      gaps.move = Math.min(gaps.move, at - prev.at);
    }
    if (body.event === 7) prev = { at, body };
    if (body.event === 6) roundEnd = at;
    if (body.event === 10 && roundEnd !== null && body.publicInfo.users.length === 4) {
      gaps.nextRound = Math.min(gaps.nextRound, at - roundEnd);
      roundEnd = null;
    }
    if (body.event === 32) gaps.gameEnd = at - roundEnd;
  }
  assert.ok(gaps.opening >= 4500, `the opening card waits for the stakes and the deal (${gaps.opening} ms)`);
  assert.ok(gaps.move >= 1100, `a bot moves after the turn arrow and the hand scale (${gaps.move} ms)`);
  assert.ok(gaps.nextRound >= 6500, `the next round waits for the round results (${gaps.nextRound} ms)`);
  assert.ok(gaps.gameEnd >= 6500, `the game end waits for the round results (${gaps.gameEnd} ms)`);
});

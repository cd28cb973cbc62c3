'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const C = require('../src/game/cards');
const R = require('../src/game/rules');
const { chooseMove } = require('../src/game/bots');
const { seededRandom } = require('../src/game/hub');

const { ACTION } = R;
const code = (suit, rank) => C.codeOf(suit, rank);
const H = 0, S = 1, D = 2, CL = 3;

// A hand-made position: hands per seat, the pile (top last) and the deck (next card last).
function position({ hands, pile, deck = [], current = 0, ...rest }) {
  return {
    seats: hands.length, hands: hands.map((h) => h.slice().sort(C.compareCodes)), deck: deck.slice(), pile: pile.slice(),
    direction: 1, current, wish: null, penalty: null, mustCover: false, awaitingWish: false, hasTaken: false,
    passesInRow: 0, over: false, winner: null, blocked: false, moves: 0, ...rest,
  };
}
const noRandom = () => 0;

test('card codes map suit and value both ways, case-sensitively', () => {
  assert.equal(code(H, C.RANK.SIX), 'a');
  assert.equal(code(D, C.RANK.ACE), 'A');
  assert.equal(code(S, C.RANK.KING), 'q');
  assert.equal(code(CL, C.RANK.ACE), 'J');
  for (const c of C.CODES) assert.equal(C.codeOf(C.suitOf(c), C.valueOf(c)), c);
  assert.deepEqual(['6', '7', '8', '9', '10', 'J', 'Q', 'K', 'A'].map((_, v) => C.pointsOf(code(H, v))), [6, 7, 8, 9, 10, 2, 3, 4, 11]);
  assert.equal(C.isCode('aa'), false);
  assert.equal(C.isCode('1'), false);
});

test('a new round deals five each, opens one card and keeps all 36 cards', () => {
  const st = R.newRound({ seats: 4, starter: 2, random: seededRandom(11) });
  assert.deepEqual(st.hands.map((h) => h.length), [5, 5, 5, 5]);
  assert.equal(st.pile.length, 1);
  assert.equal(st.deck.length, 36 - 20 - 1);
  assert.equal(st.current, 2);
  const all = [...st.hands.flat(), ...st.pile, ...st.deck].sort();
  assert.deepEqual(all, C.fullDeck().sort());
  const again = R.newRound({ seats: 4, starter: 2, random: seededRandom(11) });
  assert.deepEqual(again.hands, st.hands, 'a seed repeats the deal');
});

test('playable cards follow suit, rank, jacks and a standing wish', () => {
  const hand = [code(H, C.RANK.NINE), code(S, C.RANK.TEN), code(D, C.RANK.JACK), code(CL, C.RANK.NINE), code(CL, C.RANK.SIX)];
  const cases = [
    { name: 'suit or rank of the top card, jacks always', pile: [code(S, C.RANK.NINE)], wish: null,
      want: [code(H, C.RANK.NINE), code(S, C.RANK.TEN), code(D, C.RANK.JACK), code(CL, C.RANK.NINE)] },
    { name: 'a wish replaces the top suit', pile: [code(H, C.RANK.JACK)], wish: CL,
      want: [code(D, C.RANK.JACK), code(CL, C.RANK.NINE), code(CL, C.RANK.SIX)] },
  ];
  for (const c of cases) {
    const st = position({ hands: [hand, [code(H, C.RANK.ACE)]], pile: c.pile, deck: [code(H, C.RANK.KING)], wish: c.wish });
    assert.deepEqual(R.offer(st).cards.slice().sort(), c.want.slice().sort(), c.name);
    assert.equal(R.offer(st).action, ACTION.TAKE, c.name);
  }
});

test('sixes and sevens are passed on with the same rank and the count adds up', () => {
  const six = (s) => code(s, C.RANK.SIX);
  const st = position({
    hands: [[six(H), code(H, C.RANK.NINE)], [six(S), code(S, C.RANK.SEVEN)], [code(D, C.RANK.NINE), code(D, C.RANK.TEN)]],
    pile: [code(H, C.RANK.TEN)], deck: ['A', 'B', 'C', 'D', 'E'],
  });
  let out = R.apply(st, { type: ACTION.CARD, card: six(H) }, noRandom);
  assert.deepEqual(out.tooltip, { cardName: '6', collectCount: 1 });
  assert.equal(out.next, 1);
  assert.deepEqual(R.offer(st), { cards: [six(S)], action: ACTION.TAKE, collectedCardsCount: 1 }, 'only a six passes it on');
  assert.ok(R.apply(st, { type: ACTION.CARD, card: code(S, C.RANK.SEVEN) }, noRandom).error, 'a seven does not answer a six');
  out = R.apply(st, { type: ACTION.CARD, card: six(S) }, noRandom);
  assert.equal(out.tooltip.collectCount, 2);
  assert.deepEqual(R.offer(st), { cards: [], action: ACTION.TAKE, collectedCardsCount: 2 });
  out = R.apply(st, { type: ACTION.TAKE }, noRandom);
  assert.equal(out.drawn.length, 2);
  assert.equal(out.next, 0, 'taking a penalty ends the turn');
  assert.equal(st.penalty, null);
  assert.equal(st.hands[2].length, 4);
});

test('special cards: seven, king of spades, eight, ten, ace, jack', () => {
  const filler = [code(CL, C.RANK.NINE), code(CL, C.RANK.TEN)];
  const mk = (card, seats = 3) => position({
    hands: [[card, ...filler], ...Array.from({ length: seats - 1 }, () => [code(D, C.RANK.NINE), code(D, C.RANK.QUEEN)])],
    pile: [code(C.suitOf(card), C.RANK.NINE)], deck: ['A', 'B', 'C', 'D', 'E', 'F'],
  });
  const cases = [
    { card: code(H, C.RANK.SEVEN), check: (st, o) => { assert.equal(o.next, 1); assert.deepEqual(st.penalty, { count: 2, passRank: C.RANK.SEVEN }); } },
    { card: C.KING_OF_SPADES, check: (st, o) => {
      assert.equal(o.next, 1); assert.equal(o.tooltip.collectCount, 4); assert.equal(o.longSound, true);
      assert.deepEqual(R.offer(st), { cards: [], action: ACTION.TAKE, collectedCardsCount: 4 });
    } },
    { card: code(H, C.RANK.EIGHT), check: (st, o) => { assert.equal(o.next, 0); assert.equal(o.sayEight, true); assert.equal(R.offer(st).action, ACTION.TAKE); } },
    { card: code(H, C.RANK.TEN), check: (st, o) => { assert.equal(o.direction, -1); assert.equal(o.next, 2); } },
    { card: code(H, C.RANK.ACE), check: (st, o) => { assert.equal(o.sayAce, true); assert.equal(o.affected, 1); assert.equal(o.next, 2); } },
    { card: code(H, C.RANK.ACE), seats: 2, check: (st, o) => { assert.equal(o.affected, 1); assert.equal(o.next, 0, 'in a duel the ace gives another turn'); } },
    { card: code(H, C.RANK.JACK), check: (st, o) => {
      assert.equal(o.next, 0);
      assert.deepEqual(R.offer(st), { cards: [], action: ACTION.WISH, collectedCardsCount: 0 });
      const w = R.apply(st, { type: ACTION.WISH, wishSuit: D }, noRandom);
      assert.equal(w.wishSuit, D); assert.equal(w.next, 1); assert.equal(st.wish, D);
    } },
  ];
  for (const c of cases) {
    const st = mk(c.card, c.seats);
    const out = R.apply(st, { type: ACTION.CARD, card: c.card }, noRandom);
    assert.equal(out.error, undefined, C.rankName(c.card));
    c.check(st, out);
  }
});

test('after a take the player may play or pass, never take twice', () => {
  const st = position({ hands: [[code(CL, C.RANK.NINE)], [code(D, C.RANK.NINE)]], pile: [code(H, C.RANK.SIX)], deck: [code(H, C.RANK.KING)] });
  assert.deepEqual(R.offer(st), { cards: [], action: ACTION.TAKE, collectedCardsCount: 0 });
  assert.ok(R.apply(st, { type: ACTION.PASS }, noRandom).error, 'no pass before taking');
  const out = R.apply(st, { type: ACTION.TAKE }, noRandom);
  assert.deepEqual(out.drawn, [code(H, C.RANK.KING)]);
  assert.equal(out.next, 0);
  assert.deepEqual(R.offer(st), { cards: [code(H, C.RANK.KING)], action: ACTION.PASS, collectedCardsCount: 0 });
  assert.ok(R.apply(st, { type: ACTION.TAKE }, noRandom).error);
  assert.equal(R.apply(st, { type: ACTION.PASS }, noRandom).next, 1);
});

test('an empty deck is rebuilt from the pile under its top card', () => {
  const pile = [code(S, C.RANK.NINE), code(S, C.RANK.TEN), code(H, C.RANK.NINE)];
  const st = position({ hands: [[code(CL, C.RANK.SIX), code(CL, C.RANK.SEVEN)], [code(D, C.RANK.SIX)]], pile, deck: [] });
  const out = R.apply(st, { type: ACTION.TAKE }, seededRandom(1));
  assert.equal(out.rebuilt, true);
  assert.deepEqual(st.pile, [code(H, C.RANK.NINE)]);
  assert.equal(st.deck.length, 1);
  assert.equal(st.hands[0].length, 3);
});

test('nothing to play and nothing to take blocks the round for the lowest hand', () => {
  const st = position({ hands: [[code(CL, C.RANK.ACE)], [code(D, C.RANK.SIX)]], pile: [code(H, C.RANK.NINE)], deck: [] });
  assert.equal(R.offer(st).action, ACTION.PASS);
  R.apply(st, { type: ACTION.PASS }, noRandom);
  const out = R.apply(st, { type: ACTION.PASS }, noRandom);
  assert.equal(out.roundOver, true);
  assert.equal(st.winner, 1);
  assert.deepEqual(R.roundResult(st).places, [2, 1]);
});

test('the last card ends the round and the others score what they hold', () => {
  const st = position({
    hands: [[code(H, C.RANK.NINE)], [code(D, C.RANK.ACE), code(D, C.RANK.JACK)], [code(S, C.RANK.SIX)]],
    pile: [code(H, C.RANK.TEN)], current: 0,
  });
  const out = R.apply(st, { type: ACTION.CARD, card: code(H, C.RANK.NINE) }, noRandom);
  assert.equal(out.roundOver, true);
  const res = R.roundResult(st);
  assert.deepEqual(res.points, [0, 13, 6]);
  assert.deepEqual(res.places, [1, 3, 2]);
});

test('bad moves are refused and leave the position untouched', () => {
  const st = position({ hands: [[code(H, C.RANK.NINE), code(CL, C.RANK.TEN)], [code(D, C.RANK.NINE)]], pile: [code(H, C.RANK.SIX)], deck: ['A'] });
  const before = JSON.stringify(st);
  for (const move of [null, 'x', {}, { type: 9 }, { type: ACTION.CARD, card: 'zz' }, { type: ACTION.CARD, card: code(D, C.RANK.NINE) },
    { type: ACTION.CARD, card: code(CL, C.RANK.TEN) }, { type: ACTION.WISH, wishSuit: 2 }, { type: ACTION.CARD, card: { toString: () => 'e' } }]) {
    assert.ok(R.apply(st, move, noRandom).error, JSON.stringify(move));
  }
  assert.equal(JSON.stringify(st), before);
});

test('bots pass a penalty on, keep jacks for need and wish their strongest suit', () => {
  const six = code(S, C.RANK.SIX);
  const st = position({ hands: [[six, code(H, C.RANK.JACK), code(H, C.RANK.ACE)], [code(D, C.RANK.NINE), code(D, C.RANK.TEN)]],
    pile: [code(H, C.RANK.SIX)], deck: ['A'], penalty: { count: 1, passRank: C.RANK.SIX } });
  assert.deepEqual(chooseMove(st), { type: ACTION.CARD, card: six });
  st.penalty = null;
  st.pile.push(code(H, C.RANK.NINE));
  assert.deepEqual(chooseMove(st), { type: ACTION.CARD, card: code(H, C.RANK.ACE) }, 'sheds the ace, keeps the jack');
  st.awaitingWish = true;
  assert.deepEqual(chooseMove(st), { type: ACTION.WISH, wishSuit: H });
});

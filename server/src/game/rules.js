'use strict';

// One round of play as a deterministic state machine: given the same random
// source it always deals and rebuilds the deck the same way. It knows seats
// (0..n-1), never users or the wire; the table turns its outcomes into events.

const C = require('./cards');

const ACTION = Object.freeze({ NONE: 0, CARD: 1, TAKE: 2, PASS: 3, WISH: 4 });
const HAND_SIZE = 5;

function newRound({ seats, starter, random }) {
  if (!(seats >= 2)) throw new Error('a round needs at least two seats');
  const deck = C.shuffle(C.fullDeck(), random);
  const hands = [];
  for (let s = 0; s < seats; s++) hands.push([]);
  for (let i = 0; i < HAND_SIZE; i++) {
    for (let s = 0; s < seats; s++) hands[s].push(deck.pop());
  }
  for (const h of hands) h.sort(C.compareCodes);
  const pile = [deck.pop()];
  return {
    seats,
    hands,
    deck,
    pile,
    direction: 1,
    current: ((starter % seats) + seats) % seats,
    wish: null,        // suit wished by the last jack, until a card covers it
    penalty: null,     // { count, passRank } cards the player on turn must take
    mustCover: false,  // an eight waits to be covered by the same player
    awaitingWish: false,
    hasTaken: false,
    passesInRow: 0,
    over: false,
    winner: null,
    blocked: false,
    moves: 0,
  };
}

function top(state) {
  return state.pile[state.pile.length - 1];
}

function step(state, k) {
  const n = state.seats;
  return (((state.current + k * state.direction) % n) + n) % n;
}

function canDraw(state) {
  return state.deck.length > 0 || state.pile.length > 1;
}

function fitsTop(state, code) {
  if (C.valueOf(code) === C.RANK.JACK) return true;
  const t = top(state);
  if (state.wish !== null) return C.suitOf(code) === state.wish;
  return C.suitOf(code) === C.suitOf(t) || C.valueOf(code) === C.valueOf(t);
}

// What the player on turn may do now: the playable cards and the one extra action.
function offer(state) {
  if (state.over) return { cards: [], action: ACTION.NONE, collectedCardsCount: 0 };
  const hand = state.hands[state.current];
  if (state.awaitingWish) return { cards: [], action: ACTION.WISH, collectedCardsCount: 0 };
  if (state.penalty) {
    const { passRank, count } = state.penalty;
    const cards = passRank === null ? [] : hand.filter((c) => C.valueOf(c) === passRank);
    return { cards, action: canDraw(state) ? ACTION.TAKE : ACTION.PASS, collectedCardsCount: count };
  }
  const cards = hand.filter((c) => fitsTop(state, c));
  const action = state.hasTaken || !canDraw(state) ? ACTION.PASS : ACTION.TAKE;
  return { cards, action, collectedCardsCount: 0 };
}

// Takes up to n cards for seat, rebuilding the deck from the pile (all but its
// top card) whenever it runs dry.
function draw(state, seat, n, random) {
  const drawn = [];
  let rebuilt = false;
  for (let i = 0; i < n; i++) {
    if (state.deck.length === 0) {
      if (state.pile.length <= 1) break;
      const keep = state.pile.pop();
      state.deck = C.shuffle(state.pile, random);
      state.pile = [keep];
      rebuilt = true;
    }
    drawn.push(state.deck.pop());
  }
  const hand = state.hands[seat];
  hand.push(...drawn);
  hand.sort(C.compareCodes);
  return { drawn, rebuilt };
}

function moveTurn(state, next) {
  if (next !== state.current) state.hasTaken = false;
  state.current = next;
}

function lowestSeat(state) {
  let best = 0;
  for (let s = 1; s < state.seats; s++) {
    if (C.handPoints(state.hands[s]) < C.handPoints(state.hands[best])) best = s;
  }
  return best;
}

// Validates and applies one move of the player on turn. Returns
// { error } for a move the rules do not allow (state untouched), otherwise an
// outcome describing what happened.
function apply(state, move, random) {
  if (state.over) return { error: 'the round is over' };
  if (!move || typeof move !== 'object') return { error: 'no move' };
  const seat = state.current;
  const hand = state.hands[seat];
  const o = offer(state);
  const base = {
    seat, type: move.type, card: null, drawn: [], rebuilt: false, wishSuit: null,
    sayAce: false, sayEight: false, sayZob: false, affected: null, tooltip: null,
    longSound: false, roundOver: false,
  };

  if (move.type === ACTION.WISH) {
    if (!state.awaitingWish) return { error: 'no suit to wish' };
    const suit = move.wishSuit;
    if (!Number.isInteger(suit) || suit < 0 || suit >= C.SUITS) return { error: 'bad suit' };
    state.awaitingWish = false;
    state.wish = suit;
    state.moves++;
    const out = { ...base, card: top(state), wishSuit: suit };
    moveTurn(state, step(state, 1));
    return finish(state, out);
  }

  if (move.type === ACTION.CARD) {
    const code = move.card;
    if (!C.isCode(code) || !hand.includes(code)) return { error: 'card not in hand' };
    if (!o.cards.includes(code)) return { error: 'card not playable' };
    hand.splice(hand.indexOf(code), 1);
    state.pile.push(code);
    state.wish = null;
    state.mustCover = false;
    state.passesInRow = 0;
    state.moves++;
    const value = C.valueOf(code);
    const out = { ...base, card: code, sayZob: hand.length === 1, tooltip: { cardName: C.rankName(code), collectCount: 0 } };
    const prior = state.penalty;
    state.penalty = null;
    if (hand.length === 0) {
      state.over = true;
      state.winner = seat;
      out.roundOver = true;
      moveTurn(state, step(state, 1));
      return finish(state, out);
    }
    let next = step(state, 1);
    if (code === C.KING_OF_SPADES) {
      state.penalty = { count: 4, passRank: null };
      out.tooltip.collectCount = 4;
      out.longSound = true;
    } else if (value === C.RANK.SIX || value === C.RANK.SEVEN) {
      const add = value === C.RANK.SIX ? 1 : 2;
      const carried = prior && prior.passRank === value ? prior.count : 0;
      state.penalty = { count: carried + add, passRank: value };
      out.tooltip.collectCount = state.penalty.count;
    } else if (value === C.RANK.EIGHT) {
      state.mustCover = true;
      out.sayEight = true;
      next = seat;
    } else if (value === C.RANK.TEN) {
      state.direction = -state.direction;
      next = step(state, 1);
    } else if (value === C.RANK.ACE) {
      out.sayAce = true;
      out.affected = step(state, 1);
      next = step(state, 2);
    } else if (value === C.RANK.JACK) {
      state.awaitingWish = true;
      next = seat;
    }
    // A new obligation for the same seat is a fresh turn: it may take again.
    state.hasTaken = false;
    state.current = next;
    return finish(state, out);
  }

  if (move.type === ACTION.TAKE) {
    if (o.action !== ACTION.TAKE) return { error: 'cannot take now' };
    state.moves++;
    if (state.penalty) {
      const got = draw(state, seat, state.penalty.count, random);
      state.penalty = null;
      state.passesInRow = 0;
      const out = { ...base, drawn: got.drawn, rebuilt: got.rebuilt };
      moveTurn(state, step(state, 1));
      return finish(state, out);
    }
    const got = draw(state, seat, 1, random);
    state.hasTaken = true;
    if (got.drawn.length > 0) state.passesInRow = 0;
    return finish(state, { ...base, drawn: got.drawn, rebuilt: got.rebuilt });
  }

  if (move.type === ACTION.PASS) {
    if (o.action !== ACTION.PASS) return { error: 'cannot pass now' };
    state.moves++;
    state.penalty = null;
    state.mustCover = false;
    state.passesInRow++;
    const out = { ...base };
    // Nobody can play and nothing is left to take: the round is blocked and
    // goes to the lowest hand rather than looping for ever.
    if (state.passesInRow >= state.seats && !canDraw(state)) {
      state.over = true;
      state.blocked = true;
      state.winner = lowestSeat(state);
      out.roundOver = true;
    }
    moveTurn(state, step(state, 1));
    return finish(state, out);
  }

  return { error: 'unknown move type' };
}

function finish(state, out) {
  out.next = state.current;
  out.direction = state.direction;
  return out;
}

// Scores of a finished round per seat, and places 1..n (the winner first, then
// by fewer points, ties in turn order from the winner).
function roundResult(state) {
  const n = state.seats;
  const points = state.hands.map((h) => C.handPoints(h));
  if (!state.blocked && state.winner !== null) points[state.winner] = 0;
  const order = [];
  for (let k = 0; k < n; k++) order.push((state.winner + k) % n);
  const ranked = order.slice().sort((a, b) => {
    if (a === state.winner) return -1;
    if (b === state.winner) return 1;
    return points[a] - points[b] || order.indexOf(a) - order.indexOf(b);
  });
  const places = new Array(n);
  ranked.forEach((s, i) => { places[s] = i + 1; });
  return { points, places, winner: state.winner };
}

module.exports = { ACTION, HAND_SIZE, newRound, offer, apply, top, canDraw, fitsTop, roundResult, step };

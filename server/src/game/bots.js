'use strict';

// A plain but sensible player: passes penalties on, sheds its most expensive
// cards first, hurts a neighbour who is about to go out, keeps jacks for need.

const C = require('./cards');
const R = require('./rules');

function bestSuit(hand) {
  const weight = [0, 0, 0, 0];
  for (const c of hand) {
    if (C.valueOf(c) === C.RANK.JACK) continue;
    weight[C.suitOf(c)] += 10 + C.pointsOf(c);
  }
  let best = 0;
  for (let s = 1; s < 4; s++) if (weight[s] > weight[best]) best = s;
  return best;
}

function score(state, code, nextHandSize) {
  const v = C.valueOf(code);
  let s = C.pointsOf(code);
  if (v === C.RANK.JACK) s = -20; // the joker of the deck: only when nothing else fits
  if (nextHandSize <= 2 && (v === C.RANK.SIX || v === C.RANK.SEVEN || v === C.RANK.ACE || code === C.KING_OF_SPADES)) s += 30;
  if (code === C.KING_OF_SPADES) s += 8;
  if (v === C.RANK.EIGHT) {
    // An eight is only good when the hand can follow it up.
    const hand = state.hands[state.current];
    const follow = hand.some((c) => c !== code && (C.suitOf(c) === C.suitOf(code) || C.valueOf(c) === C.RANK.EIGHT));
    s += follow ? 4 : -12;
  }
  return s;
}

function chooseMove(state) {
  const o = R.offer(state);
  const hand = state.hands[state.current];
  if (o.action === R.ACTION.WISH) return { type: R.ACTION.WISH, wishSuit: bestSuit(hand) };
  if (o.cards.length > 0) {
    if (hand.length === 1) return { type: R.ACTION.CARD, card: o.cards[0] };
    const nextHandSize = state.hands[R.step(state, 1)].length;
    let best = o.cards[0];
    let bestScore = -Infinity;
    for (const c of o.cards) {
      const s = score(state, c, nextHandSize);
      if (s > bestScore) { best = c; bestScore = s; }
    }
    return { type: R.ACTION.CARD, card: best };
  }
  return { type: o.action === R.ACTION.TAKE ? R.ACTION.TAKE : R.ACTION.PASS };
}

module.exports = { chooseMove, bestSuit };

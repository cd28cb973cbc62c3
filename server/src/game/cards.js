'use strict';

// Cards travel as one-character codes: suit s, value v is CODES[9 * s + v].
// Values run six (0) to ace (8); suits are hearts 0, spades 1, diamonds 2, clubs 3.
const CODES = 'abcdefghijklmnopqrstuvwxyzABCDEFGHIJ';

const SUITS = 4;
const VALUES = 9;

const RANK = Object.freeze({ SIX: 0, SEVEN: 1, EIGHT: 2, NINE: 3, TEN: 4, JACK: 5, QUEEN: 6, KING: 7, ACE: 8 });
const RANK_NAMES = ['6', '7', '8', '9', '10', 'J', 'Q', 'K', 'A'];
// Points a card left in hand scores at round end.
const POINTS = [6, 7, 8, 9, 10, 2, 3, 4, 11];

const KING_OF_SPADES = CODES[9 * 1 + RANK.KING]; // "q"

function isCode(code) {
  return typeof code === 'string' && code.length === 1 && CODES.includes(code);
}

function suitOf(code) {
  return Math.floor(CODES.indexOf(code) / VALUES);
}

function valueOf(code) {
  return CODES.indexOf(code) % VALUES;
}

function codeOf(suit, value) {
  return CODES[suit * VALUES + value];
}

function pointsOf(code) {
  return POINTS[valueOf(code)];
}

function handPoints(hand) {
  let sum = 0;
  for (const c of hand) sum += pointsOf(c);
  return sum;
}

function rankName(code) {
  return RANK_NAMES[valueOf(code)];
}

// The wire record { suit, value } used in round results and reconnection state.
function toCard(code) {
  return { suit: suitOf(code), value: valueOf(code) };
}

// Display order: grouped by suit, ascending value. Position in this order is
// where the client inserts a newly received card, so hands stay sorted.
function compareCodes(a, b) {
  return CODES.indexOf(a) - CODES.indexOf(b);
}

function fullDeck() {
  return CODES.split('');
}

// Fisher-Yates with the caller's random source so a seeded game repeats exactly.
function shuffle(cards, random) {
  const out = cards.slice();
  for (let i = out.length - 1; i > 0; i--) {
    const j = Math.floor(random() * (i + 1));
    const t = out[i];
    out[i] = out[j];
    out[j] = t;
  }
  return out;
}

module.exports = {
  CODES, SUITS, VALUES, RANK, RANK_NAMES, POINTS, KING_OF_SPADES,
  isCode, suitOf, valueOf, codeOf, pointsOf, handPoints, rankName, toCard, compareCodes, fullDeck, shuffle,
};

'use strict';

// Shared pieces of the game tests: a virtual clock that runs timers instantly
// and in order, an in-memory stand-in for the accounts store, and a recorder
// of everything published; a hub on them, and a client that plays a seat.

const { createHub } = require('../src/game/hub');

class VirtualTimers {
  constructor() { this.t = 0; this.queue = []; this.seq = 0; }
  now() { return this.t; }
  setTimeout(fn, ms) {
    const h = { at: this.t + Math.max(0, ms || 0), seq: this.seq++, fn, dead: false };
    this.queue.push(h);
    return h;
  }
  clearTimeout(h) { if (h) h.dead = true; }
  pending() { return this.queue.filter((h) => !h.dead).length; }
  // Runs due timers one at a time until none is left before `until`, or `limit` ran.
  run({ until = Infinity, limit = 200000, stop } = {}) {
    let n = 0;
    for (;;) {
      this.queue = this.queue.filter((h) => !h.dead);
      if (this.queue.length === 0) return n;
      this.queue.sort((a, b) => a.at - b.at || a.seq - b.seq);
      const h = this.queue[0];
      if (h.at > until) { this.t = until; return n; }
      this.queue.shift();
      this.t = h.at;
      h.fn();
      if (++n >= limit) throw new Error('timers did not settle');
      if (stop && stop()) return n;
    }
  }
  advance(ms) { return this.run({ until: this.t + ms }); }
}

function memoryAccounts(rooms, users = {}) {
  const db = new Map();
  const results = [];
  for (const [id, u] of Object.entries(users)) {
    db.set(Number(id), {
      userId: Number(id), name: `user${id}`, avatarUrl: '', gender: 0, gold: 1000, level: 1, xp: 0, edge: 100,
      wins: 0, loses: 0, outs: 0, draws: 0, ...u,
    });
  }
  return {
    results,
    get(userId) { const u = db.get(userId); return u ? { ...u } : null; },
    changeGold(userId, delta) {
      const u = db.get(userId);
      if (!u) throw new Error('no such user');
      if (u.gold + delta < 0) throw new Error('balance would go below zero');
      u.gold += delta;
      return u.gold;
    },
    recordGameResult(userId, r) { results.push({ userId, ...r }); },
    books: new Map(),
    takeStakes(tableId, roomType, bet, userIds) {
      const taken = [];
      for (const userId of userIds) {
        try { this.changeGold(userId, -bet); taken.push(userId); } catch { /* left out */ }
      }
      this.books.set(tableId, { taken, settled: false });
      return taken;
    },
    settleTable(tableId, list) {
      const book = this.books.get(tableId);
      if (!book || book.settled) throw new Error(`table ${tableId} is not open`);
      book.settled = true;
      for (const r of list) {
        if (r.prize > 0) this.changeGold(r.userId, r.prize);
        const { prize, ...rest } = r;
        this.recordGameResult(r.userId, rest);
      }
    },
    rooms() { return rooms; },
  };
}

const ROOMS = {
  duel: { type: 'duel', bet: 100, currency: 'gold', rake: 10, percent: 0, minLevel: 0, visibility: true, playersCount: 2 },
  party: { type: 'party', bet: 200, currency: 'gold', rake: 10, percent: 0, minLevel: 0, visibility: true, playersCount: 4 },
  classic: { type: 'classic', bet: 500, currency: 'gold', rake: 10, percent: 0, minLevel: 3, visibility: true, playersCount: 2 },
  store: { type: 'store', bet: 0, currency: 'gold', rake: 0, percent: 0, minLevel: 0, visibility: true, playersCount: 0 },
};

function recorder() {
  const events = [];
  const publish = (channel, body) => events.push({ channel, body: JSON.parse(JSON.stringify(body)) });
  return {
    events,
    publish,
    on(channel) { return events.filter((e) => e.channel === channel).map((e) => e.body); },
    clear() { events.length = 0; },
  };
}

const HUB_GAME = { seed: 7, botDelayMs: 1000, turnTimeoutMs: 20000, waitForPlayersMs: 10000 };

function hubSetup({ users = { 7: {}, 8: {} }, game = {}, config = {}, codeSource } = {}) {
  const timers = new VirtualTimers();
  const rec = recorder();
  const accounts = memoryAccounts(ROOMS, users);
  const errors = [];
  const lines = [];
  const hub = createHub({
    accounts, publish: (c, b) => rec.publish(c, b), timers, now: () => timers.now(), codeSource,
    config: { ...config, game: { ...HUB_GAME, ...game } },
    log: { verbose: (m) => lines.push(m), info: (m) => lines.push(m), warn() {}, error: (m) => errors.push(m) },
  });
  return { timers, rec, accounts, hub, errors, lines };
}

// Plays a human seat the way the client does: greets the room it is given and
// answers every offer a little later (never inside the publish call).
function seatClient(env, userId, { play = true } = {}) {
  const me = {
    userId, hand: [], room: null, offers: 0, moves: 0, handOk: true,
    user: () => env.rec.on(`user_${userId}_client`),
    send(body) { env.hub.handleUserEvent(userId, { userId, ...body }); },
    room_(body) { env.hub.handleRoomEvent(userId, me.room, { userId, roomId: me.room, ...body }); },
  };
  const realPublish = env.rec.publish;
  env.rec.publish = (channel, body) => {
    realPublish(channel, body);
    if (channel !== `user_${userId}_client`) return;
    if (body.event === 2) {
      me.room = body.roomId;
      env.timers.setTimeout(() => me.room_({ event: 33 }), 5);
    }
    if (body.event === 4) {
      // Insert each new card where the server's hand lists it, as the hand view does.
      for (const c of body.newCards) me.hand.splice(Math.min(body.cards.indexOf(c), me.hand.length), 0, c);
      if (me.hand.join('') !== body.cards.join('')) me.handOk = false;
    }
    if (body.event === 5 && play) {
      me.offers++;
      const offer = JSON.parse(JSON.stringify(body));
      env.timers.setTimeout(() => {
        me.moves++;
        if (offer.cards.length > 0) {
          me.hand.splice(me.hand.indexOf(offer.cards[0]), 1);
          me.room_({ event: 8, type: 1, card: offer.cards[0], wishSuit: null });
        } else if (offer.action === 4) me.room_({ event: 8, type: 4, card: 'false', wishSuit: 2 });
        else me.room_({ event: 8, type: offer.action, card: 'false', wishSuit: null });
      }, 300);
    }
  };
  return me;
}

module.exports = { VirtualTimers, memoryAccounts, ROOMS, recorder, hubSetup, seatClient };


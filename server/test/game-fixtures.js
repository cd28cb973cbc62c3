'use strict';

// Shared pieces of the game tests: a virtual clock that runs timers instantly
// and in order, an in-memory stand-in for the accounts store, and a recorder
// of everything published.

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

module.exports = { VirtualTimers, memoryAccounts, ROOMS, recorder };

'use strict';

// One table: the seats, the wait for players, and a whole game announced in the
// order the client renders it. Only one timer runs per table at a time, so the
// sequence of events depends on the random source alone, never on timing.

const C = require('./cards');
const R = require('./rules');
const { chooseMove, bestSuit } = require('./bots');

const EV = Object.freeze({
  GetCards: 4, ValidCards: 5, RoundEnd: 6, PlayedCard: 7, NewRound: 10,
  PlayersInfo: 16, UserCardsValueTotal: 17, GameEndData: 32, ReconnectGameState: 37, UserRates: 42,
});

const BOT_NAMES = ['Mira', 'Tomas', 'Lena', 'Otto', 'Yara', 'Felix', 'Nina', 'Bruno', 'Ivy', 'Karl', 'Zoe', 'Hugo'];

const roomChannel = (id) => `room_${id}_client`;
const userChannel = (id) => `user_${id}_client`;

class Table {
  // ctx: { publish, accounts, log, random, timers, settings, nextBotId(), onFinished(table) }
  // A friends table is announced under its own room type but plays by its base room's rules
  // (rounds, rake), and may seat fewer players than the base room.
  constructor({ id, roomType, room, ctx, botsOnly = false, baseRoomType = roomType, seats = room.playersCount }) {
    this.id = id;
    this.roomType = roomType;
    this.baseRoomType = baseRoomType;
    this.bet = Math.max(0, Math.floor(Number(room.bet) || 0));
    this.capacity = Math.max(2, Math.floor(Number(seats) || 2));
    this.room = room;
    this.ctx = ctx;
    this.s = ctx.settings;
    this.botsOnly = botsOnly;
    this.status = 'waiting'; // waiting -> playing -> finished
    this.seats = [];
    this.round = null;
    this.roundNo = 0;
    this.starter = 0;
    this.totalRates = 0;
    this.turnStartedAt = 0;
    this._timer = null;
    this._booksOpen = false;
    if (!botsOnly) this._schedule(this.s.waitForPlayersMs, () => this._fillWithBots());
  }

  // ---- seats and the wait -------------------------------------------------

  humans() { return this.seats.filter((p) => p.human); }
  seatOf(userId) { return this.seats.findIndex((p) => p.human && p.userId === userId); }
  isFull() { return this.seats.length >= this.capacity; }
  // A user "is seated" while the table may still need them; a forfeited seat is the bot's.
  holds(userId) {
    const i = this.seatOf(userId);
    return i >= 0 && !this.seats[i].forfeited && this.status !== 'finished';
  }

  addHuman(account) {
    if (this.status !== 'waiting' || this.isFull()) return false;
    this.seats.push(this._player({
      userId: account.userId, human: true, name: account.name || `Player ${account.userId}`,
      avatarUrl: account.avatarUrl || '', gender: account.gender | 0, level: account.level | 0,
      wins: account.wins | 0, loses: account.loses | 0,
      total: (account.wins | 0) + (account.loses | 0) + (account.outs | 0) + (account.draws | 0),
    }));
    if (this.isFull()) this._schedule(this.s.helloTimeoutMs, () => this._dropSilent());
    return true;
  }

  addBot() {
    const r = this.ctx.random;
    const id = this.ctx.nextBotId();
    this.seats.push(this._player({
      userId: id, human: false, name: this._freeBotName(),
      avatarUrl: '', gender: Math.floor(r() * 2), level: 1 + Math.floor(r() * 12),
      wins: Math.floor(r() * 60), loses: Math.floor(r() * 60), total: 0, hello: true,
    }));
    const p = this.seats[this.seats.length - 1];
    p.total = p.wins + p.loses;
  }

  _freeBotName() {
    const taken = new Set(this.seats.map((p) => p.name));
    const free = BOT_NAMES.filter((n) => !taken.has(n));
    const pool = free.length > 0 ? free : BOT_NAMES;
    return pool[Math.floor(this.ctx.random() * pool.length)];
  }

  _player(fields) {
    return {
      hello: false, present: true, forfeited: false, autoplay: false, missed: 0,
      score: 0, lastPoints: 0, stake: 0, ...fields,
    };
  }

  // A waiting player gives up before the game starts.
  removeWaiting(userId) {
    const i = this.seatOf(userId);
    if (this.status !== 'waiting' || i < 0) return false;
    this.seats.splice(i, 1);
    if (this.humans().length === 0) this._finish();
    else if (!this.isFull()) this._schedule(this.s.waitForPlayersMs, () => this._fillWithBots());
    return true;
  }

  sayHello(userId) {
    const i = this.seatOf(userId);
    if (i < 0 || this.status !== 'waiting') return;
    this.seats[i].hello = true;
    this._tryStart();
  }

  // The seats are settled by whoever opened the table: bots take the rest, then the hellos decide.
  closeSeating() { this._fillWithBots(); }

  _fillWithBots() {
    if (this.status !== 'waiting') return;
    while (!this.isFull()) this.addBot();
    this._schedule(this.s.helloTimeoutMs, () => this._dropSilent());
    this._tryStart();
  }

  // Players who never greeted the room lose their place rather than hold the table.
  _dropSilent() {
    if (this.status !== 'waiting') return;
    const silent = this.seats.filter((p) => p.human && !p.hello);
    for (const p of silent) {
      this.ctx.log.warn(`table ${this.id}: user ${p.userId} never said hello; seat released`);
      this.ctx.onSeatReleased(this, p.userId);
    }
    this.seats = this.seats.filter((p) => !(p.human && !p.hello));
    if (this.humans().length === 0) { this._finish(); return; }
    this._fillWithBots();
  }

  _tryStart() {
    if (this.status !== 'waiting' || !this.isFull()) return;
    if (!this.botsOnly && this.seats.some((p) => p.human && !p.hello)) return;
    this.start();
  }

  // ---- the game -----------------------------------------------------------

  start() {
    this.status = 'playing';
    this._clear();
    this.ctx.onStarted(this);
    const humans = this.seats.filter((p) => p.human).map((p) => p.userId);
    let taken = [];
    try {
      taken = this.ctx.accounts.takeStakes(this.id, this.roomType, this.bet, humans);
      this._booksOpen = true;
    } catch (err) {
      this.ctx.log.error(`table ${this.id}: stakes not taken: ${err.message}`);
    }
    const paid = new Set(taken);
    for (const p of this.seats) {
      if (!p.human) { p.stake = this.bet; continue; }
      if (paid.has(p.userId)) { p.stake = this.bet; continue; }
      // The balance was checked when the seat was given; a seat whose stake
      // cannot be taken after all is played out by a bot and wins nothing.
      this.ctx.log.warn(`table ${this.id}: stake of user ${p.userId} not taken`);
      p.stake = 0;
      p.forfeited = true;
      this.ctx.onSeatReleased(this, p.userId);
    }
    if (!this.botsOnly && this.humans().every((h) => h.forfeited)) { this._finish(); return; }
    this.totalRates = this.seats.reduce((sum, p) => sum + p.stake, 0);
    this.starter = Math.floor(this.ctx.random() * this.seats.length);
    this.ctx.log.info(`table ${this.id}: ${this.roomType} starts with ${this.seats.map((p) => (p.human ? p.userId : 'bot')).join(', ')}`);
    this._room({
      event: EV.PlayersInfo, roomId: this.id, roomType: this.roomType,
      data: { usersInfo: this.seats.map((p, i) => this._userInfo(p, i)), users: this.seats.map((p) => p.userId), roomType: this.roomType },
    });
    for (const p of this.humans()) {
      if (p.forfeited) continue;
      this._user(p.userId, { event: EV.UserRates, totalRates: this.totalRates, userRate: p.stake });
    }
    this._schedule(this.s.startDelayMs, () => this._startRound());
  }

  _startRound() {
    this.roundNo++;
    const starter = (this.starter + this.roundNo - 1) % this.seats.length;
    this.round = R.newRound({ seats: this.seats.length, starter, random: this.ctx.random });
    const st = this.round;
    this._room({
      event: EV.NewRound,
      publicInfo: {
        deckCount: st.deck.length, timeout: this.s.turnTimeoutMs, roomType: this.roomType,
        users: this.seats.map((p, i) => ({ userId: p.userId, userCardsCount: st.hands[i].length, newCardCount: st.hands[i].length })),
      },
    });
    this.seats.forEach((p, i) => {
      if (!p.human || p.forfeited) return;
      this._sendHand(i, st.hands[i]);
    });
    this._schedule(this.s.dealDelayMs, () => this._openCard());
  }

  _openCard() {
    const st = this.round;
    this._room(this._played({
      card: R.top(st), type: R.ACTION.CARD, userId: null, isBot: false, tooltipObject: null,
    }));
    this._beginTurn();
  }

  _beginTurn() {
    const st = this.round;
    const seat = st.current;
    const p = this.seats[seat];
    this.turnStartedAt = this.ctx.now();
    if (!p.human || p.forfeited || (p.autoplay && !p.present)) {
      const o = R.offer(st);
      const delay = o.action === R.ACTION.WISH ? this.s.wishDelayMs : this.s.botDelayMs * (1 + 0.4 * this.ctx.random());
      this._schedule(delay, () => this._botMove(seat));
      return;
    }
    this._user(p.userId, this._validCards(seat));
    this._schedule(this.s.turnTimeoutMs, () => this._timeout(seat));
  }

  _validCards(seat) {
    const o = R.offer(this.round);
    return { event: EV.ValidCards, cards: o.cards, action: o.action, collectedCardsCount: o.collectedCardsCount, myTurn: true };
  }

  _botMove(seat) {
    if (!this.round || this.round.over || this.round.current !== seat) return;
    this._apply(seat, chooseMove(this.round), true);
  }

  // The turn timer ran out: an absent player's seat is played for them, a
  // present player takes (and then passes) or passes.
  _timeout(seat) {
    const st = this.round;
    if (!st || st.over || st.current !== seat) return;
    const p = this.seats[seat];
    p.missed++;
    this.ctx.log.info(`table ${this.id}: turn of user ${p.userId} timed out (${p.missed} missed)`);
    if (!p.present) {
      p.autoplay = true;
      this._apply(seat, chooseMove(st), true);
      return;
    }
    const o = R.offer(st);
    if (o.action === R.ACTION.WISH) {
      this._apply(seat, { type: R.ACTION.WISH, wishSuit: bestSuit(st.hands[seat]) }, true);
      return;
    }
    if (o.action === R.ACTION.TAKE) {
      const penalty = st.penalty !== null;
      if (!this._apply(seat, { type: R.ACTION.TAKE }, true, { noTurn: !penalty })) return;
      if (penalty || this.status !== 'playing' || st.over || st.current !== seat) return;
    }
    this._apply(seat, { type: R.ACTION.PASS }, true);
  }

  // A move sent by a seated player on the room channel.
  handleMove(userId, body) {
    if (this.status !== 'playing' || !this.round || this.round.over) return false;
    const seat = this.seatOf(userId);
    if (seat < 0 || this.seats[seat].forfeited) return false;
    if (this.round.current !== seat) {
      this.ctx.log.verbose(`table ${this.id}: move of user ${userId} out of turn dropped`);
      return false;
    }
    const type = body.type;
    const move = { type };
    if (type === R.ACTION.CARD) move.card = body.card;
    if (type === R.ACTION.WISH) move.wishSuit = body.wishSuit;
    const p = this.seats[seat];
    p.present = true;
    p.autoplay = false;
    if (!this._apply(seat, move, false)) {
      // Tell the client again what it may do so it is not left without a choice.
      this._user(userId, this._validCards(seat));
      return false;
    }
    return true;
  }

  _apply(seat, move, byServer, { noTurn = false } = {}) {
    const st = this.round;
    const out = R.apply(st, move, this.ctx.random);
    if (out.error) {
      this.ctx.log.verbose(`table ${this.id}: refused move of seat ${seat}: ${out.error}`);
      return false;
    }
    this._clear();
    const p = this.seats[seat];
    const isBot = !p.human || p.forfeited || (byServer && p.autoplay);
    this._room(this._played({
      userId: p.userId, isBot, type: move.type,
      card: move.type === R.ACTION.CARD || move.type === R.ACTION.WISH ? out.card : 'false',
      wishSuit: out.wishSuit, sayAce: out.sayAce, sayEight: out.sayEight, sayZob: out.sayZob,
      affectedUser: out.affected === null ? null : this.seats[out.affected].userId,
      tooltipObject: out.tooltip, longSound: out.longSound,
    }));
    if (out.drawn.length > 0 || move.type === R.ACTION.TAKE) {
      this._room({
        event: EV.NewRound,
        publicInfo: {
          deckCount: st.deck.length, timeout: this.s.turnTimeoutMs, roomType: this.roomType,
          users: [{ userId: p.userId, userCardsCount: st.hands[seat].length, newCardCount: out.drawn.length }],
        },
      });
      if (p.human && !p.forfeited) this._sendHand(seat, out.drawn);
    } else if (move.type === R.ACTION.CARD && p.human && !p.forfeited) {
      this._user(p.userId, { event: EV.UserCardsValueTotal, userCardsValue: C.handPoints(st.hands[seat]) });
    }
    if (st.current !== seat) p.autoplay = false;
    if (out.roundOver) {
      this._schedule(this.s.roundEndDelayMs, () => this._endRound());
    } else if (!noTurn) {
      this._beginTurn();
    }
    return true;
  }

  _sendHand(seat, newCards) {
    const hand = this.round.hands[seat];
    const userId = this.seats[seat].userId;
    // Ascending positions, so inserting each at its index rebuilds the hand.
    const fresh = newCards.slice().sort(C.compareCodes);
    this._user(userId, { event: EV.GetCards, cards: hand.slice(), newCards: fresh });
    this._user(userId, { event: EV.UserCardsValueTotal, userCardsValue: C.handPoints(hand) });
  }

  _played(fields) {
    const st = this.round;
    const next = this.seats[st.current];
    return {
      event: EV.PlayedCard,
      affectedUser: null,
      botCount: this.seats.filter((p) => !p.human || p.forfeited).length,
      card: null,
      currentHand: [],
      isBot: false,
      nextDirection: st.direction,
      nextUser: next.userId,
      sayAce: false,
      sayEight: false,
      sayZob: false,
      tooltipObject: null,
      timeout: this.s.turnTimeoutMs,
      type: R.ACTION.CARD,
      userId: null,
      wishSuit: null,
      longSound: false,
      ...fields,
    };
  }

  _endRound() {
    const st = this.round;
    const res = R.roundResult(st);
    this.seats.forEach((p, i) => { p.score += res.points[i]; p.lastPoints = res.points[i]; });
    const fixed = this.s.roundsPerType[this.baseRoomType];
    const gameEnded = (fixed > 0 ? this.roundNo >= fixed : this.seats.some((p) => p.score >= this.s.targetScore))
      || this.roundNo >= this.s.maxRounds;
    this._room({
      event: EV.RoundEnd, roomType: this.roomType, gameEnded, forceEnd: false, winner: this.seats[res.winner].userId,
      usersInfo: this.seats.map((p, i) => ({
        timeout: this.s.turnTimeoutMs, cards: st.hands[i].map(C.toCard), validCards: [], seat: i,
        position: res.places[i], winner: i === res.winner, looser: res.places[i] === this.seats.length,
        missedAction: p.missed, status: 0, id: p.userId, action: 0, cardsValue: res.points[i],
      })),
    });
    if (gameEnded) this._schedule(this.s.gameEndDelayMs, () => this._endGame());
    else this._schedule(this.s.roundDelayMs, () => this._startRound());
  }

  // Final places by total (lowest first); ties go to the lower last round, then seat order.
  standings() {
    const idx = this.seats.map((_, i) => i);
    idx.sort((a, b) => this.seats[a].score - this.seats[b].score
      || this.seats[a].lastPoints - this.seats[b].lastPoints || a - b);
    const places = new Array(this.seats.length);
    idx.forEach((s, k) => { places[s] = k + 1; });
    return places;
  }

  rakeOf(pot) {
    const pct = Number(this.s.rakes[this.baseRoomType] ?? this.room.rake ?? 0);
    if (!(pct > 0)) return 0;
    return Math.min(pot, Math.floor((pot * pct) / 100));
  }

  _endGame() {
    const places = this.standings();
    const winner = places.indexOf(1);
    const prize = this.totalRates - this.rakeOf(this.totalRates);
    const data = this.seats.map((p, i) => {
      const won = i === winner;
      const gold = won ? prize : 0;
      const xp = p.forfeited ? 0 : (won ? this.s.xpWin : this.s.xpLose);
      return { userId: p.userId, winner: won, position: places[i], chipsInfo: { gold, xp } };
    });
    const results = [];
    this.seats.forEach((p, i) => {
      if (!p.human || p.forfeited) return;
      const { gold, xp } = data[i].chipsInfo;
      results.push({
        userId: p.userId, prize: gold, roomType: this.roomType, place: places[i], won: data[i].winner, goldDelta: gold - p.stake, xp,
      });
    });
    this._settle(results);
    this._room({ event: EV.GameEndData, data, forceEnd: false });
    this.ctx.log.info(`table ${this.id}: game over after ${this.roundNo} round(s), won by ${this.seats[winner].userId}`);
    this._finish();
  }

  // A seated player leaves a running game: the stake stays in the pot, a bot
  // plays the seat out, and the abandoned game counts as a loss at once.
  forfeit(userId) {
    const i = this.seatOf(userId);
    if (i < 0 || this.status !== 'playing' || this.seats[i].forfeited) return false;
    const p = this.seats[i];
    p.forfeited = true;
    this.ctx.log.info(`table ${this.id}: user ${userId} left the running game; a bot plays the seat`);
    try {
      this.ctx.accounts.recordGameResult(userId, {
        roomType: this.roomType, place: this.seats.length, won: false, goldDelta: -p.stake, xp: 0, out: true,
      });
    } catch (err) {
      this.ctx.log.error(`table ${this.id}: forfeit of user ${userId} not recorded: ${err.message}`);
    }
    if (this.humans().every((h) => h.forfeited) && !this.botsOnly) {
      this.ctx.log.info(`table ${this.id}: every player left; the game ends without a result`);
      this._finish();
      return true;
    }
    // If the leaver was on turn, the bot takes over now rather than at the time-out.
    if (this.round && !this.round.over && this.round.current === i) {
      this._clear();
      this._beginTurn();
    }
    return true;
  }

  setPresent(userId, present) {
    const i = this.seatOf(userId);
    if (i < 0) return;
    this.seats[i].present = present;
    if (present) this.seats[i].autoplay = false;
  }

  // Everything a returning player needs to rebuild the table, then their choices.
  reconnect(userId) {
    const seat = this.seatOf(userId);
    if (seat < 0 || this.status !== 'playing' || this.seats[seat].forfeited) return false;
    const p = this.seats[seat];
    p.present = true;
    p.autoplay = false;
    const st = this.round && !this.round.over ? this.round : null;
    const myTurn = st !== null && st.current === seat;
    const elapsed = this.ctx.now() - this.turnStartedAt;
    // Verbose only: a hand in a running game is nobody else's business.
    this.ctx.log.verbose(`table ${this.id}: user ${userId} is back at seat ${seat} holding ${st ? st.hands[seat].join(',') : ''}`);
    this._user(userId, {
      event: EV.ReconnectGameState,
      data: {
        userCards: st ? st.hands[seat].slice() : [],
        cards: st ? st.pile.slice() : [],
        nextUser: st ? {
          userId: this.seats[st.current].userId,
          timeout: Math.max(0, Math.round(this.s.turnTimeoutMs - elapsed)),
          handStartTime: Math.round(this.turnStartedAt),
        } : { userId: 0, timeout: 0, handStartTime: null },
        lastCard: st ? C.toCard(R.top(st)) : { suit: 0, value: null },
        deckCardsCount: st ? st.deck.length : 0,
        usersInfo: this.seats.map((q, i) => this._userInfo(q, i)),
        users: this.seats.map((q) => q.userId),
        totalRates: this.totalRates,
        // What the pile and the moves so far have set, so the returning player sees it as it is.
        nextDirection: st ? st.direction : 1,
        wishSuit: st && st.wish !== null ? st.wish : null,
        validCards: myTurn ? this._validCards(seat) : { event: EV.ValidCards, cards: [], action: 0, collectedCardsCount: 0, myTurn: false },
      },
    });
    // The balance the client just fetched already lacks the stake: show the pot only.
    this._user(userId, { event: EV.UserRates, totalRates: this.totalRates, userRate: 0 });
    if (st) this._user(userId, { event: EV.UserCardsValueTotal, userCardsValue: C.handPoints(st.hands[seat]) });
    if (myTurn) this._user(userId, this._validCards(seat));
    return true;
  }

  _userInfo(p, i) {
    const st = this.round && !this.round.over ? this.round : null;
    return {
      userId: p.userId, userName: p.name, name: p.name, avatarURL: p.avatarUrl,
      wins: p.wins, loses: p.loses, total: p.total, level: p.level, gifts: [], gender: p.gender,
      rate: this.bet, isBot: !p.human || p.forfeited, cardsCount: st ? st.hands[i].length : 0,
      timeout: this.s.turnTimeoutMs, seat: i,
    };
  }

  close() { this._clear(); }

  // Pays out and closes the table's books in one step; a failure leaves them open, so the next
  // start refunds the stakes rather than losing them.
  _settle(results) {
    if (!this._booksOpen) return;
    try {
      this.ctx.accounts.settleTable(this.id, results);
      this._booksOpen = false;
    } catch (err) {
      this.ctx.log.error(`table ${this.id}: results not recorded, stakes stay open for a refund: ${err.message}`);
    }
  }

  _finish() {
    if (this.status === 'finished') return;
    // A game that ends without a result (every player left) keeps the stakes in the pot.
    this._settle([]);
    this.status = 'finished';
    this._clear();
    this.ctx.onFinished(this);
  }

  // ---- plumbing -----------------------------------------------------------

  _room(body) { this.ctx.publish(roomChannel(this.id), body); }
  _user(userId, body) { this.ctx.publish(userChannel(userId), body); }

  _schedule(ms, fn) {
    this._clear();
    this._timer = this.ctx.timers.setTimeout(() => {
      this._timer = null;
      try {
        fn();
      } catch (err) {
        this.ctx.log.error(`table ${this.id}: ${err && err.stack ? err.stack : err}`);
      }
    }, ms);
  }

  _clear() {
    if (this._timer !== null) {
      this.ctx.timers.clearTimeout(this._timer);
      this._timer = null;
    }
  }
}

module.exports = { Table, EV, roomChannel, userChannel };

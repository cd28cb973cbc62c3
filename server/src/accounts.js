'use strict';

// Players and everything that belongs to them, over the database. Synchronous on purpose:
// the game calls it from inside its own event handlers, and every call is one short transaction.

const { ApiError } = require('./errors');

const DAY_MS = 24 * 3600 * 1000;

function dailyPeriod(ms) {
  return 'd:' + new Date(ms).toISOString().slice(0, 10);
}

function weeklyPeriod(ms) {
  const weekday = (new Date(ms).getUTCDay() + 6) % 7; // Monday is 0
  return 'w:' + new Date(ms - weekday * DAY_MS).toISOString().slice(0, 10);
}

// Printable text only, trimmed and bounded; what a name or address may hold.
function cleanText(value, max) {
  if (typeof value !== 'string') return '';
  // eslint-disable-next-line no-control-regex
  return value.replace(/[\u0000-\u001f\u007f]/g, '').trim().slice(0, max);
}

function createAccounts(db, config, { now = () => Date.now(), random = Math.random } = {}) {
  const eco = config.economy;
  const edgeOf = (level) => eco.edgePerLevel * level;

  const q = {
    byId: db.prepare('SELECT * FROM users WHERE id = ?'),
    byUid: db.prepare('SELECT * FROM users WHERE uid = ?'),
    insertUser: db.prepare('INSERT INTO users (uid, name, created_at) VALUES (?, ?, ?)'),
    setProfile: db.prepare('UPDATE users SET name = ?, avatar_url = ?, gender = ?, platform = ?, last_login = ? WHERE id = ?'),
    addGold: db.prepare('UPDATE users SET gold = gold + ? WHERE id = ? AND gold + ? >= 0'),
    gold: db.prepare('SELECT gold FROM users WHERE id = ?'),
    ledger: db.prepare('INSERT INTO gold_log (user_id, delta, balance, reason, at) VALUES (?, ?, ?, ?, ?)'),
    setProgress: db.prepare(`UPDATE users SET level = ?, xp = ?, wins = wins + ?, loses = loses + ?, outs = outs + ?,
      has_finished = MAX(has_finished, ?) WHERE id = ?`),
    result: db.prepare(`INSERT INTO results (user_id, room_type, place, won, out, gold_delta, xp, at)
      VALUES (?, ?, ?, ?, ?, ?, ?, ?)`),
    addPoints: db.prepare(`INSERT INTO leaderboard (period, user_id, points, updated) VALUES (?, ?, ?, ?)
      ON CONFLICT (period, user_id) DO UPDATE SET points = points + excluded.points, updated = excluded.updated`),
    levelUp: db.prepare('INSERT INTO level_ups (user_id, level, prize_gold, created_at) VALUES (?, ?, ?, ?)'),
    openLevelUps: db.prepare('SELECT * FROM level_ups WHERE user_id = ? AND collected_at IS NULL ORDER BY id'),
    collectLevelUp: db.prepare('UPDATE level_ups SET collected_at = ? WHERE id = ? AND collected_at IS NULL'),
    notify: db.prepare(`INSERT INTO notifications (user_id, type, currency, amount, gift_type, created_at)
      VALUES (?, ?, ?, ?, ?, ?)`),
    openNotifications: db.prepare('SELECT * FROM notifications WHERE user_id = ? AND collected_at IS NULL ORDER BY id'),
    collectNotification: db.prepare('UPDATE notifications SET collected_at = ? WHERE id = ? AND collected_at IS NULL'),
    unannounced: db.prepare('SELECT DISTINCT user_id FROM notifications WHERE announced_at IS NULL AND collected_at IS NULL'),
    announce: db.prepare('UPDATE notifications SET announced_at = ? WHERE user_id = ? AND announced_at IS NULL'),
    setVideoNext: db.prepare('UPDATE users SET video_next_at = ? WHERE id = ?'),
    resetCooldowns: db.prepare('UPDATE users SET video_next_at = 0, lucky_next_at = 0 WHERE id = ?'),
    setLucky: db.prepare('UPDATE users SET lucky_draw = ?, lucky_next_at = ? WHERE id = ?'),
    purchase: db.prepare(`INSERT INTO purchases (transaction_id, user_id, product_id, gold, price, currency, platform, at)
      VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (transaction_id) DO NOTHING`),
    board: db.prepare(`SELECT l.user_id, l.points, u.name, u.level, u.avatar_url FROM leaderboard l
      JOIN users u ON u.id = l.user_id WHERE l.period = ? ORDER BY l.points DESC, l.updated, l.user_id LIMIT ?`),
    boardCount: db.prepare('SELECT COUNT(*) AS n FROM leaderboard WHERE period = ?'),
    boardEntry: db.prepare('SELECT points, updated FROM leaderboard WHERE period = ? AND user_id = ?'),
    boardAhead: db.prepare(`SELECT COUNT(*) AS n FROM leaderboard WHERE period = ? AND
      (points > ? OR (points = ? AND (updated < ? OR (updated = ? AND user_id < ?))))`),
    unrewardedPeriods: db.prepare(`SELECT DISTINCT period FROM leaderboard
      WHERE period NOT IN (SELECT period FROM leaderboard_rewards)`),
    rewarded: db.prepare('INSERT INTO leaderboard_rewards (period, granted_at) VALUES (?, ?)'),
    getSetting: db.prepare('SELECT value FROM settings WHERE key = ?'),
    setSetting: db.prepare(`INSERT INTO settings (key, value) VALUES (?, ?)
      ON CONFLICT (key) DO UPDATE SET value = excluded.value`),
    deleteSetting: db.prepare('DELETE FROM settings WHERE key = ?'),
    openTable: db.prepare('INSERT INTO game_tables (id, room_type, bet, opened_at) VALUES (?, ?, ?, ?)'),
    stake: db.prepare('INSERT INTO table_stakes (table_id, user_id, amount, ledger_id) VALUES (?, ?, ?, ?)'),
    settleTable: db.prepare('UPDATE game_tables SET settled_at = ?, outcome = ? WHERE id = ? AND settled_at IS NULL'),
    unsettledTables: db.prepare('SELECT * FROM game_tables WHERE settled_at IS NULL ORDER BY opened_at'),
    stakesOf: db.prepare('SELECT * FROM table_stakes WHERE table_id = ? ORDER BY user_id'),
  };

  function row(userId) {
    const r = Number.isInteger(userId) ? q.byId.get(userId) : undefined;
    if (!r) throw new ApiError(401, 'unknown user');
    return r;
  }

  // Inside a transaction: moves gold and writes the ledger; refuses to go below zero.
  function moveGold(userId, delta, reason) {
    if (!Number.isInteger(delta)) throw new Error(`gold change must be a whole number, got ${delta}`);
    const res = q.addGold.run(delta, userId, delta);
    if (res.changes !== 1) {
      if (!q.byId.get(userId)) throw new Error(`unknown user ${userId}`);
      throw new Error(`balance of user ${userId} is too low for ${delta} (${reason})`);
    }
    const balance = q.gold.get(userId).gold;
    const entry = q.ledger.run(userId, delta, balance, String(reason), now());
    lastLedgerId = Number(entry.lastInsertRowid);
    return balance;
  }
  let lastLedgerId = 0;

  // Inside a transaction: a finished game's result, its prize credited with it.
  function recordResult(userId, { roomType, place, won, goldDelta, xp, out } = {}) {
    const r = row(userId);
    const at = now();
    const gained = Number.isInteger(xp) && xp > 0 ? xp : 0;
    let level = r.level;
    let rest = r.xp + gained;
    // Bounded so that a huge award cannot spin here; the remainder stays as experience.
    for (let i = 0; i < 1000 && rest >= edgeOf(level); i++) {
      rest -= edgeOf(level);
      level += 1;
      q.levelUp.run(userId, level, eco.levelPrizePerLevel * level, at);
    }
    const isOut = Boolean(out);
    q.setProgress.run(level, rest, won && !isOut ? 1 : 0, !won && !isOut ? 1 : 0, isOut ? 1 : 0, isOut ? 0 : 1, userId);
    q.result.run(userId, String(roomType || ''), Number.isInteger(place) ? place : 0, won ? 1 : 0, isOut ? 1 : 0,
      Number.isInteger(goldDelta) ? goldDelta : 0, gained, at);
    const points = isOut ? 0 : won ? eco.pointsWin : eco.pointsLoss;
    if (points > 0) {
      q.addPoints.run(dailyPeriod(at), userId, points, at);
      q.addPoints.run(weeklyPeriod(at), userId, points, at);
    }
  }

  function collectOpenNotifications(userId) {
    const at = now();
    const out = [];
    for (const n of q.openNotifications.all(userId)) {
      if (q.collectNotification.run(at, n.id).changes !== 1) continue;
      if (n.amount > 0 && n.currency === 'gold') moveGold(userId, n.amount, `gift:${n.gift_type}:${n.id}`);
      out.push({ type: n.type, currency: n.currency, amount: n.amount, giftType: n.gift_type });
    }
    return out;
  }

  const api = {
    // Creates or finds the player of an account; a first login gets the registration bonus, and
    // gifts that waited for the player are handed over too.
    login: db.transaction(({ uid, name, avatarUrl, gender, platform }) => {
      const cleanName = cleanText(name, 32);
      let user = q.byUid.get(uid);
      const bonuses = [];
      const created = !user;
      if (created) {
        const id = Number(q.insertUser.run(uid, cleanName, now()).lastInsertRowid);
        if (eco.registrationBonus > 0) {
          moveGold(id, eco.registrationBonus, 'registration');
          bonuses.push({ type: 'gold', currency: 'gold', amount: eco.registrationBonus, giftType: 'registration' });
        }
        user = q.byId.get(id);
      }
      bonuses.push(...collectOpenNotifications(user.id));
      const previousLogin = user.last_login;
      q.setProfile.run(
        cleanName || user.name || `Player ${user.id}`,
        typeof avatarUrl === 'string' ? cleanText(avatarUrl, 512) : user.avatar_url,
        Number.isInteger(gender) ? gender : user.gender,
        cleanText(platform, 16) || user.platform,
        now(),
        user.id,
      );
      return { user: q.byId.get(user.id), bonuses, created, previousLogin };
    }),

    get(userId) {
      const r = Number.isInteger(userId) ? q.byId.get(userId) : undefined;
      if (!r) return null;
      return {
        userId: r.id, name: r.name, avatarUrl: r.avatar_url, gender: r.gender, gold: r.gold,
        level: r.level, xp: r.xp, edge: edgeOf(r.level), wins: r.wins, loses: r.loses, outs: r.outs, draws: r.draws,
      };
    },

    row,

    changeGold: db.transaction((userId, delta, reason) => moveGold(userId, delta, reason)),

    recordGameResult: db.transaction((userId, result) => recordResult(userId, result)),

    // Opens a table's books and takes every stake it can in one transaction. A player whose
    // balance no longer covers the bet is left out; the others' stakes are kept with their ledger
    // entries until the table is settled or refunded.
    takeStakes: db.transaction((tableId, roomType, bet, userIds) => {
      q.openTable.run(String(tableId), String(roomType), bet, now());
      const taken = [];
      for (const userId of userIds) {
        try {
          moveGold(userId, -bet, `stake:${roomType}:${tableId}`);
        } catch (err) {
          continue;
        }
        q.stake.run(String(tableId), userId, bet, lastLedgerId);
        taken.push(userId);
      }
      return taken;
    }),

    // Pays a finished game out and closes its books at once, so a restart never refunds a game
    // that was paid. Each result: { userId, prize, roomType, place, won, goldDelta, xp }.
    settleTable: db.transaction((tableId, results = []) => {
      if (q.settleTable.run(now(), 'played', String(tableId)).changes !== 1) {
        throw new Error(`table ${tableId} is not open`);
      }
      for (const r of results) {
        if (r.prize > 0) moveGold(r.userId, r.prize, `prize:${r.roomType}:${tableId}`);
        recordResult(r.userId, r);
      }
    }),

    // At start-up: every table the last run left open gives its stakes back, in one transaction.
    refundOpenTables: db.transaction(() => {
      let refunds = 0;
      for (const t of q.unsettledTables.all()) {
        for (const s of q.stakesOf.all(t.id)) {
          if (s.amount > 0) moveGold(s.user_id, s.amount, `refund:${t.room_type}:${t.id}`);
          refunds++;
        }
        q.settleTable.run(now(), 'refunded', t.id);
      }
      return refunds;
    }),

    rooms() {
      return config.rooms;
    },

    // Level-ups since the last check, their prizes credited now.
    collectLevelUps: db.transaction((userId) => {
      row(userId);
      const at = now();
      const out = [];
      for (const l of q.openLevelUps.all(userId)) {
        if (q.collectLevelUp.run(at, l.id).changes !== 1) continue;
        if (l.prize_gold > 0) moveGold(userId, l.prize_gold, `level:${l.level}`);
        out.push({ level: l.level, prize: [{ type: 'gold', amount: l.prize_gold }] });
      }
      return out;
    }),

    collectNotifications: db.transaction((userId) => {
      row(userId);
      return collectOpenNotifications(userId);
    }),

    addNotification: db.transaction((userId, { amount, giftType = 'adminGift', type = 'gift', currency = 'gold' }) => {
      row(userId);
      if (!Number.isInteger(amount) || amount < 0) throw new Error('a gift needs a whole, non-negative amount');
      return Number(q.notify.run(userId, type, currency, amount, giftType, now()).lastInsertRowid);
    }),

    // Players with gifts nobody has told them about yet.
    usersToAnnounce() {
      return q.unannounced.all().map((r) => r.user_id);
    },

    markAnnounced(userId) {
      q.announce.run(now(), userId);
    },

    // For manual testing: both free rewards are available again at once.
    resetCooldowns(userId) {
      row(userId);
      q.resetCooldowns.run(userId);
    },

    videoRemaining(userId) {
      return Math.max(0, row(userId).video_next_at - now());
    },

    videoViewed: db.transaction((userId) => {
      const r = row(userId);
      const left = r.video_next_at - now();
      if (left > 0) throw new ApiError(429, `the next video reward is available in ${Math.ceil(left / 1000)} s`);
      const gold = eco.videoReward > 0 ? moveGold(userId, eco.videoReward, 'video') : r.gold;
      q.setVideoNext.run(now() + eco.videoCooldownMs, userId);
      return { gold, remaining: eco.videoCooldownMs };
    }),

    luckyRemaining(userId) {
      return Math.max(0, row(userId).lucky_next_at - now());
    },

    // The prizes of the next draw, decided now and kept until it is opened, so asking twice
    // shows the same cards.
    luckyDraw: db.transaction((userId) => {
      const r = row(userId);
      const left = r.lucky_next_at - now();
      if (left > 0) throw new ApiError(429, `the lucky cards are available in ${Math.ceil(left / 1000)} s`);
      let prizes = null;
      try {
        prizes = r.lucky_draw ? JSON.parse(r.lucky_draw) : null;
      } catch {
        prizes = null;
      }
      if (!Array.isArray(prizes) || !prizes.every(Number.isInteger)) {
        const pool = eco.luckyPrizes;
        prizes = Array.from({ length: eco.luckyCardsPerDraw }, () => pool[Math.floor(random() * pool.length) % pool.length]);
        q.setLucky.run(JSON.stringify(prizes), r.lucky_next_at, userId);
      }
      return prizes;
    }),

    // Credits the drawn prizes once and starts the cool-down.
    luckyOpened: db.transaction((userId) => {
      const r = row(userId);
      let prizes = null;
      try {
        prizes = r.lucky_draw ? JSON.parse(r.lucky_draw) : null;
      } catch {
        prizes = null;
      }
      if (!Array.isArray(prizes) || r.lucky_next_at > now()) {
        return { success: false, remaining: Math.max(0, r.lucky_next_at - now()) };
      }
      const total = prizes.filter(Number.isInteger).reduce((a, b) => a + b, 0);
      if (total > 0) moveGold(userId, total, 'lucky');
      q.setLucky.run(null, now() + eco.luckyCooldownMs, userId);
      return { success: true, remaining: eco.luckyCooldownMs };
    }),

    // Credits a store transaction at most once, whoever sends it again.
    purchase: db.transaction((userId, { transactionId, product, price, currency, platform }) => {
      row(userId);
      const at = now();
      const res = q.purchase.run(transactionId, userId, product.productId, product.value,
        Number.isFinite(price) ? price : null, typeof currency === 'string' ? currency.slice(0, 8) : null,
        typeof platform === 'string' ? platform.slice(0, 16) : null, at);
      if (res.changes !== 1) return { credited: false, total: q.gold.get(userId).gold };
      const total = moveGold(userId, product.value, `purchase:${product.productId}:${transactionId}`);
      return { credited: true, total };
    }),

    leaderboard(userId, type) {
      const r = row(userId);
      const at = now();
      const period = type === 1 ? dailyPeriod(at) : weeklyPeriod(at);
      const rewards = type === 1 ? eco.dailyRewards : eco.weeklyRewards;
      if (!r.has_finished) {
        return { success: true, users: [], userPosition: 0, allUsersCount: 0, available: false, type };
      }
      const users = q.board.all(period, eco.leaderboardSize).map((b, i) => ({
        userId: b.user_id, rank: i + 1, level: b.level, avatarURL: b.avatar_url, fullName: b.name,
        points: b.points, reward: i < rewards.length,
      }));
      const mine = q.boardEntry.get(period, userId);
      const userPosition = mine
        ? q.boardAhead.get(period, mine.points, mine.points, mine.updated, mine.updated, userId).n + 1
        : 0;
      return { success: true, users, userPosition, allUsersCount: q.boardCount.get(period).n, available: true, type };
    },

    // Hands the top places of every finished day and week their reward, once.
    grantLeaderboardRewards: db.transaction(() => {
      const at = now();
      const current = new Set([dailyPeriod(at), weeklyPeriod(at)]);
      let granted = 0;
      for (const { period } of q.unrewardedPeriods.all()) {
        if (current.has(period)) continue;
        const daily = period.startsWith('d:');
        const rewards = daily ? eco.dailyRewards : eco.weeklyRewards;
        const giftType = daily ? 'leaderboardDailyReward' : 'leaderboardWeeklyReward';
        q.board.all(period, rewards.length).forEach((b, i) => {
          q.notify.run(b.user_id, 'gift', 'gold', rewards[i], giftType, at);
          granted++;
        });
        q.rewarded.run(period, at);
      }
      return granted;
    }),

    userUpdate(userId) {
      const r = row(userId);
      return {
        outs: r.outs, wins: r.wins, loses: r.loses, total: r.wins + r.loses + r.outs + r.draws,
        gold: r.gold, edge: edgeOf(r.level), xp: r.xp, level: r.level, vipDt: null, fullName: r.name,
      };
    },

    setting(key) {
      const r = q.getSetting.get(key);
      return r ? r.value : null;
    },

    setSetting(key, value) {
      if (value === null) q.deleteSetting.run(key);
      else q.setSetting.run(key, String(value));
    },
  };
  return api;
}

module.exports = { createAccounts, dailyPeriod, weeklyPeriod, cleanText };

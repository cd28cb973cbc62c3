'use strict';

// Friend rooms: a host opens a room under a six-digit code, friends sit down with the code, and
// the host starts the game, which then runs at an ordinary table. Until the start a room is only
// a list of members: no gold moves, so leaving or a closed room costs nothing. Codes come from a
// CSPRNG and are not handed out again while open or within one TTL of closing, so an old code
// never leads into a stranger's room. Wrong codes from one player are slowed down so codes
// cannot be guessed.

const crypto = require('node:crypto');

const FRIEND_ROOM = 56;
const REQ = Object.freeze({ create: 43, join: 44, get: 45, leave: 46, start: 57 });
const ROOM_TYPE = 'friends';

const FREE_MISSES = 3;
const FIRST_BACKOFF_MS = 2000;
const MAX_BACKOFF_MS = 60000;
const CODE_ATTEMPTS = 1000;
// Retired codes past this many are freed oldest first, so a flood of creates can neither grow the
// list without bound nor use up the codes for everyone.
const MAX_RETIRED = 200000;

const has = (o, k) => Object.prototype.hasOwnProperty.call(o, k);

// A code as typed: six digits (a number is padded back, since a reader may have taken it as one).
function readCode(v) {
  if (typeof v === 'number' && Number.isInteger(v) && v >= 0 && v < 1e6) return String(v).padStart(6, '0');
  if (typeof v !== 'string') return null;
  const s = v.trim();
  return /^\d{6}$/.test(s) ? s : null;
}

// deps: { accounts, rooms(), toUser(userId, body), timers, now(), ttlMs, log, maintenance(),
//         isPlaying(userId), leaveQueue(userId), startTable({...}), codeSource() }
function createFriendRooms(deps) {
  const { accounts, toUser, timers, now, log } = deps;
  const nextCode = typeof deps.codeSource === 'function' ? deps.codeSource : () => crypto.randomInt(1000000);
  const byCode = new Map();      // code -> open room
  const memberOf = new Map();    // userId -> open room
  const closedCodes = new Map(); // code -> when it closed, oldest first
  const misses = new Map();      // userId -> { count, until, at }
  const ttl = () => deps.ttlMs;

  function view(room, status, receiverId, extra = {}) {
    return {
      event: FRIEND_ROOM,
      status,
      roomCode: room.code,
      baseRoomType: room.baseRoomType,
      seats: room.seats,
      bet: room.bet,
      hostId: room.hostId,
      isHost: receiverId === room.hostId,
      players: room.members.map((m) => ({ userId: m.userId, name: m.name, avatar: m.avatar })),
      expiresAt: room.expiresAt,
      ...extra,
    };
  }

  function refuse(userId, request, reason, extra = {}) {
    toUser(userId, { event: FRIEND_ROOM, status: 'refused', reason, request, ...extra });
  }

  function tellOthers(room, exceptId) {
    for (const m of room.members) if (m.userId !== exceptId) toUser(m.userId, view(room, 'open', m.userId));
  }

  function pruneClosed() {
    const cutoff = now() - ttl();
    for (const [code, at] of closedCodes) {
      if (at > cutoff) break;
      closedCodes.delete(code);
    }
  }

  function freshCode() {
    pruneClosed();
    for (let i = 0; i < CODE_ATTEMPTS; i++) {
      const n = Number(nextCode());
      if (!Number.isInteger(n) || n < 0 || n >= 1e6) continue;
      const code = String(n).padStart(6, '0');
      if (!byCode.has(code) && !closedCodes.has(code)) return code;
    }
    return null;
  }

  // The room ends: its code stops working at once and stays retired for one TTL.
  function closeRoom(room) {
    if (room.timer !== null) timers.clearTimeout(room.timer);
    room.timer = null;
    byCode.delete(room.code);
    closedCodes.delete(room.code);
    closedCodes.set(room.code, now());
    if (closedCodes.size > MAX_RETIRED) closedCodes.delete(closedCodes.keys().next().value);
    for (const m of room.members) if (memberOf.get(m.userId) === room) memberOf.delete(m.userId);
  }

  function expire(room) {
    room.timer = null;
    if (byCode.get(room.code) !== room) return;
    log.info(`friends room of ${room.hostId}: expired unstarted`);
    const members = room.members.slice();
    closeRoom(room);
    for (const m of members) toUser(m.userId, view(room, 'closed', m.userId, { reason: 'expired' }));
  }

  // Leaves the player's open room, if any: the host closes it for everyone.
  function leaveRoom(userId) {
    const room = memberOf.get(userId);
    if (!room) return false;
    const before = view(room, 'left', userId);
    if (room.hostId === userId) {
      const others = room.members.filter((m) => m.userId !== userId);
      closeRoom(room);
      toUser(userId, before);
      for (const m of others) toUser(m.userId, view(room, 'closed', m.userId, { reason: 'hostLeft' }));
      log.info(`friends room of ${userId}: closed by its host`);
      return true;
    }
    room.members = room.members.filter((m) => m.userId !== userId);
    memberOf.delete(userId);
    toUser(userId, before);
    tellOthers(room, userId);
    return true;
  }

  function member(account) {
    return { userId: account.userId, name: account.name || `Player ${account.userId}`, avatar: String(account.avatarUrl || '') };
  }

  // The checks every seat-taking request shares; a reason, or null when the player may sit.
  function seatProblem(userId, account, room) {
    if (deps.isPlaying(userId)) return 'alreadyPlaying';
    if (!account) return 'notInRoom';
    if ((account.level | 0) < (Number(room.minLevel) || 0)) return 'levelTooLow';
    if ((Number(account.gold) || 0) < (Number(room.bet) || 0)) return 'notEnoughGold';
    return null;
  }

  // The named base room, or by default the cheapest two-seat one.
  function baseRoom(body) {
    const rooms = deps.rooms();
    const seatsOf = (r) => Number(r && r.playersCount);
    const usable = (key) => has(rooms, key) && rooms[key] && [2, 4].includes(seatsOf(rooms[key]));
    if (typeof body.baseRoomType === 'string') {
      return usable(body.baseRoomType) ? { key: body.baseRoomType, room: rooms[body.baseRoomType] } : null;
    }
    let best = null;
    for (const key of Object.keys(rooms)) {
      if (!usable(key) || seatsOf(rooms[key]) !== 2) continue;
      if (!best || (Number(rooms[key].bet) || 0) < (Number(best.room.bet) || 0)) best = { key, room: rooms[key] };
    }
    return best;
  }

  function create(userId, body) {
    const base = baseRoom(body);
    if (!base) { refuse(userId, REQ.create, 'unknownRoomType'); return; }
    if (deps.maintenance()) { refuse(userId, REQ.create, 'maintenance'); return; }
    const account = accounts.get(userId);
    const problem = seatProblem(userId, account, base.room);
    if (problem) { refuse(userId, REQ.create, problem); return; }
    leaveRoom(userId);
    deps.leaveQueue(userId);
    const code = freshCode();
    if (code === null) {
      log.error('friends rooms: no free code found');
      refuse(userId, REQ.create, 'maintenance');
      return;
    }
    const createdAt = now();
    const room = {
      code,
      baseRoomType: base.key,
      room: base.room,
      seats: Number(base.room.playersCount),
      bet: Math.max(0, Math.floor(Number(base.room.bet) || 0)),
      hostId: userId,
      members: [member(account)],
      expiresAt: createdAt + ttl(),
      timer: null,
    };
    room.timer = timers.setTimeout(() => expire(room), ttl());
    byCode.set(code, room);
    memberOf.set(userId, room);
    log.info(`friends room of ${userId}: opened on ${base.key}`);
    toUser(userId, view(room, 'open', userId));
  }

  function missFor(userId) {
    const t = now();
    if (misses.size > 4096) {
      for (const [id, m] of misses) if (t - m.at > Math.max(ttl(), MAX_BACKOFF_MS)) misses.delete(id);
    }
    return misses.get(userId);
  }

  function miss(userId) {
    const t = now();
    const m = misses.get(userId) || { count: 0, until: 0, at: t };
    m.count++;
    m.at = t;
    if (m.count >= FREE_MISSES) m.until = t + Math.min(MAX_BACKOFF_MS, FIRST_BACKOFF_MS * 2 ** (m.count - FREE_MISSES));
    misses.set(userId, m);
  }

  function join(userId, body) {
    if (deps.maintenance()) { refuse(userId, REQ.join, 'maintenance'); return; }
    if (deps.isPlaying(userId)) { refuse(userId, REQ.join, 'alreadyPlaying'); return; }
    const m = missFor(userId);
    if (m && m.until > now()) {
      refuse(userId, REQ.join, 'tooManyTries', { retryAfterMs: m.until - now() });
      return;
    }
    const code = readCode(body.roomCode);
    const room = code === null ? undefined : byCode.get(code);
    if (!room) {
      pruneClosed();
      const reason = code !== null && closedCodes.has(code) ? 'expired' : 'wrongCode';
      miss(userId);
      log.info(`user ${userId}: friends room code refused (${reason})`);
      refuse(userId, REQ.join, reason);
      return;
    }
    if (room.members.some((x) => x.userId === userId)) {
      misses.delete(userId);
      toUser(userId, view(room, 'open', userId));
      return;
    }
    if (room.members.length >= room.seats) { refuse(userId, REQ.join, 'full'); return; }
    const account = accounts.get(userId);
    const problem = seatProblem(userId, account, room.room);
    if (problem) { refuse(userId, REQ.join, problem); return; }
    misses.delete(userId);
    leaveRoom(userId);
    deps.leaveQueue(userId);
    room.members.push(member(account));
    memberOf.set(userId, room);
    toUser(userId, view(room, 'open', userId));
    tellOthers(room, userId);
  }

  function get(userId) {
    const room = memberOf.get(userId);
    toUser(userId, room ? view(room, 'open', userId) : { event: FRIEND_ROOM, status: 'none' });
  }

  function leave(userId) {
    if (!leaveRoom(userId)) refuse(userId, REQ.leave, 'notInRoom');
  }

  // How many seats the table gets for these humans, or null when it cannot start.
  function tableSeats(room, humans, fillWithBots) {
    if (humans < 2) return null;
    if (humans >= room.seats) return room.seats;
    if (fillWithBots) return room.seats;
    return humans === 2 ? 2 : null;
  }

  function start(userId, body) {
    const room = memberOf.get(userId);
    if (!room) { refuse(userId, REQ.start, 'notInRoom'); return; }
    if (room.hostId !== userId) { refuse(userId, REQ.start, 'notHost'); return; }
    if (deps.maintenance()) { refuse(userId, REQ.start, 'maintenance'); return; }
    const fillWithBots = body.fillWithBots === true;
    if (tableSeats(room, room.members.length, fillWithBots) === null) { refuse(userId, REQ.start, 'notEnoughPlayers'); return; }
    const hostAccount = accounts.get(userId);
    if (!hostAccount || (Number(hostAccount.gold) || 0) < room.bet) { refuse(userId, REQ.start, 'notEnoughGold'); return; }
    // Balances may have changed since the joins: whoever can no longer pay leaves the room.
    const broke = room.members.filter((x) => {
      if (x.userId === userId) return false;
      const a = accounts.get(x.userId);
      return !a || (Number(a.gold) || 0) < room.bet;
    });
    if (broke.length > 0) {
      const gone = new Set(broke.map((x) => x.userId));
      room.members = room.members.filter((x) => !gone.has(x.userId));
      for (const x of broke) {
        memberOf.delete(x.userId);
        refuse(x.userId, REQ.start, 'notEnoughGold');
      }
      tellOthers(room, -1);
    }
    const seats = tableSeats(room, room.members.length, fillWithBots);
    if (seats === null) { refuse(userId, REQ.start, 'notEnoughPlayers'); return; }
    const members = room.members.slice();
    closeRoom(room);
    log.info(`friends room of ${userId}: started with ${members.length} player(s) at ${seats} seat(s)`);
    for (const x of members) toUser(x.userId, view(room, 'started', x.userId, { seats }));
    deps.startTable({
      baseRoomType: room.baseRoomType, room: room.room, seats, userIds: members.map((x) => x.userId),
    });
  }

  return {
    handle(userId, body) {
      switch (body.event) {
        case REQ.create: create(userId, body); return true;
        case REQ.join: join(userId, body); return true;
        case REQ.get: get(userId); return true;
        case REQ.leave: leave(userId); return true;
        case REQ.start: start(userId, body); return true;
        default: return false;
      }
    },
    // A player who goes to play elsewhere gives up the room.
    leave: leaveRoom,
    roomOf(userId) { const r = memberOf.get(userId); return r ? r.code : null; },
    openRooms() { return byCode.size; },
    close() {
      for (const room of byCode.values()) if (room.timer !== null) timers.clearTimeout(room.timer);
      byCode.clear();
      memberOf.clear();
    },
  };
}

module.exports = { createFriendRooms, FRIEND_ROOM, ROOM_TYPE, REQ };

'use strict';

// The game side of the realtime channel: matchmaking, rooms and their tables.
// The platform layer has already checked who sent what; this module still
// treats every body as untrusted data.

const crypto = require('node:crypto');
const { Table, userChannel } = require('./table');
const { gameSettings } = require('./settings');
const { createFriendRooms, ROOM_TYPE: FRIENDS } = require('./friends');

const EVT = Object.freeze({
  WelcomeUser: 0, FindRoom: 1, JoinRoom: 2, Play: 8, WelcomeUserCb: 14, AllowPlay: 21,
  ForceLeaveUser: 27, Replay: 31, SayHello: 33, SayHelloReconnect: 34,
  CreateFriendRoom: 43, JoinFriendRoom: 44, GetFriendRoom: 45, LeaveFriendRoom: 46, FriendRoom: 56, StartFriendRoom: 57,
});

const MSG_NOT_ENOUGH_GOLD = 1;
const MSG_MAINTENANCE = -2;
const MSG_REFUSED = 0;

// Small, fast and repeatable: a seeded game deals the same cards every run.
function seededRandom(seed) {
  let a = (Number(seed) >>> 0) || 0x9e3779b9;
  return function mulberry32() {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Unpredictable shuffles in production, from a refilled pool of random bytes.
const pool = { buf: Buffer.alloc(0), at: 0 };
function cryptoRandom() {
  if (pool.at + 6 > pool.buf.length) {
    pool.buf = crypto.randomBytes(6 * 1024);
    pool.at = 0;
  }
  const v = pool.buf.readUIntBE(pool.at, 6);
  pool.at += 6;
  return v / 2 ** 48;
}

function normalizeLog(log) {
  const noop = () => {};
  if (typeof log === 'function') {
    return {
      verbose: (m) => log('verbose', m), info: (m) => log('info', m), warn: (m) => log('warn', m), error: (m) => log('error', m),
    };
  }
  if (log && typeof log === 'object') {
    const pick = (...names) => {
      for (const n of names) if (typeof log[n] === 'function') return log[n].bind(log);
      return noop;
    };
    return {
      verbose: pick('verbose', 'debug'), info: pick('info', 'log'), warn: pick('warn', 'warning', 'info'), error: pick('error', 'warn'),
    };
  }
  return { verbose: noop, info: noop, warn: noop, error: noop };
}

function createHub({ accounts, config, publish, log, random, timers, now, codeSource } = {}) {
  if (!accounts || typeof publish !== 'function') throw new Error('createHub needs accounts and publish');
  const settings = gameSettings(config);
  const L = normalizeLog(log);
  const rnd = typeof random === 'function' ? random
    : settings.seed !== undefined && settings.seed !== null ? seededRandom(settings.seed) : cryptoRandom;
  const clock = typeof now === 'function' ? now : () => Date.now();
  const tm = timers || { setTimeout: (fn, ms) => setTimeout(fn, ms), clearTimeout: (h) => clearTimeout(h) };

  const tables = new Map();   // roomId -> Table (waiting or playing)
  const waiting = new Map();  // roomType -> Table accepting players
  const seatOf = new Map();   // userId -> Table
  const sockets = new Map();  // userId -> open socket count
  let botSeq = 0;
  let roomSeq = 0;
  let closed = false;

  function safePublish(channel, body) {
    try {
      publish(channel, body);
    } catch (err) {
      L.error(`publish on ${channel} failed: ${err && err.message}`);
    }
  }

  const ctx = {
    publish: safePublish,
    accounts,
    log: L,
    random: rnd,
    timers: tm,
    now: clock,
    settings,
    nextBotId: () => 2000000000 - (++botSeq % 100000000),
    onStarted(table) {
      if (waiting.get(table.roomType) === table) waiting.delete(table.roomType);
    },
    onSeatReleased(table, userId) {
      if (seatOf.get(userId) === table) seatOf.delete(userId);
    },
    onFinished(table) {
      tables.delete(table.id);
      if (waiting.get(table.roomType) === table) waiting.delete(table.roomType);
      for (const p of table.seats) {
        if (p.human && seatOf.get(p.userId) === table) seatOf.delete(p.userId);
      }
    },
  };

  function maintenance() {
    const c = config || {};
    return Boolean(typeof c.maintenance === 'function' ? c.maintenance() : c.maintenance);
  }

  function roomsConfig() {
    try {
      const r = accounts.rooms();
      return r && typeof r === 'object' ? r : {};
    } catch (err) {
      L.error(`rooms config unavailable: ${err.message}`);
      return {};
    }
  }

  function toUser(userId, body) { safePublish(userChannel(userId), body); }

  function allow(userId, roomType, ok, message, replay) {
    toUser(userId, { event: EVT.AllowPlay, allowPlay: ok, roomType, message: ok ? 0 : message, replay });
  }

  function newRoomId() {
    roomSeq++;
    return `${roomSeq.toString(36)}${crypto.randomBytes(4).toString('hex')}`;
  }

  // find-room and replay share the rules: the server decides whether the
  // player may sit down and, if so, at which table.
  function findRoom(userId, body, replay) {
    const roomType = typeof body.roomType === 'string' ? body.roomType : '';
    const rooms = roomsConfig();
    const room = Object.prototype.hasOwnProperty.call(rooms, roomType) ? rooms[roomType] : null;
    if (!room || !(Number(room.playersCount) >= 2)) {
      L.info(`user ${userId}: find room for unknown type ${JSON.stringify(roomType).slice(0, 40)}`);
      allow(userId, roomType, false, MSG_REFUSED, replay);
      return;
    }
    if (maintenance()) { allow(userId, roomType, false, MSG_MAINTENANCE, replay); return; }
    const current = seatOf.get(userId);
    if (current && current.status === 'playing' && current.holds(userId)) {
      // Still seated in a running game: resuming it goes through the welcome.
      allow(userId, roomType, false, MSG_REFUSED, replay);
      return;
    }
    if (current) leaveWaiting(userId);
    const account = accounts.get(userId);
    if (!account) { allow(userId, roomType, false, MSG_REFUSED, replay); return; }
    if ((account.level | 0) < (Number(room.minLevel) || 0)) { allow(userId, roomType, false, MSG_REFUSED, replay); return; }
    if ((Number(account.gold) || 0) < (Number(room.bet) || 0)) { allow(userId, roomType, false, MSG_NOT_ENOUGH_GOLD, replay); return; }

    // A refused find-room keeps the friends room; a seat elsewhere gives it up.
    friends.leave(userId);
    let table = waiting.get(roomType);
    if (!table || table.status !== 'waiting' || table.isFull()) {
      table = new Table({ id: newRoomId(), roomType, room, ctx });
      tables.set(table.id, table);
      waiting.set(roomType, table);
    }
    table.addHuman(account);
    seatOf.set(userId, table);
    if (table.isFull() && waiting.get(roomType) === table) waiting.delete(roomType);
    allow(userId, roomType, true, 0, replay);
    toUser(userId, { event: EVT.JoinRoom, roomId: table.id, roomType });
  }

  function leaveWaiting(userId) {
    const table = seatOf.get(userId);
    if (!table || table.status !== 'waiting') return false;
    seatOf.delete(userId);
    table.removeWaiting(userId);
    return true;
  }

  function leave(userId, body) {
    const table = seatOf.get(userId);
    if (!table) return;
    const roomId = body.roomId;
    // A leave naming another room is a stale message from an earlier game.
    if (roomId !== null && roomId !== undefined && roomId !== '' && roomId !== table.id) return;
    if (table.status === 'waiting') { leaveWaiting(userId); return; }
    seatOf.delete(userId);
    table.forfeit(userId);
  }

  function isPlaying(userId) {
    const table = seatOf.get(userId);
    return Boolean(table && table.status === 'playing' && table.holds(userId));
  }

  // A started friends room sits its members down as find-room would; the table then runs as any.
  function startFriendTable({ baseRoomType, room, seats, userIds }) {
    const table = new Table({ id: newRoomId(), roomType: FRIENDS, baseRoomType, room, seats, ctx });
    tables.set(table.id, table);
    const seated = [];
    for (const userId of userIds) {
      leaveWaiting(userId);
      const account = accounts.get(userId);
      if (!account || !table.addHuman(account)) continue;
      seatOf.set(userId, table);
      seated.push(userId);
    }
    for (const userId of seated) {
      allow(userId, FRIENDS, true, 0, false);
      toUser(userId, { event: EVT.JoinRoom, roomId: table.id, roomType: FRIENDS, seats: table.capacity });
    }
    table.closeSeating();
  }

  const friends = createFriendRooms({
    accounts,
    rooms: roomsConfig,
    toUser,
    timers: tm,
    now: clock,
    ttlMs: settings.friendRoomTtlMs,
    log: L,
    maintenance,
    isPlaying,
    leaveQueue: leaveWaiting,
    startTable: startFriendTable,
    codeSource,
  });

  function welcome(userId) {
    const table = seatOf.get(userId);
    let data = null;
    if (table && table.status === 'playing' && table.holds(userId)) {
      data = { roomId: table.id, roomType: table.roomType };
      // Rooms data cannot tell a friends table's seats.
      if (table.roomType === FRIENDS) data.seats = table.capacity;
    } else if (table) {
      // A fresh start-up while queued: the client shows the lobby, so the queue place goes.
      // A friends room is not a table yet and keeps the member.
      leaveWaiting(userId);
    }
    L.info(`user ${userId}: welcome ${data ? `back to table ${data.roomId}` : 'to the lobby'}`);
    toUser(userId, { event: EVT.WelcomeUserCb, data });
  }

  function isBody(body) {
    return body !== null && typeof body === 'object' && !Array.isArray(body);
  }

  function guard(what, fn) {
    if (closed) return;
    try {
      fn();
    } catch (err) {
      L.error(`${what} failed: ${err && err.stack ? err.stack : err}`);
    }
  }

  return {
    handleUserEvent(userId, body) {
      guard('user event', () => {
        if (!Number.isInteger(userId) || !isBody(body)) return;
        switch (body.event) {
          case EVT.WelcomeUser: welcome(userId); break;
          case EVT.FindRoom: findRoom(userId, body, false); break;
          case EVT.Replay: findRoom(userId, body, true); break;
          case EVT.ForceLeaveUser: leave(userId, body); break;
          case EVT.CreateFriendRoom: case EVT.JoinFriendRoom: case EVT.GetFriendRoom: case EVT.LeaveFriendRoom:
          case EVT.StartFriendRoom:
            friends.handle(userId, body);
            break;
          default:
            L.verbose(`user ${userId}: unknown user event dropped`);
        }
      });
    },

    handleRoomEvent(userId, roomId, body) {
      guard('room event', () => {
        if (!Number.isInteger(userId) || !isBody(body)) return;
        const table = seatOf.get(userId);
        if (!table || table.id !== String(roomId)) return;
        switch (body.event) {
          case EVT.SayHello: table.sayHello(userId); break;
          case EVT.SayHelloReconnect: table.reconnect(userId); break;
          case EVT.Play: table.handleMove(userId, body); break;
          default:
            L.verbose(`user ${userId}: unknown room event dropped`);
        }
      });
    },

    roomOf(userId) {
      const table = seatOf.get(userId);
      return table && table.status !== 'finished' ? table.id : null;
    },

    userConnected(userId) {
      guard('connect', () => {
        sockets.set(userId, (sockets.get(userId) || 0) + 1);
        const table = seatOf.get(userId);
        if (table) table.setPresent(userId, true);
      });
    },

    userDisconnected(userId) {
      guard('disconnect', () => {
        const n = (sockets.get(userId) || 0) - 1;
        if (n > 0) { sockets.set(userId, n); return; }
        sockets.delete(userId);
        const table = seatOf.get(userId);
        if (!table) return;
        // Nobody is waiting any more; a running game keeps the seat for a return.
        if (table.status === 'waiting') leaveWaiting(userId);
        else table.setPresent(userId, false);
      });
    },

    close() {
      closed = true;
      friends.close();
      for (const t of tables.values()) t.close();
      tables.clear();
      waiting.clear();
      seatOf.clear();
    },

    // For diagnostics and tests.
    tableOf(userId) { return seatOf.get(userId) || null; },
    tables() { return [...tables.values()]; },
    friendRoomOf(userId) { return friends.roomOf(userId); },
  };
}

module.exports = { createHub, seededRandom, EVT };

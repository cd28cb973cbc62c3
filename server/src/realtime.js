'use strict';

// The realtime channel. A socket is let in only with a valid session token in its address; from
// then on it speaks for that player alone: it may subscribe to its own user channel and to the
// client channel of the room it is seated in, publish to its own user server channel and to its
// room's server channel, and every body it sends must name no other player.

const socketClusterServer = require('socketcluster-server');

const USER_CLIENT = /^user_([1-9]\d{0,15})_client$/;
const USER_SERVER = /^user_([1-9]\d{0,15})_server$/;
const ROOM_CLIENT = /^room_(.{1,128})_client$/s;
const ROOM_SERVER = /^room_(.{1,128})_server$/s;

function refusal(message) {
  const err = new Error(message);
  err.name = 'AccessRefusedError';
  return err;
}

function createRealtime({ httpServer, tokens, getHub, config, log }) {
  const agServer = socketClusterServer.attach(httpServer, {
    path: '/socket/socketcluster/',
    protocolVersion: 1,
    authKey: tokens.socketKey,
    authDefaultExpiry: config.tokens.socketTtlSec,
    allowClientPublish: true,
    pingInterval: config.socket.pingIntervalMs,
    pingTimeout: config.socket.pingTimeoutMs,
    maxPayload: config.socket.maxPayloadBytes,
    socketChannelLimit: config.socket.channelLimit,
    // Our own checks below decide; the library's failure events would only repeat them.
    middlewareEmitFailures: false,
  });

  const requestUser = new WeakMap(); // upgrade request -> user id
  const socketUser = new WeakMap(); // socket -> user id
  const openSockets = new Map(); // user id -> number of open sockets
  const allSockets = new Set();
  const stats = { refused: 0 };

  function tokenOfRequest(req) {
    try {
      return new URL(req.url, 'http://localhost').searchParams.get('token');
    } catch {
      return null;
    }
  }

  agServer.setMiddleware(agServer.MIDDLEWARE_HANDSHAKE, async (stream) => {
    for await (const action of stream) {
      if (action.type === action.HANDSHAKE_WS) {
        const userId = tokens.verify(tokenOfRequest(action.request));
        if (!userId) {
          stats.refused++;
          log.info('socket refused: no valid session token');
          action.block(refusal('a valid session token is needed'));
          continue;
        }
        requestUser.set(action.request, userId);
        action.allow();
      } else if (action.type === action.HANDSHAKE_SC) {
        const userId = requestUser.get(action.request);
        if (!userId) {
          action.block(refusal('a valid session token is needed'));
          continue;
        }
        socketUser.set(action.socket, userId);
        action.allow();
      } else {
        action.allow();
      }
    }
  });

  // A body a player publishes: an object with a numeric event that names no other player.
  function checkBody(userId, body) {
    if (body === null || typeof body !== 'object' || Array.isArray(body)) return 'the body must be a JSON object';
    if (!Number.isInteger(body.event)) return 'the body needs a numeric event';
    const claimed = body.userId;
    // The welcome carries 0 here: no claim at all.
    if (claimed !== undefined && claimed !== null && claimed !== 0) {
      if (!Number.isInteger(claimed)) return 'userId must be a whole number';
      if (claimed !== userId) return 'userId is not the sender';
    }
    return null;
  }

  function dispatch(fn, what) {
    try {
      fn();
    } catch (err) {
      log.error(`${what} failed: ${err && err.stack ? err.stack : err}`);
    }
  }

  function decide(action) {
    const userId = socketUser.get(action.socket);
    if (!userId) return refusal('the socket has no player');
    const hub = getHub();
    switch (action.type) {
      case action.SUBSCRIBE: {
        const ch = action.channel;
        if (ch === `user_${userId}_client`) return null;
        const room = ROOM_CLIENT.exec(ch);
        if (room && hub.roomOf(userId) === room[1]) return null;
        return refusal(`subscription to ${String(ch).slice(0, 200)} refused`);
      }
      case action.PUBLISH_IN: {
        const ch = action.channel;
        const problem = checkBody(userId, action.data);
        if (ch === `user_${userId}_server`) {
          if (problem) return refusal(problem);
          const body = action.data;
          return () => dispatch(() => hub.handleUserEvent(userId, body), `user event ${body.event} of ${userId}`);
        }
        const room = ROOM_SERVER.exec(ch);
        if (room && hub.roomOf(userId) === room[1]) {
          if (problem) return refusal(problem);
          const body = action.data;
          return () => dispatch(() => hub.handleRoomEvent(userId, room[1], body), `room event ${body.event} of ${userId}`);
        }
        return refusal(`publish to ${String(ch).slice(0, 200)} refused`);
      }
      case action.AUTHENTICATE:
        // A token from an earlier run may name someone else; the address's session token decides.
        if (action.authToken && action.authToken.userId === userId) return null;
        return refusal('the auth token is not this player\'s');
      case action.INVOKE:
        return refusal('unknown procedure');
      default:
        return null;
    }
  }

  agServer.setMiddleware(agServer.MIDDLEWARE_INBOUND, async (stream) => {
    for await (const action of stream) {
      let verdict;
      try {
        verdict = decide(action);
      } catch (err) {
        log.error(`socket check failed: ${err && err.stack ? err.stack : err}`);
        verdict = refusal('internal error');
      }
      if (verdict instanceof Error) {
        stats.refused++;
        log.verbose(`socket of user ${socketUser.get(action.socket)}: ${verdict.message}`);
        action.block(verdict);
      } else {
        action.allow();
        // After the frames already read from this socket are done, so a subscription sent just
        // before this body is in place when the answer goes out.
        if (typeof verdict === 'function') setImmediate(verdict);
      }
    }
  });

  async function serveSocket(socket) {
    const userId = socketUser.get(socket);
    if (!userId) {
      socket.disconnect(4008, 'no player');
      return;
    }
    // Listen before anything is awaited: a socket can close while its token is being signed.
    const closed = socket.state === socket.CLOSED ? Promise.resolve() : socket.listener('close').once();
    allSockets.add(socket);
    const count = (openSockets.get(userId) || 0) + 1;
    openSockets.set(userId, count);
    if (count === 1) dispatch(() => getHub().userConnected(userId), `connect of ${userId}`);
    try {
      // Sends "#setAuthToken"; the client greets the server once it has it.
      await socket.setAuthToken({ userId });
    } catch (err) {
      log.warn(`auth token for user ${userId} not delivered: ${err.message}`);
    }
    await closed;
    allSockets.delete(socket);
    const left = (openSockets.get(userId) || 1) - 1;
    if (left > 0) {
      openSockets.set(userId, left);
    } else {
      openSockets.delete(userId);
      dispatch(() => getHub().userDisconnected(userId), `disconnect of ${userId}`);
    }
  }

  (async () => {
    for await (const { socket } of agServer.listener('connection')) {
      serveSocket(socket).catch((err) => log.error(`socket of user ${socketUser.get(socket)}: ${err.stack || err}`));
    }
  })();

  (async () => {
    for await (const { error } of agServer.listener('error')) {
      log.error(`socket server: ${error && error.message}`);
    }
  })();

  (async () => {
    for await (const { warning } of agServer.listener('warning')) {
      log.verbose(`socket server: ${warning && warning.message}`);
    }
  })();

  function publish(channel, body) {
    agServer.exchange.transmitPublish(channel, body).catch((err) => {
      log.error(`publish on ${channel} failed: ${err.message}`);
    });
  }

  function isConnected(userId) {
    return openSockets.has(userId);
  }

  async function close() {
    for (const s of allSockets) s.disconnect(1001, 'server shutting down');
    await agServer.close().catch(() => {});
    agServer.closeAllListeners?.();
  }

  return { publish, isConnected, close, stats, agServer, USER_CLIENT, USER_SERVER };
}

module.exports = { createRealtime };

'use strict';

// Puts the server together: database, tokens, the JSON API and the realtime channel on one
// HTTP server, and the game hub behind the realtime channel.

const fs = require('node:fs');
const http = require('node:http');
const { openDatabase } = require('./db');
const { createAccounts } = require('./accounts');
const { loadOrCreateSecret, createTokens } = require('./tokens');
const { createApi } = require('./api');
const { createRealtime } = require('./realtime');
const { createHub } = require('./game/hub');
const { createLog } = require('./log');
const { createWebRoot } = require('./web');

function createApp(config, { now = () => Date.now(), random, log = createLog(config.logLevel) } = {}) {
  fs.mkdirSync(config.data, { recursive: true, mode: 0o700 });
  const db = openDatabase(config.data);
  const accounts = createAccounts(db, config, { now, random: random || Math.random });
  // Games the last run never finished (a crash or a kill) give their stakes back.
  const refunded = accounts.refundOpenTables();
  if (refunded > 0) log.warn(`refunded ${refunded} stake(s) of games left open by the last run`);
  const tokens = createTokens(loadOrCreateSecret(config.secretFile || config.data, log, { isFile: Boolean(config.secretFile) }), { sessionTtlSec: config.tokens.sessionTtlSec, now });

  // The admin command can switch maintenance on and off while the server runs.
  let maintenance = Boolean(config.maintenance);
  const readMaintenance = () => {
    const stored = accounts.setting('maintenance');
    maintenance = stored === null ? Boolean(config.maintenance) : stored === '1';
  };
  readMaintenance();
  const isMaintenance = () => maintenance;

  const api = createApi({ accounts, tokens, config, log, isMaintenance });
  // The browser build of the client, when a folder is set (./run --web).
  const web = config.webRoot ? createWebRoot(config.webRoot, log) : null;

  const httpServer = http.createServer((req, res) => {
    let url;
    try {
      url = new URL(req.url, 'http://localhost');
    } catch {
      res.writeHead(400).end();
      return;
    }
    const p = url.pathname.replace(/\/+$/, '');
    if (p === '/api' || p.startsWith('/api/')) {
      api.handle(req, res, p.slice(4), url.searchParams).catch((err) => log.error(`api: ${err.stack || err}`));
      return;
    }
    if (p === '/health') {
      res.writeHead(200, { 'Content-Type': 'application/json' }).end(JSON.stringify({ ok: true, maintenance }));
      return;
    }
    if (web && web.handle(req, res, p)) return;
    res.writeHead(404, { 'Content-Type': 'application/json' }).end(JSON.stringify({ error: 'not found' }));
  });
  httpServer.keepAliveTimeout = 5000;

  let hub = null;
  const realtime = createRealtime({ httpServer, tokens, getHub: () => hub, config, log });

  const rakes = {};
  for (const [key, room] of Object.entries(config.rooms)) rakes[key] = room.rake || 0;
  const hubConfig = {
    game: { rakes, ...config.game },
    get maintenance() {
      return maintenance;
    },
  };
  hub = createHub({ accounts, config: hubConfig, publish: realtime.publish, log, random });

  // Tells connected players about new gifts, and picks up the admin command's settings.
  function poll() {
    try {
      readMaintenance();
      accounts.grantLeaderboardRewards();
      for (const userId of accounts.usersToAnnounce()) {
        if (!realtime.isConnected(userId)) continue;
        realtime.publish(`user_${userId}_client`, { event: 36 });
        accounts.markAnnounced(userId);
      }
    } catch (err) {
      log.error(`poll: ${err.stack || err}`);
    }
  }
  let pollTimer = null;

  async function start() {
    await new Promise((resolve, reject) => {
      httpServer.once('error', reject);
      httpServer.listen(config.port, config.host, () => {
        httpServer.off('error', reject);
        resolve();
      });
    });
    pollTimer = setInterval(poll, Math.max(10, config.pollMs));
    pollTimer.unref();
    return httpServer.address().port;
  }

  let stopping = null;
  function stop() {
    if (stopping) return stopping;
    stopping = (async () => {
      clearInterval(pollTimer);
      try {
        hub.close();
      } catch (err) {
        log.error(`hub close: ${err.message}`);
      }
      await realtime.close();
      httpServer.closeAllConnections?.();
      await new Promise((resolve) => httpServer.close(() => resolve()));
      db.close();
    })();
    return stopping;
  }

  return { start, stop, poll, accounts, tokens, realtime, db, get hub() { return hub; }, isMaintenance };
}

module.exports = { createApp };

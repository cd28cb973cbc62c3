'use strict';

// The JSON API under /api: every request is a POST with a JSON body and gets a JSON answer.
// Bodies are outside input: each field is checked for its type before use, and a request names
// its player by id only, so an id that is not a player is refused.

const { ApiError } = require('./errors');
const { cleanText } = require('./accounts');

function isObject(v) {
  return v !== null && typeof v === 'object' && !Array.isArray(v);
}

function positiveInt(body, key) {
  const v = body[key];
  if (!Number.isInteger(v) || v <= 0) throw new ApiError(400, `${key} must be a positive whole number`);
  return v;
}

function optionalString(body, key, max = 256) {
  const v = body[key];
  if (v === undefined || v === null) return null;
  if (typeof v !== 'string') throw new ApiError(400, `${key} must be a string`);
  if (v.length > max) throw new ApiError(400, `${key} is too long`);
  return v;
}

// Numeric parts of a dotted version; anything else counts as 0, so "1.2.x" reads as 1.2.0.
function compareVersions(a, b) {
  const pa = String(a).split('.').map((p) => parseInt(p, 10) || 0);
  const pb = String(b).split('.').map((p) => parseInt(p, 10) || 0);
  for (let i = 0; i < Math.max(pa.length, pb.length); i++) {
    const d = (pa[i] || 0) - (pb[i] || 0);
    if (d) return d < 0 ? -1 : 1;
  }
  return 0;
}

function readBody(req, limit) {
  return new Promise((resolve, reject) => {
    const declared = Number(req.headers['content-length']);
    if (Number.isFinite(declared) && declared > limit) {
      reject(new ApiError(413, 'request body too large'));
      req.resume();
      return;
    }
    const chunks = [];
    let size = 0;
    let failed = false;
    req.on('data', (chunk) => {
      if (failed) return;
      size += chunk.length;
      if (size > limit) {
        failed = true;
        reject(new ApiError(413, 'request body too large'));
        return;
      }
      chunks.push(chunk);
    });
    req.on('end', () => {
      if (!failed) resolve(Buffer.concat(chunks).toString('utf8'));
    });
    req.on('error', (err) => {
      if (!failed) {
        failed = true;
        reject(err);
      }
    });
  });
}

function createApi({ accounts, tokens, config, log, isMaintenance }) {
  const eco = config.economy;
  const products = new Map(config.store.gold.map((p) => [p.productId, p]));

  // Templated paths also name the player in the query; when both are given they must agree.
  function userOf(body, query) {
    const fromQuery = query.get('user_id');
    if (body.userId === undefined || body.userId === null) {
      if (fromQuery !== null && /^[1-9]\d{0,15}$/.test(fromQuery)) return Number(fromQuery);
    }
    const id = positiveInt(body, 'userId');
    if (fromQuery !== null && fromQuery !== String(id)) throw new ApiError(400, 'user_id and userId disagree');
    return id;
  }

  function storeItems(userId, platform) {
    const video = userId ? accounts.videoRemaining(userId) : 0;
    const lucky = userId ? accounts.luckyRemaining(userId) : 0;
    const prizes = eco.luckyPrizes;
    return {
      gold: config.store.gold.map((p) => ({
        _id: p.productId, id: p.id, packSize: p.packSize || '', productId: p.productId,
        fakeValue: p.fakeValue || 0, value: p.value, bestValue: Boolean(p.bestValue), bestSeller: Boolean(p.bestSeller),
        prize: p.prize || 0, price: p.price, type: 'gold', multiplier: p.multiplier || 1, section: 'gold',
        platform: platform || 'all',
      })),
      free: [
        {
          _id: 'watch', value: eco.videoReward, type: 'watch', available: true, section: 'free',
          maxValue: eco.videoReward, minValue: eco.videoReward, remaining: video, reason: 0,
        },
        {
          _id: 'magicCards', value: Math.max(...prizes), type: 'magicCards', available: true, section: 'free',
          maxValue: Math.max(...prizes) * eco.luckyCardsPerDraw, minValue: Math.min(...prizes) * eco.luckyCardsPerDraw,
          remaining: lucky, reason: 0,
        },
      ],
    };
  }

  // A sandbox receipt is the JSON text {"store": "sandbox", "transactionId": ..., "productId": ...}.
  function readReceipt(text) {
    let r;
    try {
      r = JSON.parse(text);
    } catch {
      return null;
    }
    if (!isObject(r) || r.store !== 'sandbox') return null;
    if (typeof r.transactionId !== 'string' || !/^[\w.:-]{1,128}$/.test(r.transactionId)) return null;
    if (typeof r.productId !== 'string' || r.productId.length > 128) return null;
    return r;
  }

  const routes = {
    '/auth/pavendri': (body) => {
      const uid = body.uid;
      // eslint-disable-next-line no-control-regex
      if (typeof uid !== 'string' || !uid.trim() || uid.length > 128 || /[\u0000-\u001f\u007f]/.test(uid)) {
        throw new ApiError(401, 'unknown or malformed login');
      }
      for (const k of ['name', 'avatarUrl', 'platform', 'gender', 'device_type', 'device_model', 'game_version']) {
        optionalString(body, k, 1024);
      }
      const gender = /^\d{1,2}$/.test(body.gender || '') ? Number(body.gender) : undefined;
      const { user, bonuses, previousLogin } = accounts.login({
        uid, name: body.name, avatarUrl: body.avatarUrl || undefined, gender, platform: body.platform,
      });
      // Each listed bonus is added to the shown balance when the player claims it, so the
      // balance in this answer leaves them out; the database holds them already.
      const pendingShown = bonuses.reduce((sum, b) => sum + (b.currency === 'gold' ? b.amount : 0), 0);
      const u = accounts.get(user.id);
      return {
        jwt: tokens.sign(user.id),
        userId: user.id,
        avatarURL: u.avatarUrl,
        bonuses,
        gender: u.gender,
        name: u.name,
        lastLogin: new Date(previousLogin || user.created_at).toISOString(),
        playerCurrency: { crystal: 0, gold: Math.max(0, u.gold - pendingShown), sliver: 0 },
        playerStatistics: { wins: u.wins, loses: u.loses, outs: u.outs, draws: u.draws },
        playerLevel: { level: u.level, xp: u.xp, edge: u.edge },
        wheelData: { allowed: false },
        settings: { sound: true, music: true, vibration: true, messages: true, language: 'en' },
      };
    },

    '/config/getRooms': (body) => {
      if (body.uid !== undefined && body.uid !== null && !Number.isInteger(body.uid)) {
        throw new ApiError(400, 'uid must be a whole number');
      }
      optionalString(body, 'zone');
      return accounts.rooms();
    },

    '/config/getStoreItems': (body) => {
      const platform = optionalString(body, 'platform', 16);
      let userId = null;
      if (body.userId !== undefined && body.userId !== null && body.userId !== 0) {
        userId = positiveInt(body, 'userId');
        accounts.row(userId);
      }
      return storeItems(userId, platform);
    },

    '/checkLevelUp': (body) => accounts.collectLevelUps(positiveInt(body, 'userId')),

    '/checkNotifications': (body) => ({
      success: true,
      notifications: accounts.collectNotifications(positiveInt(body, 'userId')),
    }),

    '/userUpdates': (body) => accounts.userUpdate(positiveInt(body, 'userId')),

    '/magicCardsData': (body, query) => {
      const prizes = accounts.luckyDraw(userOf(body, query));
      return [prizes.map((value) => ({ type: 'gold', value }))];
    },

    '/magicCardsOpened': (body, query) => accounts.luckyOpened(userOf(body, query)),

    '/try_view_video': (body, query) => {
      const remaining = accounts.videoRemaining(userOf(body, query));
      return { remaining, status: remaining === 0 };
    },

    '/video_viewed': (body, query) => accounts.videoViewed(userOf(body, query)),

    '/buy_chips_new': (body) => {
      const userId = positiveInt(body, 'userId');
      const token = optionalString(body, 'token', 4096);
      // The purchase is the one request that carries the session token: it must be this player's.
      if (tokens.verify(token) !== userId) throw new ApiError(401, 'the session token does not belong to this user');
      if (!isObject(body.params)) throw new ApiError(400, 'params must be an object');
      const receiptText = optionalString(body.params, 'receipt', 16 * 1024);
      const currency = optionalString(body.params, 'currency', 16);
      const amount = body.params.amount;
      if (amount !== undefined && amount !== null && typeof amount !== 'number') throw new ApiError(400, 'params.amount must be a number');
      const platform = optionalString(body, 'platform', 16);
      const refuse = (message) => ({ success: false, total: accounts.get(userId).gold, type: 'gold', amount: 0, message });
      if (!config.store.acceptSandboxReceipts) return refuse('purchases cannot be verified on this server');
      const receipt = receiptText ? readReceipt(receiptText) : null;
      if (!receipt) return refuse('the receipt could not be read');
      const product = products.get(receipt.productId);
      if (!product) return refuse('unknown product');
      const res = accounts.purchase(userId, { transactionId: receipt.transactionId, product, price: amount, currency, platform });
      if (!res.credited) return { success: false, total: res.total, type: 'gold', amount: 0, message: 'this purchase was already credited' };
      log.info(`purchase ${product.productId} credited to user ${userId}`);
      return { success: true, total: res.total, type: 'gold', amount: product.value, message: '' };
    },

    '/config/getAvailableOffers': (body) => {
      const userId = positiveInt(body, 'userId');
      const screen = optionalString(body, 'screen', 64);
      if (screen !== 'lobby') return [];
      // Only what can be used now: the client shows every entry it gets.
      const offers = [];
      if (accounts.videoRemaining(userId) === 0) offers.push({ type: 'videoView', index: offers.length, available: true });
      if (accounts.luckyRemaining(userId) === 0) offers.push({ type: 'magicCards', index: offers.length, available: true });
      offers.push({ type: 'leaderboard', index: offers.length, available: true });
      return offers;
    },

    '/getLeaderboard': (body) => {
      const userId = positiveInt(body, 'userId');
      if (body.type !== 1 && body.type !== 2) throw new ApiError(400, 'type must be 1 (daily) or 2 (weekly)');
      return accounts.leaderboard(userId, body.type);
    },

    '/getOffers': (body) => {
      const userId = positiveInt(body, 'userId');
      accounts.row(userId);
      return { success: true, offers: [] };
    },

    '/checkImmediatelyUpdate': (body) => {
      const version = optionalString(body, 'gameVersion', 64);
      const device = optionalString(body, 'deviceType', 16);
      const { latestVersion, minVersion, url } = config.update;
      const updateAvailable = Boolean(latestVersion && version !== null && compareVersions(version, latestVersion) < 0);
      const force = Boolean(updateAvailable && minVersion && compareVersions(version, minVersion) < 0);
      const link = isObject(url) ? url[device === 'android' ? 'android' : 'ios'] || '' : String(url || '');
      return { updateAvailable, url: link, force, version: latestVersion || version || '' };
    },
  };

  function send(res, status, value) {
    const text = JSON.stringify(value);
    res.writeHead(status, {
      'Content-Type': 'application/json; charset=utf-8',
      'Content-Length': Buffer.byteLength(text),
      'Cache-Control': 'no-store',
    });
    res.end(text);
  }

  // Answers a request under /api; `pathname` is the part after /api.
  async function handle(req, res, pathname, query) {
    const started = Date.now();
    let status = 200;
    try {
      const route = Object.prototype.hasOwnProperty.call(routes, pathname) ? routes[pathname] : null;
      if (!route) throw new ApiError(404, 'no such endpoint');
      if (req.method !== 'POST') {
        res.setHeader('Allow', 'POST');
        throw new ApiError(405, 'use POST');
      }
      // A web page cannot send this type to another origin without asking first, and we never
      // agree, so a page the player visits cannot spend the player's rewards.
      if (!/^application\/json\s*(;|$)/i.test(req.headers['content-type'] || '')) {
        throw new ApiError(415, 'the body must be sent as application/json');
      }
      if (isMaintenance()) throw new ApiError(503, 'the server is under maintenance');
      const text = await readBody(req, config.maxBodyBytes);
      let body;
      try {
        body = JSON.parse(text);
      } catch {
        throw new ApiError(400, 'the body is not valid JSON');
      }
      if (!isObject(body)) throw new ApiError(400, 'the body must be a JSON object');
      const answer = route(body, query);
      if (pathname === '/buy_chips_new' && config.store.holdAnswers) {
        // The purchase is credited; the answer is lost on its way back. The connection stays
        // open until the client gives up.
        log.warn('purchase answer held back (hold-purchase-answers is on)');
        return;
      }
      send(res, 200, answer);
    } catch (err) {
      if (err instanceof ApiError) {
        status = err.status;
      } else {
        status = 500;
        log.error(`api ${pathname}: ${err && err.stack ? err.stack : err}`);
      }
      if (!res.headersSent) send(res, status, { error: status === 500 ? 'internal error' : err.message });
      else res.destroy();
    }
    log.verbose(`api ${req.method} ${pathname} -> ${status} in ${Date.now() - started} ms`);
  }

  return { handle, compareVersions };
}

module.exports = { createApi, compareVersions, cleanText };

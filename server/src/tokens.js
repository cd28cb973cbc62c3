'use strict';

// Session tokens: compact HMAC-SHA256 signed tokens in the JWT layout, so any JWT tool can read
// them. The key is derived from a secret generated on first start and kept in the data folder,
// readable by its owner only. The socket layer's own auth tokens use a second key derived from
// the same secret, so neither kind of token can stand in for the other.

const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');

const SECRET_FILE = 'secret.key';

// `where` is the data folder, or the secret file itself when it is set apart.
function loadOrCreateSecret(where, log, { isFile = false } = {}) {
  const file = isFile ? where : path.join(where, SECRET_FILE);
  let text = null;
  try {
    text = fs.readFileSync(file, 'utf8').trim();
  } catch (err) {
    if (err.code !== 'ENOENT') throw err;
  }
  if (text === null) {
    const secret = crypto.randomBytes(32).toString('hex');
    try {
      // 'wx' fails if another process created the file meanwhile; then that one's secret counts.
      const fd = fs.openSync(file, 'wx', 0o600);
      try {
        fs.writeSync(fd, secret + '\n');
        fs.fsyncSync(fd);
      } finally {
        fs.closeSync(fd);
      }
      return secret;
    } catch (err) {
      if (err.code !== 'EEXIST') throw err;
      text = fs.readFileSync(file, 'utf8').trim();
    }
  }
  if (!/^[0-9a-f]{64,}$/i.test(text)) {
    throw new Error(`${file} does not hold a valid secret; remove it to have a new one made (every session token then becomes invalid)`);
  }
  const mode = fs.statSync(file).mode & 0o777;
  if (mode & 0o077) {
    fs.chmodSync(file, 0o600);
    if (log) log.warn(`${file} was readable by others; its permissions were reset to owner-only`);
  }
  return text;
}

function b64url(buf) {
  return Buffer.from(buf).toString('base64url');
}

function deriveKey(secret, purpose) {
  return crypto.createHmac('sha256', Buffer.from(secret, 'hex')).update(purpose).digest();
}

const HEADER = b64url(JSON.stringify({ alg: 'HS256', typ: 'JWT' }));

function createTokens(secret, { sessionTtlSec = 30 * 24 * 3600, now = () => Date.now() } = {}) {
  const sessionKey = deriveKey(secret, 'zobzob session token v1');
  // The socket layer signs its tokens itself; it takes the key as a string.
  const socketKey = deriveKey(secret, 'zobzob socket token v1').toString('hex');

  function sign(userId) {
    const iat = Math.floor(now() / 1000);
    const payload = b64url(JSON.stringify({ sub: String(userId), use: 'session', iat, exp: iat + sessionTtlSec }));
    const mac = crypto.createHmac('sha256', sessionKey).update(`${HEADER}.${payload}`).digest();
    return `${HEADER}.${payload}.${b64url(mac)}`;
  }

  // The user id of a valid, unexpired session token, or null.
  function verify(token) {
    if (typeof token !== 'string' || token.length > 4096) return null;
    const parts = token.split('.');
    if (parts.length !== 3 || parts[0] !== HEADER) return null;
    const expected = crypto.createHmac('sha256', sessionKey).update(`${parts[0]}.${parts[1]}`).digest();
    let given;
    try {
      given = Buffer.from(parts[2], 'base64url');
    } catch {
      return null;
    }
    if (given.length !== expected.length || !crypto.timingSafeEqual(given, expected)) return null;
    let claims;
    try {
      claims = JSON.parse(Buffer.from(parts[1], 'base64url').toString('utf8'));
    } catch {
      return null;
    }
    if (!claims || claims.use !== 'session' || typeof claims.sub !== 'string' || !/^[1-9]\d{0,15}$/.test(claims.sub)) return null;
    if (!Number.isFinite(claims.exp) || claims.exp * 1000 <= now()) return null;
    return Number(claims.sub);
  }

  return { sign, verify, socketKey };
}

module.exports = { loadOrCreateSecret, createTokens, SECRET_FILE };

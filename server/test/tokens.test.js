'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const crypto = require('node:crypto');
const { loadOrCreateSecret, createTokens } = require('../src/tokens');
const { loadConfig, ConfigError } = require('../src/config');
const { tempDir } = require('./support');

test('the signing secret is made once, owner-only, and kept', () => {
  const dir = tempDir();
  const a = loadOrCreateSecret(dir);
  const file = path.join(dir, 'secret.key');
  assert.equal(fs.statSync(file).mode & 0o777, 0o600);
  assert.equal(loadOrCreateSecret(dir), a);
  fs.chmodSync(file, 0o644);
  const warnings = [];
  assert.equal(loadOrCreateSecret(dir, { warn: (m) => warnings.push(m) }), a);
  assert.equal(fs.statSync(file).mode & 0o777, 0o600);
  assert.equal(warnings.length, 1);
  fs.writeFileSync(file, 'short');
  assert.throws(() => loadOrCreateSecret(dir), /valid secret/);
});

test('session tokens: valid for their user until they expire, nothing else passes', () => {
  const secret = crypto.randomBytes(32).toString('hex');
  const clock = { t: 1_800_000_000_000 };
  const tokens = createTokens(secret, { sessionTtlSec: 60, now: () => clock.t });
  const token = tokens.sign(42);
  assert.equal(tokens.verify(token), 42);
  const [h, p, sig] = token.split('.');
  const claims = JSON.parse(Buffer.from(p, 'base64url'));
  const forge = (c) => `${h}.${Buffer.from(JSON.stringify(c)).toString('base64url')}.${sig}`;
  const other = createTokens(crypto.randomBytes(32).toString('hex'), { now: () => clock.t });
  const cases = [
    ['another user, same signature', forge({ ...claims, sub: '43' })],
    ['signed with another secret', other.sign(42)],
    ['no signature', `${h}.${p}.`],
    ['alg none', `${Buffer.from('{"alg":"none","typ":"JWT"}').toString('base64url')}.${p}.`],
    ['not a token', 'abc'],
    ['not a string', 42],
    ['empty', ''],
  ];
  for (const [what, t] of cases) assert.equal(tokens.verify(t), null, what);
  clock.t += 60_000;
  assert.equal(tokens.verify(token), null, 'expired');
  // The socket layer's key differs from the session key, though both come from one secret.
  assert.equal(typeof tokens.socketKey, 'string');
  assert.notEqual(tokens.socketKey, createTokens(crypto.randomBytes(32).toString('hex')).socketKey);
});

test('settings: file, then environment, then command line', () => {
  const dir = tempDir();
  fs.writeFileSync(path.join(dir, 'config.json'), JSON.stringify({
    port: 9100, game: { botDelayMs: 300, turnTimeoutMs: 7000 }, economy: { videoReward: 42 },
  }));
  const c = loadConfig({
    argv: ['--data', dir, '--bot-delay-ms', '5'],
    env: { ZOB_BOT_DELAY_MS: '50', ZOB_TURN_TIMEOUT_MS: '900', ZOB_MAINTENANCE: 'yes' },
  });
  assert.deepEqual(
    [c.port, c.game.botDelayMs, c.game.turnTimeoutMs, c.game.waitForPlayersMs, c.economy.videoReward, c.maintenance],
    [9100, 5, 900, 10000, 42, true],
  );
  // Defaults the file did not touch stay.
  assert.equal(c.host, '127.0.0.1');
  assert.equal(c.rooms.party.playersCount, 4);
  const bad = [
    [['--port', 'x']], [['--port', '70000']], [['--bot-delay-ms', '-1']], [['--nope', '1']], [['stray']],
    [['--port']], [['--maintenance', 'maybe'], {}],
  ];
  for (const [argv] of bad) assert.throws(() => loadConfig({ argv, env: {} }), ConfigError, argv.join(' '));
  fs.writeFileSync(path.join(dir, 'config.json'), '{ broken');
  assert.throws(() => loadConfig({ argv: ['--data', dir], env: {} }), /not valid JSON/);
});

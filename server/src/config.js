'use strict';

// Settings come from defaults, then a JSON file, then ZOB_* environment variables,
// then the command line; each later source wins. One table names every option that
// the environment and the command line may set, so both stay in step.

const fs = require('node:fs');
const path = require('node:path');

const SERVER_DIR = path.resolve(__dirname, '..');

function defaults() {
  return {
    host: '127.0.0.1',
    port: 8080,
    data: path.join(SERVER_DIR, 'data'),
    // Where the signing secret lives; empty means DATA/secret.key.
    secretFile: '',
    logLevel: 'info',
    maintenance: false,
    // The folder of the client's browser build to serve at / (empty: none).
    webRoot: '',
    // How often the server looks for gifts to announce and for settings changed by the admin command.
    pollMs: 1000,
    maxBodyBytes: 64 * 1024,
    tokens: {
      sessionTtlSec: 30 * 24 * 3600,
      socketTtlSec: 24 * 3600,
    },
    socket: {
      pingIntervalMs: 8000,
      pingTimeoutMs: 30000,
      maxPayloadBytes: 64 * 1024,
      channelLimit: 16,
    },
    game: {
      botDelayMs: 1100,
      turnTimeoutMs: 20000,
      waitForPlayersMs: 10000,
      friendRoomTtlMs: 600000,
      roundsPerType: { duel: 1 },
      seed: null,
    },
    rooms: {
      duel: { type: 'duel', bet: 100, currency: 'gold', rake: 10, percent: 10, minLevel: 1, visibility: true, playersCount: 2 },
      party: { type: 'party', bet: 250, currency: 'gold', rake: 10, percent: 10, minLevel: 1, visibility: true, playersCount: 4 },
      classic: { type: 'classic', bet: 500, currency: 'gold', rake: 10, percent: 10, minLevel: 2, visibility: true, playersCount: 2 },
      store: { type: 'store', bet: 0, currency: 'gold', rake: 0, percent: 0, minLevel: 0, visibility: true, playersCount: 0 },
    },
    economy: {
      registrationBonus: 5000,
      levelPrizePerLevel: 500,
      // Experience a level needs grows with the level: edge = edgePerLevel * level.
      edgePerLevel: 100,
      videoReward: 500,
      videoCooldownMs: 30 * 60 * 1000,
      luckyCooldownMs: 4 * 3600 * 1000,
      luckyPrizes: [50, 100, 150, 200, 300, 500, 1000],
      luckyCardsPerDraw: 3,
      // Leaderboard points by result; a forfeit scores nothing.
      pointsWin: 10,
      pointsLoss: 2,
      dailyRewards: [3000, 2000, 1000],
      weeklyRewards: [15000, 10000, 5000],
      leaderboardSize: 20,
    },
    store: {
      // Receipts of the sandbox store cannot be checked with a real store; a server facing real
      // players turns this off.
      acceptSandboxReceipts: true,
      // A test switch: purchases are credited but their answer never leaves, as when the
      // connection drops on the way back. Never on for players.
      holdAnswers: false,
      gold: [
        { id: 1, productId: 'zobzob.gold.1', packSize: 'small', value: 5000, fakeValue: 0, price: 0.99, bestValue: false, bestSeller: false },
        { id: 2, productId: 'zobzob.gold.2', packSize: 'medium', value: 12000, fakeValue: 10000, price: 1.99, bestValue: false, bestSeller: false },
        { id: 3, productId: 'zobzob.gold.3', packSize: 'large', value: 35000, fakeValue: 25000, price: 4.99, bestValue: false, bestSeller: true },
        { id: 4, productId: 'zobzob.gold.4', packSize: 'huge', value: 80000, fakeValue: 50000, price: 9.99, bestValue: false, bestSeller: false },
        { id: 5, productId: 'zobzob.gold.5', packSize: 'giant', value: 180000, fakeValue: 100000, price: 19.99, bestValue: false, bestSeller: false },
        { id: 6, productId: 'zobzob.gold.6', packSize: 'mega', value: 500000, fakeValue: 250000, price: 49.99, bestValue: true, bestSeller: false },
      ],
    },
    update: {
      latestVersion: null,
      minVersion: null,
      url: { android: '', ios: '' },
    },
  };
}

// flag, path in the config, type. The environment name is ZOB_ + the flag in upper snake case.
const OPTIONS = [
  ['port', 'port', 'port'],
  ['host', 'host', 'string'],
  ['data', 'data', 'path'],
  ['secret-file', 'secretFile', 'path'],
  ['log-level', 'logLevel', 'string'],
  ['web-root', 'webRoot', 'path'],
  ['maintenance', 'maintenance', 'bool'],
  ['poll-ms', 'pollMs', 'int'],
  ['bot-delay-ms', 'game.botDelayMs', 'int'],
  ['turn-timeout-ms', 'game.turnTimeoutMs', 'int'],
  ['wait-for-players-ms', 'game.waitForPlayersMs', 'int'],
  ['friend-room-ttl-ms', 'game.friendRoomTtlMs', 'int'],
  ['start-delay-ms', 'game.startDelayMs', 'int'],
  ['deal-delay-ms', 'game.dealDelayMs', 'int'],
  ['round-delay-ms', 'game.roundDelayMs', 'int'],
  ['game-end-delay-ms', 'game.gameEndDelayMs', 'int'],
  ['rounds-duel', 'game.roundsPerType.duel', 'int'],
  ['rounds-party', 'game.roundsPerType.party', 'int'],
  ['rounds-classic', 'game.roundsPerType.classic', 'int'],
  ['target-score', 'game.targetScore', 'int'],
  ['seed', 'game.seed', 'int'],
  ['registration-bonus', 'economy.registrationBonus', 'int'],
  ['video-reward', 'economy.videoReward', 'int'],
  ['video-cooldown-ms', 'economy.videoCooldownMs', 'int'],
  ['lucky-cooldown-ms', 'economy.luckyCooldownMs', 'int'],
  ['session-ttl-sec', 'tokens.sessionTtlSec', 'int'],
  ['accept-sandbox-receipts', 'store.acceptSandboxReceipts', 'bool'],
  ['hold-purchase-answers', 'store.holdAnswers', 'bool'],
  ['latest-version', 'update.latestVersion', 'string'],
  ['min-version', 'update.minVersion', 'string'],
];

const USAGE = `usage: node server/index.js [--config FILE] [--port PORT] [--data DIR] [options]

  --config FILE               JSON settings file (default: DATA/config.json when present)
${OPTIONS.map(([flag, , type]) => `  --${flag} ${type === 'bool' ? '[true|false]' : type.toUpperCase()}`).join('\n')}

Every option can also be set as an environment variable, e.g. ZOB_PORT=9000 or ZOB_BOT_DELAY_MS=5.
`;

class ConfigError extends Error {}

function envName(flag) {
  return 'ZOB_' + flag.toUpperCase().replace(/-/g, '_');
}

function convert(raw, type, where) {
  const s = String(raw).trim();
  switch (type) {
    case 'string':
      return s;
    case 'path':
      if (!s) throw new ConfigError(`${where}: a path is needed`);
      return path.resolve(s);
    case 'bool':
      if (['1', 'true', 'yes', 'on', ''].includes(s.toLowerCase())) return true;
      if (['0', 'false', 'no', 'off'].includes(s.toLowerCase())) return false;
      throw new ConfigError(`${where}: expected true or false, got "${s}"`);
    case 'int':
    case 'port': {
      if (!/^-?\d+$/.test(s)) throw new ConfigError(`${where}: expected a whole number, got "${s}"`);
      const n = Number(s);
      if (type === 'port' && (n < 0 || n > 65535)) throw new ConfigError(`${where}: port out of range: ${s}`);
      if (type === 'int' && n < 0) throw new ConfigError(`${where}: must not be negative: ${s}`);
      return n;
    }
    default:
      throw new Error(`unknown option type ${type}`);
  }
}

function setPath(obj, dotted, value) {
  const keys = dotted.split('.');
  let o = obj;
  for (const k of keys.slice(0, -1)) {
    if (o[k] === null || typeof o[k] !== 'object') o[k] = {};
    o = o[k];
  }
  o[keys[keys.length - 1]] = value;
}

function isPlainObject(v) {
  return v !== null && typeof v === 'object' && !Array.isArray(v);
}

// Objects merge key by key; arrays and values replace.
function merge(into, from) {
  for (const [k, v] of Object.entries(from)) {
    if (k === '__proto__' || k === 'constructor' || k === 'prototype') continue;
    if (isPlainObject(v) && isPlainObject(into[k])) merge(into[k], v);
    else into[k] = v;
  }
  return into;
}

function parseArgs(argv) {
  const byFlag = new Map(OPTIONS.map((o) => [o[0], o]));
  const out = { values: [], configFile: null, help: false };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    if (arg === '--help' || arg === '-h') { out.help = true; continue; }
    if (!arg.startsWith('--')) throw new ConfigError(`unexpected argument "${arg}"`);
    let [flag, inline] = arg.slice(2).split(/=(.*)/s, 2);
    const takeValue = () => {
      if (inline !== undefined) return inline;
      if (i + 1 >= argv.length) throw new ConfigError(`--${flag} needs a value`);
      return argv[++i];
    };
    if (flag === 'config') { out.configFile = path.resolve(takeValue()); continue; }
    const opt = byFlag.get(flag);
    if (!opt) throw new ConfigError(`unknown option --${flag}`);
    let raw;
    if (opt[2] === 'bool' && inline === undefined) {
      // A bare boolean flag means true; an explicit following true/false is taken too.
      const next = argv[i + 1];
      raw = next !== undefined && /^(true|false|0|1|yes|no|on|off)$/i.test(next) ? argv[++i] : 'true';
    } else {
      raw = takeValue();
    }
    out.values.push([opt, raw]);
  }
  return out;
}

function loadConfig({ argv = [], env = process.env } = {}) {
  const args = parseArgs(argv);
  if (args.help) return { help: true, usage: USAGE };

  // Where the data folder is decides where the default settings file is, so find it first.
  const config = defaults();
  const fromEnv = [];
  for (const opt of OPTIONS) {
    const name = envName(opt[0]);
    if (env[name] !== undefined && env[name] !== '') fromEnv.push([opt, env[name], name]);
  }
  const apply = (list, label) => {
    for (const [opt, raw, name] of list) setPath(config, opt[1], convert(raw, opt[2], name || `${label} --${opt[0]}`));
  };

  let configFile = args.configFile || (env.ZOB_CONFIG ? path.resolve(env.ZOB_CONFIG) : null);
  if (!configFile) {
    // The default settings file lives in the data folder, which only the environment or the
    // command line can move.
    let data = config.data;
    for (const [opt, raw, name] of fromEnv) if (opt[1] === 'data') data = convert(raw, 'path', name);
    for (const [opt, raw] of args.values) if (opt[1] === 'data') data = convert(raw, 'path', '--data');
    const candidate = path.join(data, 'config.json');
    if (fs.existsSync(candidate)) configFile = candidate;
  }
  if (configFile) {
    let text;
    try {
      text = fs.readFileSync(configFile, 'utf8');
    } catch (err) {
      throw new ConfigError(`cannot read settings file ${configFile}: ${err.message}`);
    }
    let parsed;
    try {
      parsed = JSON.parse(text);
    } catch (err) {
      throw new ConfigError(`settings file ${configFile} is not valid JSON: ${err.message}`);
    }
    if (!isPlainObject(parsed)) throw new ConfigError(`settings file ${configFile} must hold a JSON object`);
    merge(config, parsed);
    for (const key of ['data', 'secretFile']) {
      if (typeof parsed[key] === 'string' && parsed[key]) config[key] = path.resolve(path.dirname(configFile), parsed[key]);
    }
  }
  apply(fromEnv, 'environment');
  apply(args.values, 'command line');
  config.configFile = configFile;
  validate(config);
  return config;
}

function validate(c) {
  const isInt = (v) => Number.isInteger(v) && v >= 0;
  if (!Number.isInteger(c.port) || c.port < 0 || c.port > 65535) throw new ConfigError('port must be 0..65535');
  if (typeof c.host !== 'string' || !c.host) throw new ConfigError('host must be a string');
  for (const k of ['botDelayMs', 'turnTimeoutMs', 'waitForPlayersMs', 'friendRoomTtlMs']) {
    if (!isInt(c.game[k])) throw new ConfigError(`game.${k} must be a whole number of milliseconds`);
  }
  if (!['error', 'warn', 'info', 'verbose'].includes(c.logLevel)) throw new ConfigError('logLevel must be error, warn, info or verbose');
  for (const [key, room] of Object.entries(c.rooms)) {
    if (!isPlainObject(room) || !isInt(room.bet) || !isInt(room.minLevel) || !isInt(room.playersCount)) {
      throw new ConfigError(`rooms.${key} needs whole-number bet, minLevel and playersCount`);
    }
  }
  const ids = new Set();
  for (const pack of c.store.gold) {
    if (!isPlainObject(pack) || typeof pack.productId !== 'string' || !isInt(pack.value) || ids.has(pack.productId)) {
      throw new ConfigError('store.gold entries need a unique productId and a whole-number value');
    }
    ids.add(pack.productId);
  }
  if (!Array.isArray(c.economy.luckyPrizes) || !c.economy.luckyPrizes.length || !c.economy.luckyPrizes.every(isInt)) {
    throw new ConfigError('economy.luckyPrizes must be a list of whole numbers');
  }
}

module.exports = { loadConfig, defaults, ConfigError, USAGE, OPTIONS };

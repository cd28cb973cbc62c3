#!/usr/bin/env node
'use strict';

// Operator commands on the server's database; they work whether or not the server runs, and a
// running server picks the change up within a second.
//
//   node server/admin.js [--data DIR] gift USER_ID AMOUNT [GIFT_TYPE]
//   node server/admin.js [--data DIR] maintenance on|off|default
//   node server/admin.js [--data DIR] user USER_ID
//   node server/admin.js [--data DIR] cooldowns USER_ID
//   node server/admin.js [--data DIR] game USER_ID won|lost

const { loadConfig, ConfigError } = require('./src/config');
const { openDatabase } = require('./src/db');
const { createAccounts } = require('./src/accounts');

const USAGE = `usage: node server/admin.js [--data DIR] [--config FILE] COMMAND
commands:
  gift USER_ID AMOUNT [GIFT_TYPE]   give a player gold (GIFT_TYPE defaults to adminGift); the player is told at once
  maintenance on|off|default        switch maintenance mode; default goes back to the settings file
  user USER_ID                      show a player's account
  cooldowns USER_ID                 make the video reward and the lucky cards available again now
  game USER_ID won|lost             record a finished duel for a player (leaderboard points, no gold or experience)
`;

const GIFT_TYPES = ['adminGift', 'leaderboardDailyReward', 'leaderboardWeeklyReward', 'registration'];

function fail(message) {
  process.stderr.write(`admin: ${message}\n${USAGE}`);
  process.exit(2);
}

function main() {
  const argv = process.argv.slice(2);
  const flags = [];
  const words = [];
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--help' || argv[i] === '-h') {
      process.stdout.write(USAGE);
      return;
    }
    if (argv[i].startsWith('--')) {
      flags.push(argv[i]);
      if (!argv[i].includes('=') && i + 1 < argv.length) flags.push(argv[++i]);
    } else {
      words.push(argv[i]);
    }
  }
  let config;
  try {
    config = loadConfig({ argv: flags, env: process.env });
  } catch (err) {
    if (err instanceof ConfigError) fail(err.message);
    throw err;
  }
  const [command, ...rest] = words;
  if (!command) fail('a command is needed');
  const db = openDatabase(config.data);
  const accounts = createAccounts(db, config);
  const userIdOf = (text) => {
    if (!/^[1-9]\d{0,15}$/.test(text || '')) fail(`not a user id: ${text}`);
    const id = Number(text);
    if (!accounts.get(id)) fail(`no user ${id}`);
    return id;
  };
  try {
    switch (command) {
      case 'gift': {
        const [who, amountText, giftType = 'adminGift'] = rest;
        const userId = userIdOf(who);
        if (!/^\d{1,9}$/.test(amountText || '') || Number(amountText) <= 0) fail(`not a positive amount: ${amountText}`);
        if (!GIFT_TYPES.includes(giftType)) fail(`gift type must be one of ${GIFT_TYPES.join(', ')}`);
        const id = accounts.addNotification(userId, { amount: Number(amountText), giftType });
        process.stdout.write(`gift ${id}: ${amountText} gold for user ${userId} (${giftType})\n`);
        break;
      }
      case 'maintenance': {
        const [mode] = rest;
        if (!['on', 'off', 'default'].includes(mode)) fail('maintenance takes on, off or default');
        accounts.setSetting('maintenance', mode === 'default' ? null : mode === 'on' ? '1' : '0');
        process.stdout.write(`maintenance ${mode}\n`);
        break;
      }
      case 'user': {
        const userId = userIdOf(rest[0]);
        process.stdout.write(JSON.stringify(accounts.get(userId), null, 2) + '\n');
        break;
      }
      case 'cooldowns': {
        const userId = userIdOf(rest[0]);
        accounts.resetCooldowns(userId);
        process.stdout.write(`cool-downs of user ${userId} reset\n`);
        break;
      }
      case 'game': {
        const [who, outcome] = rest;
        const userId = userIdOf(who);
        if (!['won', 'lost'].includes(outcome)) fail('game takes won or lost');
        accounts.recordGameResult(userId, { roomType: 'duel', place: outcome === 'won' ? 1 : 2, won: outcome === 'won', xp: 0 });
        process.stdout.write(`a ${outcome} game recorded for user ${userId}\n`);
        break;
      }
      default:
        fail(`unknown command ${command}`);
    }
  } finally {
    db.close();
  }
}

main();

'use strict';

// The database file: players, balances with a ledger, purchases, gifts, level-ups and
// leaderboard points. Every change that moves gold runs in one transaction.

const fs = require('node:fs');
const path = require('node:path');
const Database = require('better-sqlite3');

const DB_FILE = 'zobzob.db';

// Each entry moves the schema one version up; applied versions are never edited.
const MIGRATIONS = [
  `
  CREATE TABLE users (
    id            INTEGER PRIMARY KEY AUTOINCREMENT,
    uid           TEXT NOT NULL UNIQUE,
    name          TEXT NOT NULL DEFAULT '',
    avatar_url    TEXT NOT NULL DEFAULT '',
    gender        INTEGER NOT NULL DEFAULT 0,
    platform      TEXT NOT NULL DEFAULT '',
    gold          INTEGER NOT NULL DEFAULT 0 CHECK (gold >= 0),
    level         INTEGER NOT NULL DEFAULT 1,
    xp            INTEGER NOT NULL DEFAULT 0,
    wins          INTEGER NOT NULL DEFAULT 0,
    loses         INTEGER NOT NULL DEFAULT 0,
    outs          INTEGER NOT NULL DEFAULT 0,
    draws         INTEGER NOT NULL DEFAULT 0,
    has_finished  INTEGER NOT NULL DEFAULT 0,
    video_next_at INTEGER NOT NULL DEFAULT 0,
    lucky_next_at INTEGER NOT NULL DEFAULT 0,
    lucky_draw    TEXT,
    created_at    INTEGER NOT NULL,
    last_login    INTEGER
  );
  CREATE TABLE gold_log (
    id       INTEGER PRIMARY KEY AUTOINCREMENT,
    user_id  INTEGER NOT NULL REFERENCES users(id),
    delta    INTEGER NOT NULL,
    balance  INTEGER NOT NULL,
    reason   TEXT NOT NULL,
    at       INTEGER NOT NULL
  );
  CREATE INDEX gold_log_user ON gold_log(user_id);
  CREATE TABLE purchases (
    transaction_id TEXT PRIMARY KEY,
    user_id        INTEGER NOT NULL REFERENCES users(id),
    product_id     TEXT NOT NULL,
    gold           INTEGER NOT NULL,
    price          REAL,
    currency       TEXT,
    platform       TEXT,
    at             INTEGER NOT NULL
  );
  CREATE TABLE notifications (
    id           INTEGER PRIMARY KEY AUTOINCREMENT,
    user_id      INTEGER NOT NULL REFERENCES users(id),
    type         TEXT NOT NULL,
    currency     TEXT NOT NULL,
    amount       INTEGER NOT NULL CHECK (amount >= 0),
    gift_type    TEXT NOT NULL,
    created_at   INTEGER NOT NULL,
    announced_at INTEGER,
    collected_at INTEGER
  );
  CREATE INDEX notifications_open ON notifications(user_id) WHERE collected_at IS NULL;
  CREATE TABLE level_ups (
    id           INTEGER PRIMARY KEY AUTOINCREMENT,
    user_id      INTEGER NOT NULL REFERENCES users(id),
    level        INTEGER NOT NULL,
    prize_gold   INTEGER NOT NULL,
    created_at   INTEGER NOT NULL,
    collected_at INTEGER
  );
  CREATE INDEX level_ups_open ON level_ups(user_id) WHERE collected_at IS NULL;
  CREATE TABLE results (
    id         INTEGER PRIMARY KEY AUTOINCREMENT,
    user_id    INTEGER NOT NULL REFERENCES users(id),
    room_type  TEXT NOT NULL,
    place      INTEGER NOT NULL,
    won        INTEGER NOT NULL,
    out        INTEGER NOT NULL,
    gold_delta INTEGER NOT NULL,
    xp         INTEGER NOT NULL,
    at         INTEGER NOT NULL
  );
  CREATE TABLE leaderboard (
    period  TEXT NOT NULL,
    user_id INTEGER NOT NULL REFERENCES users(id),
    points  INTEGER NOT NULL,
    updated INTEGER NOT NULL,
    PRIMARY KEY (period, user_id)
  );
  CREATE INDEX leaderboard_rank ON leaderboard(period, points DESC, updated);
  CREATE TABLE leaderboard_rewards (
    period     TEXT PRIMARY KEY,
    granted_at INTEGER NOT NULL
  );
  CREATE TABLE settings (
    key   TEXT PRIMARY KEY,
    value TEXT NOT NULL
  );
  `,
  // Tables whose stakes are taken but not yet paid out: what a restart must give back.
  `
  CREATE TABLE game_tables (
    id         TEXT PRIMARY KEY,
    room_type  TEXT NOT NULL,
    bet        INTEGER NOT NULL,
    opened_at  INTEGER NOT NULL,
    settled_at INTEGER,
    outcome    TEXT
  );
  CREATE INDEX game_tables_open ON game_tables(id) WHERE settled_at IS NULL;
  CREATE TABLE table_stakes (
    table_id  TEXT NOT NULL REFERENCES game_tables(id),
    user_id   INTEGER NOT NULL REFERENCES users(id),
    amount    INTEGER NOT NULL CHECK (amount >= 0),
    ledger_id INTEGER NOT NULL REFERENCES gold_log(id),
    PRIMARY KEY (table_id, user_id)
  );
  `,
];

function openDatabase(dataDir, { file = DB_FILE } = {}) {
  fs.mkdirSync(dataDir, { recursive: true, mode: 0o700 });
  const full = path.join(dataDir, file);
  const db = new Database(full);
  // WAL lets the admin command write while the server runs; FULL sync keeps credited gold
  // through a power cut.
  db.pragma('journal_mode = WAL');
  db.pragma('synchronous = FULL');
  db.pragma('foreign_keys = ON');
  db.pragma('busy_timeout = 5000');
  try {
    fs.chmodSync(full, 0o600);
  } catch {
    // Not fatal: the folder is owner-only already when we made it.
  }
  migrate(db);
  return db;
}

function migrate(db) {
  const version = db.pragma('user_version', { simple: true });
  if (version > MIGRATIONS.length) {
    throw new Error(`the database was written by a newer server (schema ${version}, this one knows ${MIGRATIONS.length})`);
  }
  for (let v = version; v < MIGRATIONS.length; v++) {
    db.transaction(() => {
      db.exec(MIGRATIONS[v]);
      db.pragma(`user_version = ${v + 1}`);
    }).immediate();
  }
}

module.exports = { openDatabase, DB_FILE };

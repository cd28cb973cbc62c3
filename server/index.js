#!/usr/bin/env node
'use strict';

// Starts the sandbox game server: node server/index.js --port PORT --data DIR (see --help).

const { loadConfig, ConfigError } = require('./src/config');
const { createApp } = require('./src/app');
const { createLog } = require('./src/log');

async function main() {
  let config;
  try {
    config = loadConfig({ argv: process.argv.slice(2), env: process.env });
  } catch (err) {
    if (err instanceof ConfigError) {
      process.stderr.write(`zobzob server: ${err.message}\n(see --help)\n`);
      process.exit(2);
    }
    throw err;
  }
  if (config.help) {
    process.stdout.write(config.usage);
    return;
  }
  const log = createLog(config.logLevel);
  const app = createApp(config, { log });
  const port = await app.start();
  if (config.maintenance) log.warn('maintenance mode is on');
  const shown = config.host.includes(':') ? `[${config.host}]` : config.host;
  process.stdout.write(`listening on http://${shown}:${port}\n`);

  let stopping = false;
  const shutdown = (signal) => {
    if (stopping) return;
    stopping = true;
    log.info(`${signal}: shutting down`);
    // A stuck close must not keep the process alive forever.
    setTimeout(() => process.exit(1), 5000).unref();
    app.stop().then(() => process.exit(0), (err) => {
      log.error(`shutdown: ${err.stack || err}`);
      process.exit(1);
    });
  };
  process.on('SIGINT', () => shutdown('SIGINT'));
  process.on('SIGTERM', () => shutdown('SIGTERM'));
}

main().catch((err) => {
  process.stderr.write(`zobzob server failed to start: ${err && err.stack ? err.stack : err}\n`);
  process.exit(1);
});

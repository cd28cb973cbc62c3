'use strict';

// Shared by the browser tests: a sandbox server of our own (in this process, on a free loopback port,
// serving the browser build), headless Chromium through playwright-core, and the page's screen read
// as the desktop's --dump-ui JSON.

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const ROOT = path.resolve(__dirname, '..', '..');
const SITE = process.env.ZOB_WEB_SITE || path.join(ROOT, 'build-web', 'site');

function findChromium() {
  if (process.env.ZOB_CHROMIUM) return process.env.ZOB_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch {}
    }
  }
  return null;
}

async function startServer(extraArgs = []) {
  const { loadConfig } = require(path.join(ROOT, 'server', 'src', 'config'));
  const { createApp } = require(path.join(ROOT, 'server', 'src', 'app'));
  const { createLog } = require(path.join(ROOT, 'server', 'src', 'log'));
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'zob-web-'));
  const config = loadConfig({
    argv: ['--port', '0', '--data', data, '--web-root', SITE, '--log-level', 'error', ...extraArgs],
    env: {},
  });
  const app = createApp(config, { log: createLog('error') });
  const port = await app.start();
  return {
    app,
    url: `http://127.0.0.1:${port}/`,
    gold(uid) {
      const row = app.db.prepare('SELECT gold FROM users WHERE uid = ?').get(uid);
      return row ? row.gold : null;
    },
    async stop() {
      await app.stop();
      fs.rmSync(data, { recursive: true, force: true });
    },
  };
}

async function launchBrowser() {
  const { chromium } = require('playwright-core');
  const executablePath = findChromium();
  if (!executablePath) throw new Error('no chromium on PATH (or in ZOB_CHROMIUM)');
  // The machine's network is closed: the browser's own background traffic stays off.
  return chromium.launch({
    executablePath,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
}

// The visible nodes of the page's client; [] before it starts or after it ends.
async function screen(page) {
  const text = await page.evaluate(() => {
    if (!window.Module || !Module.calledRun) return '[]';
    const p = Module._zob_ui_dump();
    const s = UTF8ToString(p);
    Module._free(p);
    return s;
  });
  return JSON.parse(text);
}

// Polls the screen until `test(entries)` gives something truthy, which it returns.
async function waitForScreen(page, test, what, timeoutMs) {
  const end = Date.now() + timeoutMs;
  let last = [];
  while (Date.now() < end) {
    const ended = await page.evaluate(() => window.zobEnded || null);
    if (ended && ended.status !== 0) throw new Error(`the client stopped: ${ended.error}`);
    last = await screen(page);
    const found = test(last);
    if (found) return found;
    await page.waitForTimeout(100);
  }
  throw new Error(`${what}: not seen within ${timeoutMs} ms; the screen had ${last.map((e) => e.path).slice(0, 40).join(', ')}`);
}

const inLobby = (entries) => entries.some((e) => e.path.startsWith('Screens/LobbyScreen/'));
const coins = (entries) => {
  const e = entries.find((x) => x.path === 'Panels/UserCoinsPanel/Amount');
  return e ? Number(e.text.replace(/\D/g, '')) : null;
};

module.exports = { ROOT, SITE, findChromium, startServer, launchBrowser, screen, waitForScreen, inLobby, coins };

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

// Headless Chromium lets any page play sound. A browser a player opens starts a page's audio
// suspended and lets it resume only once the player has interacted with the page: a key, a mouse
// button, the end of a touch (the start of a touch does not count). So do the pages of `context`.
function holdAudioUntilInput(context) {
  return context.addInitScript(() => {
    let activated = false;
    const grants = (e) => e.type === 'keydown' || e.type === 'mousedown' || e.type === 'touchend' ||
      (e.type === 'pointerdown' && e.pointerType === 'mouse') || (e.type === 'pointerup' && e.pointerType !== 'mouse');
    for (const type of ['keydown', 'mousedown', 'pointerdown', 'pointerup', 'touchend'])
      window.addEventListener(type, (e) => { if (grants(e)) activated = true; }, true);
    const Real = window.AudioContext;
    const resume = Real.prototype.resume;
    Real.prototype.resume = function () { return activated ? resume.call(this) : new Promise(() => {}); };
    window.AudioContext = class extends Real {
      constructor(...args) {
        super(...args);
        this.suspend();
      }
    };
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
async function waitForScreen(page, test, what, timeoutMs = 20000) {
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

// The first entry `test` picks once it shows; waits up to 20 s.
function waitFor(page, test, what, timeoutMs = 20000) {
  return waitForScreen(page, (entries) => entries.find(test), what, timeoutMs);
}

// The first entry `test` picks once it has stopped moving (popups and screens fly in), for a tap.
async function settled(page, test, what, timeoutMs = 20000) {
  let last = null;
  return waitForScreen(page, (entries) => {
    const e = entries.find(test);
    const still = e && last && JSON.stringify(e.rect) === JSON.stringify(last.rect);
    last = e;
    return still ? e : null;
  }, what, timeoutMs);
}

// Where the middle of a dumped rect (canvas units, y up) is on the page: the client letterboxes its
// 1080x1920 canvas in the middle of the page's canvas element.
function pagePoint(page, rect) {
  return page.evaluate((r) => {
    const c = document.getElementById('canvas').getBoundingClientRect();
    const s = Math.min(c.width / 1080, c.height / 1920);
    return { x: c.left + (c.width - 1080 * s) / 2 + (r.x + r.width / 2) * s,
             y: c.top + (c.height - 1920 * s) / 2 + (1920 - r.y - r.height / 2) * s };
  }, rect);
}

// Taps the middle of an entry with the mouse, or with a finger where the page was opened with touch.
async function tap(page, entry, { touch = false } = {}) {
  const p = await pagePoint(page, entry.rect);
  if (touch) await page.touchscreen.tap(p.x, p.y);
  else await page.mouse.click(p.x, p.y);
}

// How the client's picture lies on the page: the canvas's place on the page and the page's size
// (CSS pixels), the canvas's own pixel size, and the picture's box in those pixels, found along the
// middle row and column (the bars around it are black).
function pictureBox(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const r = canvas.getBoundingClientRect();
    const w = canvas.width, h = canvas.height;
    const g = canvas.getContext('2d');
    const lit = (d, i) => d[i] > 8 || d[i + 1] > 8 || d[i + 2] > 8;
    const span = (d, n) => {
      let first = -1, last = -1;
      for (let i = 0; i < n; i++) if (lit(d, i * 4)) { if (first < 0) first = i; last = i; }
      return [first, last + 1];
    };
    const [left, right] = span(g.getImageData(0, h >> 1, w, 1).data, w);
    const [top, bottom] = span(g.getImageData(w >> 1, 0, 1, h).data, h);
    return { page: [innerWidth, innerHeight], placed: [r.left, r.top, r.width, r.height], pixels: [w, h],
             box: { left, right, top, bottom } };
  });
}

// The box the 1080x1920 picture should take in a canvas of w x h: as large as fits, in the middle.
function fittedBox(w, h) {
  const s = Math.min(w / 1080, h / 1920);
  const left = Math.round((w - 1080 * s) / 2), top = Math.round((h - 1920 * s) / 2);
  return { left, right: left + Math.round(1080 * s), top, bottom: top + Math.round(1920 * s) };
}

// A file of the page's data folder (IndexedDB behind it), or null.
function readPageFile(page, file) {
  return page.evaluate((f) => {
    try { return FS.readFile(f, { encoding: 'utf8' }); } catch { return null; }
  }, file);
}

// Until the last write has reached IndexedDB, so a reload now loses nothing.
function saved(page) {
  return page.waitForFunction(() => !Module.zobSaving, null, { timeout: 5000 });
}

const inLobby = (entries) => entries.some((e) => e.path.startsWith('Screens/LobbyScreen/'));
const coins = (entries) => {
  const e = entries.find((x) => x.path === 'Panels/UserCoinsPanel/Amount');
  return e ? Number(e.text.replace(/\D/g, '')) : null;
};

module.exports = { ROOT, SITE, findChromium, startServer, launchBrowser, holdAudioUntilInput, screen, waitForScreen, waitFor, settled, pagePoint, tap,
                   pictureBox, fittedBox, readPageFile, saved, inLobby, coins };

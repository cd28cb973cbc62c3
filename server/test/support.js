'use strict';

// Starts the real server as its own process on a free port and talks to it over loopback.

const { spawn, execFile } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const SERVER_DIR = path.resolve(__dirname, '..');

function tempDir(prefix = 'zob-server-') {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

async function startServer({ data = tempDir(), args = [], env = {} } = {}) {
  const proc = spawn(process.execPath, [path.join(SERVER_DIR, 'index.js'), '--port', '0', '--data', data, ...args], {
    env: { ...process.env, ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let stderr = '';
  proc.stderr.on('data', (d) => { stderr += d; });
  const exited = new Promise((resolve) => proc.once('exit', (code, signal) => resolve({ code, signal })));
  const port = await new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => reject(new Error(`server did not start in time; its log:\n${stderr}`)), 30000);
    proc.stdout.on('data', (d) => {
      out += d;
      const m = /listening on http:\/\/127\.0\.0\.1:(\d+)/.exec(out);
      if (m) {
        clearTimeout(timer);
        resolve(Number(m[1]));
      }
    });
    exited.then(({ code }) => {
      clearTimeout(timer);
      reject(new Error(`server exited with ${code} before listening; its log:\n${stderr}`));
    });
  });
  const server = {
    port,
    data,
    proc,
    exited,
    log: () => stderr,
    async stop(signal = 'SIGTERM') {
      if (proc.exitCode === null && proc.signalCode === null) proc.kill(signal);
      return exited;
    },
    post: (p, body, opts) => post(port, p, body, opts),
  };
  return server;
}

async function post(port, p, body, { raw = false, method = 'POST', type = 'application/json' } = {}) {
  const res = await fetch(`http://127.0.0.1:${port}/api${p}`, {
    method,
    headers: type ? { 'Content-type': type } : {},
    body: method === 'GET' ? undefined : raw ? body : JSON.stringify(body),
  });
  const text = await res.text();
  let json = null;
  try {
    json = JSON.parse(text);
  } catch {
    json = null;
  }
  return { status: res.status, statusText: res.statusText, body: json, text };
}

function admin(data, ...args) {
  return new Promise((resolve) => {
    execFile(process.execPath, [path.join(SERVER_DIR, 'admin.js'), '--data', data, ...args], (err, stdout, stderr) => {
      resolve({ code: err ? err.code : 0, stdout, stderr });
    });
  });
}

module.exports = { startServer, post, tempDir, admin, SERVER_DIR };

// A socket of the real client library, speaking the old protocol like the game client.
function connectSocket(port, token, extra = {}) {
  const scc = require('socketcluster-client');
  return scc.create({
    hostname: '127.0.0.1',
    port,
    path: '/socket/socketcluster/',
    query: token === undefined ? {} : { token },
    protocolVersion: 1,
    autoReconnect: false,
    connectTimeout: 20000,
    ackTimeout: 20000,
    ...extra,
  });
}

// Collects what arrives on a channel so a test can wait for the body it expects.
function inbox(channel) {
  const items = [];
  const waiters = [];
  (async () => {
    for await (const data of channel) {
      items.push(data);
      for (const w of [...waiters]) w();
    }
  })();
  return {
    items,
    async next(pred = () => true, ms = 20000, what = 'a message') {
      const deadline = Date.now() + ms;
      for (;;) {
        const i = items.findIndex(pred);
        if (i >= 0) return items.splice(i, 1)[0];
        const left = deadline - Date.now();
        if (left <= 0) throw new Error(`timed out waiting for ${what}; got ${JSON.stringify(items).slice(0, 500)}`);
        await new Promise((resolve) => {
          const w = () => { clearTimeout(timer); waiters.splice(waiters.indexOf(w), 1); resolve(); };
          const timer = setTimeout(w, left);
          waiters.push(w);
        });
      }
    },
  };
}

module.exports.connectSocket = connectSocket;
module.exports.inbox = inbox;

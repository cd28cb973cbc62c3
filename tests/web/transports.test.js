'use strict';

// The browser transports under node (build-web/probe/transport_probe.js, from TransportProbe.cpp)
// against loopback peers: an HTTP server here and the desktop tests' WebSocket peer (ws-peer.js).
// The probe runs in a node of its own, started with WebSocket on; the peer is commanded from here
// while a probe run waits.

const test = require('node:test');
const assert = require('node:assert');
const http = require('node:http');
const path = require('node:path');
const fs = require('node:fs');
const { spawn } = require('node:child_process');
const readline = require('node:readline');
const { ROOT } = require('./support');

const PROBE = path.join(path.dirname(process.env.ZOB_WEB_SITE || path.join(ROOT, 'build-web', 'site')), 'probe', 'transport_probe.js');

// Runs the probe in a node of its own with WebSocket on; `script` is the body of an async function that
// gets `probe` (the exported calls), `events()` (recorded callbacks so far) and `until(test, ms)`.
function runProbe(script, env = {}) {
  const driver = `
    const Module = require(${JSON.stringify(PROBE)});
    const ready = new Promise((resolve) => { Module.onRuntimeInitialized = resolve; });
    (async () => {
      await ready;
      const c = (name, ret, types) => Module.cwrap(name, ret, types);
      const probe = {
        httpClient: c('probe_http_client', null, ['number', 'number', 'number']),
        http: c('probe_http', null, ['number', 'number', 'string', 'string', 'string']),
        poll: c('probe_http_poll', 'number', []),
        httpDestroy: c('probe_http_destroy', null, []),
        wsOpen: c('probe_ws_open', null, ['string', 'number']),
        wsSend: c('probe_ws_send', 'number', ['string']),
        wsClose: c('probe_ws_close', null, []),
        wsIdle: c('probe_ws_idle', null, ['number']),
        wsIsOpen: c('probe_ws_is_open', 'number', []),
        wsShutdown: c('probe_ws_shutdown', null, []),
      };
      const seen = [];
      const events = () => {
        probe.poll();
        const p = Module._probe_events();
        seen.push(...JSON.parse(Module.UTF8ToString(p)));
        Module._free(p);
        return seen;
      };
      const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
      const until = async (check, ms = 5000) => {
        const end = Date.now() + ms;
        while (Date.now() < end) { const e = events(); if (check(e)) return e; await sleep(10); }
        throw new Error('timed out waiting; events: ' + JSON.stringify(events()));
      };
      const result = await (async () => { ${script} })();
      process.stdout.write(JSON.stringify({ result, events: events() }) + '\\n');
      process.exit(0);
    })().catch((e) => { process.stdout.write(JSON.stringify({ failure: String(e && e.stack || e) }) + '\\n'); process.exit(1); });
  `;
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, ['--experimental-websocket', '-e', driver], {
      env: { ...process.env, ...env }, stdio: ['ignore', 'pipe', 'inherit'],
    });
    let out = '';
    child.stdout.on('data', (d) => { out += d; });
    child.on('exit', () => {
      const line = out.trim().split('\n').pop();
      let parsed;
      try { parsed = JSON.parse(line); } catch { return reject(new Error(`the probe printed: ${out}`)); }
      if (parsed.failure) return reject(new Error(parsed.failure));
      resolve(parsed);
    });
  });
}

// ---------------------------------------------------------------- HTTP

function startHttp() {
  const seen = [];
  const server = http.createServer((req, res) => {
    let body = '';
    req.on('data', (d) => { body += d; });
    req.on('end', () => {
      seen.push({ method: req.method, url: req.url, body, type: req.headers['content-type'] || '' });
      if (req.url === '/echo') return res.writeHead(201, { 'Content-Type': 'text/plain' }).end(`${req.headers['content-type']}|${body}`);
      if (req.url === '/missing') return res.writeHead(404, 'Nothing Here').end('no');
      if (req.url === '/big') return res.writeHead(200).end('x'.repeat(5000));
      if (req.url === '/silent') return; // never answers
      if (req.url === '/moved') return res.writeHead(302, { Location: '/echo' }).end();
      res.writeHead(200, 'Fine').end('hello');
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    resolve({ server, seen, base: `http://127.0.0.1:${server.address().port}` });
  }));
}

test('browser HTTP: answers, statuses, limits, redirects, failures and a destroyed client', { skip: !fs.existsSync(PROBE) && `no probe at ${PROBE} (scripts/web-build)` }, async (t) => {
  const peer = await startHttp();
  t.after(() => peer.server.close());
  const refused = await new Promise((resolve) => {
    const s = http.createServer().listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => resolve(p)); });
  });
  const b = peer.base;
  const { events } = await runProbe(`
    probe.httpClient(1000, 1, 0);
    probe.http(1, 0, '${b}/hello', '', '');
    probe.http(2, 1, '${b}/echo', '{"a":1}', 'application/json');
    probe.http(3, 0, '${b}/missing', '', '');
    probe.http(4, 0, '${b}/big', '', '');
    probe.http(5, 0, '${b}/silent', '', '');
    probe.http(6, 1, '${b}/moved', 'secret', 'text/plain');
    probe.http(7, 0, 'http://127.0.0.1:${refused}/', '', '');
    await until((e) => e.length >= 7, 8000);
    // A client that goes with a request running hears nothing of it.
    probe.httpClient(1000, 0, 0);
    probe.http(8, 0, '${b}/silent', '', '');
    probe.httpDestroy();
    await new Promise((r) => setTimeout(r, 300));
  `);
  const byTag = Object.fromEntries(events.map((e) => [e.tag, e]));
  const cases = [
    [1, { received: true, status: 200, reason: 'Fine', body: 'hello' }],
    [2, { received: true, status: 201, reason: 'Created', body: 'application/json|{"a":1}' }],
    [3, { received: true, status: 404, reason: 'Nothing Here', body: 'no' }],
    [4, { received: false, error: /larger than 1000 bytes/ }],
    [5, { received: false, error: /slower than \d+ bytes a second for 1 s/ }],
    // Node's fetch shows a POST's redirect as the 3xx itself (the desktop's answer too); a browser hides
    // it, and the transport then fails with a message instead.
    [6, { received: true, status: 302, reason: 'Found' }],
    [7, { received: false, error: /./ }],
  ];
  for (const [tag, want] of cases) {
    const got = byTag[tag];
    assert.ok(got, `request ${tag} has an answer`);
    for (const [key, value] of Object.entries(want)) {
      if (value instanceof RegExp) assert.match(got[key], value, `request ${tag}: ${key}`);
      else assert.strictEqual(got[key], value, `request ${tag}: ${key}`);
    }
    if (!want.received) assert.strictEqual(got.body, '', `request ${tag}: no body without an answer`);
  }
  assert.strictEqual(byTag[8], undefined, 'no callback after the client is gone');
  assert.strictEqual(events.length, 7);
  // The POST's body went to its own address only, never on to the redirect's target.
  assert.deepStrictEqual(peer.seen.filter((s) => s.body === 'secret').map((s) => s.url), ['/moved']);
});

// ---------------------------------------------------------------- WebSocket

function startWsPeer() {
  const child = spawn(process.execPath, [path.join(ROOT, 'tests/engine/net/fixtures/ws-peer.js')], {
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  const lines = readline.createInterface({ input: child.stdout });
  const waiting = [];
  lines.on('line', (l) => { const w = waiting.shift(); if (w) w(JSON.parse(l)); });
  const next = () => new Promise((resolve) => waiting.push(resolve));
  const command = (c) => { const r = next(); child.stdin.write(JSON.stringify(c) + '\n'); return r; };
  return next().then(({ port }) => ({ url: `ws://127.0.0.1:${port}/`, command, stop: () => child.kill() }));
}

test('browser WebSocket: messages, closes either way, binary dropped, idle time-out, refusal and shutdown', { skip: !fs.existsSync(PROBE) && `no probe at ${PROBE} (scripts/web-build)` }, async (t) => {
  const peer = await startWsPeer();
  t.after(() => peer.stop());

  const kinds = (events) => events.map((e) => e.ws);

  // Opens, sends (the peer records it), hears the peer's message and its close.
  let run = runProbe(`
    probe.wsOpen('${peer.url}', 5);
    await until((e) => e.some((x) => x.ws === 'open'));
    probe.wsSend('héllo');
    await until((e) => e.some((x) => x.ws === 'close'), 8000);
  `);
  await waitForClients(peer, 1);
  await waitForMessages(peer, ['héllo']);
  await peer.command({ cmd: 'close', code: 4001, reason: 'bye now' });
  let { events } = await run;
  events = events.filter((e) => e.ws);
  assert.deepStrictEqual(kinds(events), ['open', 'close']);
  assert.deepStrictEqual(events[1], { ws: 'close', code: 4001, reason: 'bye now' });

  // Our close is a clean handshake the peer sees as 1000.
  ({ events } = await runProbe(`
    probe.wsOpen('${peer.url}', 5);
    await until((e) => e.some((x) => x.ws === 'open'));
    probe.wsClose();
    const sentAfter = probe.wsSend('late');
    await until((e) => e.some((x) => x.ws === 'close'), 8000);
    return sentAfter;
  `).then((r) => { assert.strictEqual(r.result, 0, 'nothing is sent after Close'); return r; }));
  assert.deepStrictEqual(kinds(events.filter((e) => e.ws)), ['open', 'close']);
  assert.strictEqual(events.find((e) => e.ws === 'close').code, 1000);
  assert.strictEqual((await peer.command({ cmd: 'state' })).closeCode, 1000);

  // A binary message is dropped; the connection goes on.
  run = runProbe(`
    probe.wsOpen('${peer.url}', 5);
    await until((e) => e.some((x) => x.ws === 'message'), 8000);
    probe.wsClose();
    await until((e) => e.some((x) => x.ws === 'close'), 8000);
  `);
  await waitForClients(peer, 3);
  await peer.command({ cmd: 'binary', data: 'bits' });
  await peer.command({ cmd: 'fragments', parts: ['after ', 'bits'] });
  ({ events } = await run);
  events = events.filter((e) => e.ws);
  assert.deepStrictEqual(kinds(events), ['open', 'message', 'close']);
  assert.strictEqual(events[1].text, 'after bits');
  assert.strictEqual(events[2].code, 1000);

  // Silence for the idle time-out ends the connection.
  ({ events } = await runProbe(`
    probe.wsOpen('${peer.url}', 5);
    await until((e) => e.some((x) => x.ws === 'open'));
    probe.wsIdle(0.3);
    await until((e) => e.some((x) => x.ws === 'close'), 5000);
  `));
  events = events.filter((e) => e.ws);
  assert.deepStrictEqual(kinds(events), ['open', 'error', 'close']);
  assert.match(events[1].message, /ping time-out/);
  assert.deepStrictEqual([events[2].code, events[2].reason], [1006, 'ping time-out']);

  // A refused connection is an error only (it never opened), and a shut-down client hears nothing more.
  const gone = await new Promise((resolve) => {
    const s = http.createServer().listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => resolve(p)); });
  });
  ({ events } = await runProbe(`
    probe.wsOpen('ws://127.0.0.1:${gone}/', 5);
    await until((e) => e.some((x) => x.ws === 'error'), 5000);
    await new Promise((r) => setTimeout(r, 200));
    probe.wsOpen('${peer.url}', 5);
    await until((e) => e.filter((x) => x.ws === 'open').length === 1);
    probe.wsShutdown();
    await new Promise((r) => setTimeout(r, 300));
  `));
  events = events.filter((e) => e.ws);
  assert.deepStrictEqual(kinds(events), ['error', 'open']);
  assert.match(events[0].message, /^connect: /);
});

async function until(check, ms = 5000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (await check()) return;
    await new Promise((r) => setTimeout(r, 20));
  }
  throw new Error('timed out');
}

function waitForClients(peer, n) {
  return until(async () => (await peer.command({ cmd: 'state' })).clients >= n);
}

function waitForMessages(peer, messages) {
  return until(async () => JSON.stringify((await peer.command({ cmd: 'state' })).messages.slice(-messages.length)) === JSON.stringify(messages));
}

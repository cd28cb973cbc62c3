'use strict';

// ./run shares one sandbox server between the clients started on this machine: a second client
// joins the running server, and the last one to leave stops it.

const test = require('node:test');
const assert = require('node:assert/strict');
const { execFile, spawn } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { tempDir } = require('./support');

const SCRIPT = path.join(__dirname, '..', '..', 'scripts', 'sandbox-server');

function share(cmd, data, pid) {
  return new Promise((resolve, reject) => {
    execFile(SCRIPT, [cmd, data, String(pid)], (err, stdout, stderr) => {
      if (err) reject(new Error(`${cmd} failed: ${stderr}`));
      else resolve(stdout.trim());
    });
  });
}

async function healthy(port) {
  try {
    const res = await fetch(`http://127.0.0.1:${port}/health`, { signal: AbortSignal.timeout(2000) });
    return res.ok;
  } catch {
    return false;
  }
}

test('clients share one server, and the last one out stops it', { timeout: 60000 }, async (t) => {
  const data = tempDir('zob-share-');
  const clients = [spawn('sleep', ['60']), spawn('sleep', ['60'])];
  t.after(() => clients.forEach((c) => c.kill()));

  const first = await share('attach', data, clients[0].pid);
  const second = await share('attach', data, clients[1].pid);
  assert.match(first, /^\d+$/);
  assert.equal(second, first, 'the second client joins the running server');
  assert.ok(await healthy(first));

  await share('detach', data, clients[0].pid);
  assert.ok(await healthy(first), 'the server stays while a client still runs');

  // A client that died without detaching does not keep the server alive.
  clients[1].kill();
  await new Promise((r) => clients[1].once('exit', r));
  const third = spawn('sleep', ['60']);
  t.after(() => third.kill());
  assert.equal(await share('attach', data, third.pid), first);
  await share('detach', data, third.pid);
  assert.equal(await healthy(first), false, 'the last client out stopped the server');
  assert.equal(fs.existsSync(path.join(data, 'server.addr')), false);
});

test('a stale address file is not trusted', { timeout: 60000 }, async (t) => {
  const data = tempDir('zob-share-');
  fs.writeFileSync(path.join(data, 'server.addr'), `${process.pid} 1\n`);
  const client = spawn('sleep', ['60']);
  t.after(() => client.kill());
  const port = await share('attach', data, client.pid);
  assert.notEqual(port, '1');
  assert.ok(await healthy(port));
  await share('detach', data, client.pid);
  assert.equal(await healthy(port), false);
});

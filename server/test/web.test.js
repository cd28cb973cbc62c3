'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const zlib = require('node:zlib');
const { createWebRoot } = require('../src/web');
const { tempDir } = require('./support');

function get(port, name, headers) {
  return new Promise((resolve, reject) => {
    http.get({ host: '127.0.0.1', port, path: `/${name}`, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ encoding: res.headers['content-encoding'], body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

test('the page\'s files: the build\'s compressed copy while it is current, never a stale one', async (t) => {
  const dir = tempDir();
  const file = path.join(dir, 'zobzob.data');
  fs.writeFileSync(file, 'first build');
  // A copy told apart from what the server would compress itself.
  fs.writeFileSync(`${file}.gz`, zlib.gzipSync('first build, as the build compressed it'));
  const then = new Date(Date.now() - 60000);
  fs.utimesSync(file, then, then);
  fs.utimesSync(`${file}.gz`, then, then);
  const web = createWebRoot(dir, { error() {} });
  const server = http.createServer((req, res) => {
    if (!web.handle(req, res, new URL(req.url, 'http://x').pathname)) res.writeHead(404).end();
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  t.after(() => server.close());
  const port = server.address().port;
  const gzip = { 'accept-encoding': 'gzip, deflate' };

  let answer = await get(port, 'zobzob.data', gzip);
  assert.equal(answer.encoding, 'gzip');
  assert.equal(zlib.gunzipSync(answer.body).toString(), 'first build, as the build compressed it');
  answer = await get(port, 'zobzob.data', {});
  assert.equal(answer.encoding, undefined);
  assert.equal(answer.body.toString(), 'first build');

  // Rebuilt, and its copy not yet made again: the new file, compressed here.
  fs.writeFileSync(file, 'second build');
  answer = await get(port, 'zobzob.data', gzip);
  assert.equal(zlib.gunzipSync(answer.body).toString(), 'second build');
});

'use strict';

// Serves the browser build of the client (index.html, the script, the wasm and the packed assets)
// from one folder, on the same origin as the API and the realtime channel. Only files directly in
// that folder are served, by GET or HEAD; names are checked before they touch the disk. Answers are
// gzipped when the browser takes it and revalidated on each load, so a rebuilt client is picked up by
// a reload. The build leaves NAME.gz beside each big file: it is sent as it is while it is at least as
// new as NAME (compressing the packed assets here would hold up a page's first load by a second);
// otherwise NAME is compressed here once per version and kept in memory.

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
};

const NAME = /^[A-Za-z0-9_-][A-Za-z0-9_.-]*$/;

function createWebRoot(root, log) {
  const folder = path.resolve(root);
  const gzipped = new Map(); // name -> { tag, body }

  function notFound(res, why) {
    res.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end(why);
  }

  // The build's compressed copy of `file`, or null when there is none or it is older than the file.
  function prebuilt(file, stat) {
    try {
      const gz = fs.statSync(`${file}.gz`);
      return gz.isFile() && gz.mtimeMs >= stat.mtimeMs ? fs.readFileSync(`${file}.gz`) : null;
    } catch {
      return null;
    }
  }

  // True when the request was for the page (answered here); false leaves it to the caller.
  function handle(req, res, pathname) {
    let name = pathname === '' ? 'index.html' : pathname.slice(1);
    if (name.includes('/') || !NAME.test(name) || name.includes('..')) return false;
    const type = TYPES[path.extname(name)];
    if (!type) return false;
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return true;
    }
    const file = path.join(folder, name);
    let stat;
    try {
      stat = fs.statSync(file);
    } catch {
      notFound(res, name === 'index.html' ? 'The page is not built: ./run --web builds it.\n' : 'not found\n');
      return true;
    }
    if (!stat.isFile()) {
      notFound(res, 'not found\n');
      return true;
    }
    const tag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
    const headers = { 'Content-Type': type, 'Cache-Control': 'no-cache', ETag: tag, Vary: 'Accept-Encoding' };
    if (req.headers['if-none-match'] === tag) {
      res.writeHead(304, headers).end();
      return true;
    }
    let body;
    try {
      if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        let cached = gzipped.get(name);
        if (!cached || cached.tag !== tag) {
          cached = { tag, body: prebuilt(file, stat) || zlib.gzipSync(fs.readFileSync(file), { level: 9 }) };
          gzipped.set(name, cached);
        }
        body = cached.body;
        headers['Content-Encoding'] = 'gzip';
      } else {
        body = fs.readFileSync(file);
      }
    } catch (err) {
      log.error(`web: cannot read ${file}: ${err.message}`);
      res.writeHead(500).end();
      return true;
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
    return true;
  }

  return { handle, folder };
}

module.exports = { createWebRoot };

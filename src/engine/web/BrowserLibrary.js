// The browser side of the web build's platform services, linked with --js-library. The C++ side is in
// the other files of this folder. Everything runs on the page's one thread; a late answer for a
// request or client that is gone is dropped by id, never written into freed memory.
mergeInto(LibraryManager.library, {
  // ---- HTTP over fetch() ------------------------------------------------------------------------
  // Answers come back through zob_http_done(id, status, reason, body, length, error), which frees
  // the three buffers. status 0 means no whole answer arrived (error says why).
  $ZobHttp: {transfers: {}},

  zob_http_start__deps: ['$ZobHttp', 'malloc'],
  zob_http_start: function(id, post, urlPtr, headersPtr, bodyPtr, bodyLength, maxBytes, slowMs, slowBytes, totalMs) {
    var url = UTF8ToString(urlPtr);
    var headers = [];
    var lines = UTF8ToString(headersPtr).split('\n');
    for (var i = 0; i + 1 < lines.length; i += 2) headers.push([lines[i], lines[i + 1]]);
    var controller = new AbortController();
    var t = {controller: controller, done: false, idle: 0, total: 0};
    ZobHttp.transfers[id] = t;

    function finish(status, reason, bytes, error) {
      if (t.done) return;
      t.done = true;
      clearTimeout(t.idle);
      clearTimeout(t.total);
      delete ZobHttp.transfers[id];
      var length = bytes ? bytes.length : 0;
      var body = _malloc(length || 1);
      if (length) HEAPU8.set(bytes, body);
      _zob_http_done(id, status, allocateUTF8(reason || ''), body, length, allocateUTF8(error || ''));
    }
    function fail(error) {
      if (t.done) return;
      controller.abort();
      finish(0, '', null, error);
    }
    // An answer slower than slowBytes per slowMs (its headers count as enough for their window) is
    // given up, as libcurl's low-speed limit does on the desktop.
    var received = 0;
    var windowStart = 0;
    function slowWindow() {
      if (slowMs <= 0 || t.done) return;
      clearTimeout(t.idle);
      windowStart = received;
      t.idle = setTimeout(function() {
        if (received - windowStart < Math.max(1, slowBytes)) {
          fail('the answer came slower than ' + Math.round(slowBytes * 1000 / slowMs) + ' bytes a second for ' +
               Math.round(slowMs / 1000) + ' s');
        } else {
          slowWindow();
        }
      }, slowMs);
    }
    if (totalMs > 0) t.total = setTimeout(function() { fail('timed out after ' + totalMs + ' ms'); }, totalMs);
    slowWindow();

    var init = {method: post ? 'POST' : 'GET', headers: headers, signal: controller.signal, cache: 'no-store',
                credentials: 'same-origin', redirect: post ? 'manual' : 'follow'};
    if (post) init.body = HEAPU8.slice(bodyPtr, bodyPtr + bodyLength);
    var request;
    try {
      request = fetch(url, init);
    } catch (e) {
      fail(String(e && e.message || e));
      return;
    }
    request.then(function(response) {
      if (t.done) return;
      // A POST's body goes to the address it was meant for, or nowhere.
      if (response.type === 'opaqueredirect') return fail('the server answered with a redirect, which a POST never follows');
      slowWindow();
      var chunks = [];
      var reader = response.body ? response.body.getReader() : null;
      function pump() {
        if (!reader) return done();
        return reader.read().then(function(part) {
          if (t.done) return;
          if (part.done) return done();
          received += part.value.length;
          if (received > maxBytes) return fail('the answer is larger than ' + maxBytes + ' bytes');
          chunks.push(part.value);
          return pump();
        });
      }
      function done() {
        var all = new Uint8Array(received);
        var at = 0;
        for (var i = 0; i < chunks.length; i++) { all.set(chunks[i], at); at += chunks[i].length; }
        finish(response.status, response.statusText, all, '');
      }
      return pump();
    }).catch(function(e) { fail(String(e && e.message || e)); });
  },

  zob_http_abort__deps: ['$ZobHttp'],
  zob_http_abort: function(id) {
    var t = ZobHttp.transfers[id];
    if (!t) return;
    t.done = true;
    clearTimeout(t.idle);
    clearTimeout(t.total);
    delete ZobHttp.transfers[id];
    t.controller.abort();
  },

  // ---- storage: IndexedDB behind the file system ------------------------------------------------
  // The folder is mounted and read back before the client starts (zob_storage_ready). Each flush
  // writes what changed; a flush asked for while one runs follows it, so the last write always
  // reaches the database.
  $ZobStorage: {mounted: false, ready: false, busy: false, again: false},

  // SDL's audio calls the last two without declaring them: it resumes the page's audio at the first
  // tap or key through them.
  zob_storage_mount__deps: ['$ZobStorage', '$IDBFS', '$autoResumeAudioContext', '$dynCall'],
  zob_storage_mount: function(pathPtr) {
    var path = UTF8ToString(pathPtr);
    try { FS.mkdirTree(path); } catch (e) {}
    try {
      FS.mount(IDBFS, {}, path);
    } catch (e) {
      err('storage: IndexedDB is not available, nothing will be kept: ' + e);
      ZobStorage.ready = true;
      return;
    }
    ZobStorage.mounted = true;
    FS.syncfs(true, function(error) {
      if (error) err('storage: could not read IndexedDB: ' + error);
      ZobStorage.ready = true;
    });
  },

  zob_storage_ready__deps: ['$ZobStorage'],
  zob_storage_ready: function() { return ZobStorage.ready ? 1 : 0; },

  zob_storage_flush__deps: ['$ZobStorage'],
  zob_storage_flush: function() {
    if (!ZobStorage.mounted || !ZobStorage.ready) return;
    if (ZobStorage.busy) { ZobStorage.again = true; return; }
    ZobStorage.busy = true;
    Module.zobSaving = true;  // for the page's tests: a reload now could lose the last write
    FS.syncfs(false, function(error) {
      ZobStorage.busy = false;
      if (error) err('storage: could not save to IndexedDB: ' + error);
      if (ZobStorage.again) { ZobStorage.again = false; _zob_storage_flush(); }
      else Module.zobSaving = false;
    });
  },

  zob_storage_saving__deps: ['$ZobStorage'],
  zob_storage_saving: function() { return ZobStorage.busy || ZobStorage.again ? 1 : 0; },

  // ---- the page ---------------------------------------------------------------------------------
  zob_open_url: function(urlPtr) {
    var opened = window.open(UTF8ToString(urlPtr), '_blank', 'noopener,noreferrer');
    return opened === null ? 0 : 1;
  },
});

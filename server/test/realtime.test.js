'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const WebSocket = require('ws');
const { startServer, connectSocket, inbox, admin } = require('./support');

async function login(s, uid) {
  const res = await s.post('/auth/pavendri', { uid, name: uid });
  assert.equal(res.status, 200, res.text);
  return res.body;
}

// Connects and waits for the server's "#setAuthToken", as the game client does before its welcome.
// The library may clear its copy of the token when the handshake answer and the token arrive in
// one read, so the token is kept from the event itself.
async function connectAs(s, account) {
  const socket = connectSocket(s.port, account.jwt);
  const auth = socket.listener('authenticate').once();
  const closed = socket.listener('close').once().then(() => { throw new Error('socket closed'); });
  const { signedAuthToken } = await Promise.race([auth, closed]);
  if (socket.state !== socket.OPEN) await Promise.race([socket.listener('connect').once(), closed]);
  const own = socket.subscribe(`user_${account.userId}_client`);
  await own.listener('subscribe').once();
  const payload = JSON.parse(Buffer.from(signedAuthToken.split('.')[1], 'base64url'));
  return { socket, own: inbox(own), signedAuthToken, authToken: payload };
}

async function refusedSubscription(socket, channel) {
  const ch = socket.subscribe(channel);
  const outcome = await Promise.race([
    ch.listener('subscribe').once().then(() => 'subscribed'),
    ch.listener('subscribeFail').once().then(() => 'refused'),
  ]);
  ch.kill?.();
  socket.unsubscribe(channel);
  return outcome === 'refused';
}

async function refusedPublish(socket, channel, body) {
  try {
    await socket.invokePublish(channel, body);
    return false;
  } catch {
    return true;
  }
}

test('realtime channel access', async (t) => {
  const s = await startServer({ args: ['--poll-ms', '50', '--wait-for-players-ms', '100000'] });
  const sockets = [];
  t.after(async () => {
    for (const so of sockets) so.disconnect();
    await s.stop();
  });
  const ann = await login(s, 'rt-ann');
  const bob = await login(s, 'rt-bob');

  await t.test('the handshake needs a valid session token in the address', async () => {
    const tampered = ann.jwt.slice(0, -3) + (ann.jwt.endsWith('AAA') ? 'BBB' : 'AAA');
    for (const [what, token] of [['none', undefined], ['garbage', 'abc'], ['tampered', tampered]]) {
      const socket = connectSocket(s.port, token);
      const outcome = await Promise.race([
        socket.listener('connect').once().then(() => 'connected'),
        socket.listener('close').once().then(() => 'closed'),
      ]);
      socket.disconnect();
      assert.equal(outcome, 'closed', what);
    }
  });

  await t.test('a player gets an auth token of its own and a welcome answer on its channel', async () => {
    const { socket, own, authToken } = await connectAs(s, ann);
    sockets.push(socket);
    assert.equal(authToken.userId, ann.userId);
    await socket.invokePublish(`user_${ann.userId}_server`, { event: 0, eventName: 'userChannel.welcome', roomId: null, userId: 0 });
    assert.deepEqual(await own.next((m) => m.event === 14, 20000, 'welcome answer'), { event: 14, data: null });
  });

  await t.test('a socket auth token is no session token, and cannot switch a socket to another player', async () => {
    const a = await connectAs(s, ann);
    const b = await connectAs(s, bob);
    sockets.push(a.socket, b.socket);
    const socketToken = b.signedAuthToken;
    assert.equal(typeof socketToken, 'string');
    const impostor = connectSocket(s.port, socketToken);
    const outcome = await Promise.race([
      impostor.listener('connect').once().then(() => 'connected'),
      impostor.listener('close').once().then(() => 'closed'),
    ]);
    impostor.disconnect();
    assert.equal(outcome, 'closed');
    const status = await a.socket.authenticate(socketToken);
    assert.equal(status.isAuthenticated, false);
    // Still Ann, and only Ann.
    assert.ok(await refusedPublish(a.socket, `user_${bob.userId}_server`, { event: 0, userId: 0 }));
    assert.ok(await refusedSubscription(a.socket, `user_${bob.userId}_client`));
    await a.socket.invokePublish(`user_${ann.userId}_server`, { event: 0, eventName: 'userChannel.welcome', roomId: null, userId: 0 });
    await a.own.next((m) => m.event === 14);
  });

  await t.test('foreign subscriptions, foreign publishes and forged senders are refused', async () => {
    const { socket, own } = await connectAs(s, ann);
    sockets.push(socket);
    for (const ch of [`user_${bob.userId}_client`, `user_${ann.userId}_server`, 'room_nowhere_client', 'lobby']) {
      assert.ok(await refusedSubscription(socket, ch), ch);
    }
    const welcome = { event: 0, eventName: 'userChannel.welcome', roomId: null, userId: 0 };
    const cases = [
      ['another player\'s server channel', `user_${bob.userId}_server`, welcome],
      ['a client channel', `user_${ann.userId}_client`, welcome],
      ['a room the player is not in', 'room_nowhere_server', { event: 33, roomId: 'nowhere', userId: ann.userId }],
      ['a forged userId', `user_${ann.userId}_server`, { ...welcome, userId: bob.userId }],
      ['a userId of the wrong type', `user_${ann.userId}_server`, { ...welcome, userId: String(ann.userId) }],
      ['a body that is not an object', `user_${ann.userId}_server`, [1, 2]],
      ['a body without an event', `user_${ann.userId}_server`, { userId: ann.userId }],
      ['a textual event', `user_${ann.userId}_server`, { event: 'welcome' }],
    ];
    for (const [what, ch, body] of cases) assert.ok(await refusedPublish(socket, ch, body), what);
    // An unknown event on the right channel is let through and dropped by the game.
    await socket.invokePublish(`user_${ann.userId}_server`, { event: 999, userId: ann.userId });
    // None of it got a welcome answer out of the server, and the socket still works.
    assert.equal(own.items.length, 0);
    await socket.invokePublish(`user_${ann.userId}_server`, welcome);
    await own.next((m) => m.event === 14);
    await assert.rejects(socket.invoke('anything', 1));
  });

  await t.test('only a seated player reaches its room\'s channels', async () => {
    const a = await connectAs(s, ann);
    const b = await connectAs(s, bob);
    sockets.push(a.socket, b.socket);
    await a.socket.invokePublish(`user_${ann.userId}_server`, { event: 1, eventName: 'userChannel.findRoom', userId: ann.userId, roomType: 'duel' });
    const allow = await a.own.next((m) => m.event === 21, 20000, 'permission to play');
    assert.equal(allow.allowPlay, true);
    const join = await a.own.next((m) => m.event === 2, 20000, 'room assignment');
    const room = join.roomId;
    assert.ok(!(await refusedSubscription(a.socket, `room_${room}_client`)));
    assert.ok(await refusedSubscription(b.socket, `room_${room}_client`));
    assert.ok(await refusedPublish(b.socket, `room_${room}_server`, { event: 33, roomId: room, userId: bob.userId }));
    assert.ok(await refusedPublish(a.socket, `room_${room}_server`, { event: 33, roomId: room, userId: bob.userId }));
    await a.socket.invokePublish(`room_${room}_server`, { event: 33, eventName: 'roomChannel.sayHello', roomId: room, userId: ann.userId });
    // Leaving the queue frees the seat again.
    await a.socket.invokePublish(`user_${ann.userId}_server`, { event: 27, eventName: 'userChannel.leaveUser', roomId: null, userId: ann.userId });
  });

  await t.test('malformed frames are dropped and the socket keeps working', async () => {
    const ws = new WebSocket(`ws://127.0.0.1:${s.port}/socket/socketcluster/?token=${encodeURIComponent(bob.jwt)}`);
    const frames = [];
    ws.on('message', (d) => {
      const text = d.toString();
      if (text === '#1') ws.send('#2');
      frames.push(text);
    });
    await new Promise((resolve, reject) => { ws.once('open', resolve); ws.once('error', reject); });
    const send = (x) => ws.send(typeof x === 'string' ? x : JSON.stringify(x));
    send({ event: '#handshake', data: { authToken: '' }, cid: 1 });
    const waitFor = async (pred, what) => {
      for (let i = 0; i < 400; i++) {
        const f = frames.find((x) => { try { return pred(JSON.parse(x)); } catch { return false; } });
        if (f) return JSON.parse(f);
        await new Promise((r) => setTimeout(r, 50));
      }
      throw new Error(`no ${what}; frames: ${frames.join(' | ').slice(0, 500)}`);
    };
    await waitFor((m) => m.rid === 1, 'handshake answer');
    await waitFor((m) => m.event === '#setAuthToken', 'auth token');
    send({ event: '#subscribe', data: { channel: `user_${bob.userId}_client` }, cid: 2 });
    await waitFor((m) => m.rid === 2 && !m.error, 'subscription');
    for (const junk of ['not json at all', '{"event":', '[]', '{"event":5}', '{"event":"#publish","data":null,"cid":3}',
      '{"event":"#publish","data":{"channel":7,"data":{}},"cid":4}', '{"event":"#subscribe","data":{"channel":[]},"cid":5}',
      `{"event":"#publish","data":{"channel":"user_${bob.userId}_server","data":"text"},"cid":6}`, '{"cid":"x"}', 'null']) {
      send(junk);
    }
    send({ event: 'MobileAuth', data: 1 });
    send({ event: '#publish', data: { channel: `user_${bob.userId}_server`, data: { event: 0, eventName: 'userChannel.welcome', roomId: null, userId: 0 } }, cid: 7 });
    const welcome = await waitFor((m) => m.event === '#publish' && m.data.data.event === 14, 'welcome answer');
    assert.equal(welcome.data.channel, `user_${bob.userId}_client`);
    ws.close();
    assert.equal(s.proc.exitCode, null);
  });

  await t.test('a welcome sent right behind the subscription is still answered on that subscription', async () => {
    const ws = new WebSocket(`ws://127.0.0.1:${s.port}/socket/socketcluster/?token=${encodeURIComponent(bob.jwt)}`);
    const got = new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error('no welcome answer')), 20000);
      ws.on('message', (d) => {
        const text = d.toString();
        if (text === '#1') { ws.send('#2'); return; }
        const m = JSON.parse(text);
        if (m.rid === 1) {
          // Both frames in one write, as a client that does not wait for the acknowledgement sends them.
          ws.send(JSON.stringify({ event: '#subscribe', data: { channel: `user_${bob.userId}_client` }, cid: 2 }));
          ws.send(JSON.stringify({ event: '#publish', data: { channel: `user_${bob.userId}_server`,
            data: { event: 0, eventName: 'userChannel.welcome', roomId: null, userId: 0 } }, cid: 3 }));
        }
        if (m.event === '#publish' && m.data.data.event === 14) { clearTimeout(timer); resolve(m); }
      });
    });
    await new Promise((resolve, reject) => { ws.once('open', resolve); ws.once('error', reject); });
    ws.send(JSON.stringify({ event: '#handshake', data: { authToken: '' }, cid: 1 }));
    try {
      assert.equal((await got).data.channel, `user_${bob.userId}_client`);
    } finally {
      ws.close();
    }
  });

  await t.test('a gift from the admin command is announced to the connected player', async () => {
    const { socket, own } = await connectAs(s, ann);
    sockets.push(socket);
    const res = await admin(s.data, 'gift', String(ann.userId), '750');
    assert.equal(res.code, 0, res.stderr);
    assert.deepEqual(await own.next((m) => m.event === 36, 20000, 'charge announcement'), { event: 36 });
    const gifts = await s.post('/checkNotifications', { userId: ann.userId });
    assert.deepEqual(gifts.body.notifications, [{ type: 'gift', currency: 'gold', amount: 750, giftType: 'adminGift' }]);
    assert.equal((await admin(s.data, 'gift', '99999', '5')).code, 2);
  });

  await t.test('maintenance switched on by the admin command refuses play and the API', async () => {
    const { socket, own } = await connectAs(s, bob);
    sockets.push(socket);
    assert.equal((await admin(s.data, 'maintenance', 'on')).code, 0);
    try {
      let status = 0;
      for (let i = 0; i < 200 && status !== 503; i++) {
        status = (await s.post('/config/getRooms', { uid: bob.userId })).status;
        if (status !== 503) await new Promise((r) => setTimeout(r, 25));
      }
      assert.equal(status, 503);
      await socket.invokePublish(`user_${bob.userId}_server`, { event: 1, eventName: 'userChannel.findRoom', userId: bob.userId, roomType: 'duel' });
      const allow = await own.next((m) => m.event === 21);
      assert.deepEqual([allow.allowPlay, allow.message], [false, -2]);
    } finally {
      await admin(s.data, 'maintenance', 'default');
    }
  });
});

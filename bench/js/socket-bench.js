'use strict';
// The JavaScript client's side of bench/run-socket-bench: the npm socketcluster-client (protocol
// version 1) against the same server, with the same burst and round trips as bench_socket.
//   node bench/js/socket-bench.js --port N [--count 100000] [--rtt 5000] [--paced 500] [--pace-ms 10] [--json]
const fs = require('node:fs');
const path = require('node:path');
const root = path.resolve(__dirname, '../..');
const load = (name) => require(require.resolve(name, { paths: [path.join(root, 'server/node_modules')] }));
const socketClusterClient = load('socketcluster-client');

const args = process.argv.slice(2);
const arg = (name, def) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : def; };
const port = Number(arg('--port', 0));
const count = Number(arg('--count', 100000));
const rtts = Number(arg('--rtt', 5000));
const paced = Number(arg('--paced', 500));
const paceMs = Number(arg('--pace-ms', 10));
const json = args.includes('--json');

const frame = JSON.parse(fs.readFileSync(path.join(root, 'bench/frames/played_card.json'), 'utf8'));
const body = frame.data.data;

(async () => {
  const socket = socketClusterClient.create({
    hostname: '127.0.0.1', port, path: '/socket/socketcluster/', protocolVersion: 1, autoReconnect: false,
  });
  await socket.listener('connect').once();
  const burstChannel = socket.subscribe('bench_client_js');
  const echoChannel = socket.subscribe('bench_echo_js');
  await Promise.all([burstChannel.listener('subscribe').once(), echoChannel.listener('subscribe').once()]);

  let received = 0;
  let waiter = null;
  const arrived = () => { received++; if (waiter && received >= waiter.n) { const w = waiter; waiter = null; w.resolve(); } };
  const waitFor = (n) => new Promise((resolve) => { if (received >= n) resolve(); else waiter = { n, resolve }; });
  // A body is "decoded" once the client hands it over as an object; touch a field as a consumer would.
  let sink = 0;
  (async () => { for await (const data of burstChannel) { sink += data.nextUser; arrived(); } })();
  (async () => { for await (const data of echoChannel) { sink += data.nextUser; arrived(); } })();

  const burst = async (n) => {
    const target = received + n;
    socket.transmitPublish('bench_control', { channel: 'bench_client_js', count: n, data: body });
    await waitFor(target);
  };
  await burst(2000);

  const cpu0 = process.cpuUsage();
  const t0 = process.hrtime.bigint();
  await burst(count);
  const cpu = process.cpuUsage(cpu0);
  const wall = Number(process.hrtime.bigint() - t0) / 1e9;
  const cpuUs = (cpu.user + cpu.system) / count;

  // Round trips at a game's pace: the CPU of the whole process over the run, per trip.
  const pacedRtt = [];
  const pacedCpu0 = process.cpuUsage();
  let next = Number(process.hrtime.bigint()) / 1e6;
  for (let i = 0; i < paced; i++) {
    next += paceMs;
    const wait = next - Number(process.hrtime.bigint()) / 1e6;
    if (wait > 0) await new Promise((r) => setTimeout(r, wait));
    const target = received + 1;
    const s = process.hrtime.bigint();
    socket.invokePublish('bench_echo_js', body).catch(() => {});
    await waitFor(target);
    pacedRtt.push(Number(process.hrtime.bigint() - s) / 1e3);
  }
  const pacedCpu = process.cpuUsage(pacedCpu0);
  const pacedCpuUs = (pacedCpu.user + pacedCpu.system) / paced;
  pacedRtt.sort((a, b) => a - b);
  const pp50 = pacedRtt[Math.floor(pacedRtt.length / 2)];
  const pp99 = pacedRtt[Math.min(pacedRtt.length - 1, Math.floor(pacedRtt.length * 99 / 100))];

  const rtt = [];
  for (let i = 0; i < rtts + 200; i++) {
    const target = received + 1;
    const s = process.hrtime.bigint();
    socket.invokePublish('bench_echo_js', body).catch(() => {});
    await waitFor(target);
    if (i >= 200) rtt.push(Number(process.hrtime.bigint() - s) / 1e3);
  }
  rtt.sort((a, b) => a - b);
  const p50 = rtt[Math.floor(rtt.length / 2)];
  const p99 = rtt[Math.min(rtt.length - 1, Math.floor(rtt.length * 99 / 100))];
  if (json) {
    console.log(JSON.stringify({ client: 'js', paced, paceMs, pacedCpuUsPerTrip: pacedCpuUs, pacedRttP50Us: pp50, pacedRttP99Us: pp99, count, cpuUsPerMsg: cpuUs, userUsPerMsg: cpu.user / count, sysUsPerMsg: cpu.system / count, msgsPerSec: count / wall, rttP50Us: p50, rttP99Us: p99 }));
  } else {
    console.log(`JS client\n  paced ${paced} trips every ${paceMs} ms: ${pacedCpuUs.toFixed(2)} us CPU/trip, p50 ${pp50.toFixed(1)} us, p99 ${pp99.toFixed(1)} us`);
    console.log(`  burst ${count} msgs: ${cpuUs.toFixed(3)} us CPU/msg, ${(count / wall).toFixed(0)} msgs/s`);
    console.log(`  rtt ${rtts}: p50 ${p50.toFixed(1)} us, p99 ${p99.toFixed(1)} us`);
  }
  void sink;
  socket.disconnect();
  process.exit(0);
})().catch((e) => { console.error('socket-bench:', e); process.exit(1); });

// The JavaScript client's share of the same work, for comparison with bench_decode: JSON.parse of each
// sample frame and a read of the inner body, as a browser-style socket client does per message.
// Run: node bench/decode_js.js
'use strict';
const fs = require('node:fs');
const path = require('node:path');

const frames = ['played_card.json', 'valid_cards.json', 'reconnect_game_state.json'];
let sink = 0;

for (const name of frames) {
  const text = fs.readFileSync(path.join(__dirname, 'frames', name), 'utf8').trimEnd();
  const step = () => {
    const frame = JSON.parse(text);
    const inner = frame.data.data;
    sink += inner.event + frame.data.channel.length;
  };
  for (let i = 0; i < 200000; i++) step(); // let the optimiser settle
  let best = Infinity;
  for (let round = 0; round < 5; round++) {
    const n = 200000;
    const start = process.hrtime.bigint();
    for (let i = 0; i < n; i++) step();
    const ns = Number(process.hrtime.bigint() - start) / n;
    best = Math.min(best, ns);
  }
  console.log(`${name.padEnd(28)} ${best.toFixed(0).padStart(6)} ns/msg`);
}
if (sink === 42) console.log('');

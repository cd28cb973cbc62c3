'use strict';

// The game half's settings, read from config.game with production defaults.
// Pacing delays follow the bot delay unless set, so fast tests stay fast. The defaults leave
// the client's animations time to finish: a bot never moves before the turn arrow (0.9 s plus a
// 0.2 s detour) and the hand's scale (1 s) have settled; the first move waits for the stakes
// (about 2.6 s) and the deal (about 1.9 s); the next round, or the game end, waits for the
// round results at the seats (about 6.5 s) and the hand's close.

function num(v, def) {
  return typeof v === 'number' && Number.isFinite(v) && v >= 0 ? v : def;
}

function gameSettings(config) {
  const g = (config && config.game) || {};
  const bot = num(g.botDelayMs, 1100);
  return {
    botDelayMs: bot,
    turnTimeoutMs: num(g.turnTimeoutMs, 20000),
    waitForPlayersMs: num(g.waitForPlayersMs, 10000),
    // A friends room and its code live this long from creation unless the game starts.
    friendRoomTtlMs: num(g.friendRoomTtlMs, 600000),
    helloTimeoutMs: num(g.helloTimeoutMs, 20000),
    startDelayMs: num(g.startDelayMs, bot * 2.8),
    dealDelayMs: num(g.dealDelayMs, bot * 2),
    roundEndDelayMs: num(g.roundEndDelayMs, bot * 0.6),
    roundDelayMs: num(g.roundDelayMs, bot * 6.5),
    gameEndDelayMs: num(g.gameEndDelayMs, num(g.roundDelayMs, bot * 6.5)),
    wishDelayMs: num(g.wishDelayMs, bot * 0.6),
    targetScore: num(g.targetScore, 101),
    maxRounds: num(g.maxRounds, 40),
    roundsPerType: { duel: 1, ...(g.roundsPerType || {}) },
    xpWin: num(g.xpWin, 30),
    xpLose: num(g.xpLose, 10),
    rakes: g.rakes || {},
    seed: g.seed,
  };
}

module.exports = { gameSettings };

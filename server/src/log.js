'use strict';

// Lines on stderr with a time and a level; stdout is kept for the start-up line scripts wait for.

const LEVELS = { error: 0, warn: 1, info: 2, verbose: 3 };

function createLog(level = 'info', write = (line) => process.stderr.write(line + '\n')) {
  let max = LEVELS[level] ?? LEVELS.info;
  const at = (name) => (message) => {
    if (LEVELS[name] <= max) write(`${new Date().toISOString()} ${name.padEnd(7)} ${message}`);
  };
  return {
    error: at('error'),
    warn: at('warn'),
    info: at('info'),
    verbose: at('verbose'),
    setLevel(l) {
      max = LEVELS[l] ?? max;
    },
  };
}

module.exports = { createLog };

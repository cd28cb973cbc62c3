'use strict';

// Stands in while the game module is missing: the client still reaches the lobby, and a table
// request is refused with a reason the client shows nothing for.

const WELCOME = 0;
const FIND_ROOM = 1;
const REPLAY = 31;

function createFallbackHub({ publish, log }) {
  log.warn('game module not found: serving the lobby only, every table request is refused');
  return {
    handleUserEvent(userId, body) {
      const channel = `user_${userId}_client`;
      if (body.event === WELCOME) publish(channel, { event: 14, data: null });
      else if (body.event === FIND_ROOM || body.event === REPLAY) {
        publish(channel, {
          event: 21, allowPlay: false, roomType: typeof body.roomType === 'string' ? body.roomType : null,
          message: 0, replay: body.event === REPLAY,
        });
      }
    },
    handleRoomEvent() {},
    roomOf() {
      return null;
    },
    userConnected() {},
    userDisconnected() {},
    close() {},
  };
}

module.exports = { createFallbackHub };

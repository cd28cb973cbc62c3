/*
 * Compares the first welcome after a lost connection with the recorded table and tells the player
 * if that game is gone. The record is kept as an engine service, while the watch only reads and
 * empties it.
 */
#include "table/InterruptedTable.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "net/WebSocketEventSlots.h"
#include "net/bodies/GameEventBodies.h"

namespace zob {

using namespace engine;

namespace {

// The engine keeps services by type; the record lives in one of its own.
struct InterruptedTableRecord {
    std::optional<InterruptedTable> table;
};

}  // namespace

std::optional<InterruptedTable>& InterruptedTable::Of(Engine& engine) {
    if (!engine.GetService<InterruptedTableRecord>()) engine.SetService(std::make_shared<InterruptedTableRecord>());
    return engine.GetService<InterruptedTableRecord>()->table;
}

void InterruptedTableWatch::Construct(Collaborators collaborators) {
    _c = std::move(collaborators);
    // Without slots or a queue nothing is watched and the record stays.
    if (!_c.slots || !_c.mainThread) return;
    _welcome =
        _c.slots->Observe<WebSocketEvents::WelcomeUserCb>(*_c.mainThread, [this](const WelcomeUserCallbackBody& body) {
            auto& record = InterruptedTable::Of(GetEngine());
            if (!record) return;
            // Emptied before any decision, so a later welcome finds no record and shows no second
            // message.
            const InterruptedTable cut = *std::exchange(record, std::nullopt);
            if (body.data && body.data->roomId == cut.roomId) return;  // the server kept the game: it resumes
            const int gold = _c.gold ? _c.gold() : 0;
            // With 450 gold at the loss and a stake of 50, only a balance of exactly 500 counts as
            // refunded. A zero stake never does.
            const bool refunded = cut.stake > 0 && gold == cut.goldAtLoss + cut.stake;
            Log::Info("The game at table " + cut.roomId + " is gone after the connection came back" +
                      (refunded ? "; its stake was returned" : ""));
            if (_c.showMessage) _c.showMessage(refunded ? CancelledKey : EndedKey);
        });
}

void InterruptedTableWatch::OnDestroy() { _welcome = {}; }

}  // namespace zob

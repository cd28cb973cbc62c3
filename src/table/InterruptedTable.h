#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/reactive/Subscription.h"

namespace zob::engine {
class Engine;
class MainThreadQueue;
}  // namespace zob::engine

namespace zob {

class WebSocketEventSlots;

// A game the connection dropped out of. It outlives the scene reload that brings the client back,
// so the next start-up can tell the player what became of that game when the server no longer holds
// it (a restarted server cancels its running games and returns their stakes).
struct InterruptedTable {
    std::string roomId;
    int goldAtLoss = 0;  // the balance shown at the table, the stake already taken off
    int stake = 0;

    // The process-wide record on the engine (made on first use); empty when no game was cut off.
    static std::optional<InterruptedTable>& Of(engine::Engine& engine);
};

// Reads the welcome of the start-up that follows a lost connection. When the server does not send
// the player back to the cut-off table, a message says what became of it: cancelled with the stake
// returned (the balance has it back), or over. Either way the record is done with.
class InterruptedTableWatch : public engine::Component {
public:
    struct Collaborators {
        engine::MainThreadQueue* mainThread = nullptr;
        WebSocketEventSlots* slots = nullptr;
        std::function<int()> gold;  // the balance the start-up fetched
        std::function<void(const std::string& key)> showMessage;  // a localized text key
    };

    static constexpr const char* CancelledKey = "game-cancelled-stake-returned";
    static constexpr const char* EndedKey = "game-ended-while-away";

    void Construct(Collaborators collaborators);

protected:
    void OnDestroy() override;

private:
    Collaborators _c;
    engine::Subscription _welcome;
};

}  // namespace zob

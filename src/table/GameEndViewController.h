#pragma once

#include <functional>

#include "engine/reactive/Event.h"
#include "net/bodies/AnswerBodies.h"

namespace zob {

// The result view's small controller: the player's level for the bar, and the won gold credited to
// the session.
class GameEndViewController {
public:
    struct Collaborators {
        std::function<PlayerLevelData()> playerLevel;
        std::function<int()> gold;
        std::function<void(int)> updateUserCoins;
    };

    explicit GameEndViewController(Collaborators collaborators) : _c(std::move(collaborators)) {}

    void Initialize() {
        if (_c.playerLevel) InitLevelView.Invoke(_c.playerLevel());
    }
    void UpdateUserCoins(int goldAmount) {
        if (_c.gold && _c.updateUserCoins) _c.updateUserCoins(_c.gold() + goldAmount);
    }
    void Deinitialize() {}

    engine::Event<const PlayerLevelData&> InitLevelView;

private:
    Collaborators _c;
};

}  // namespace zob

#pragma once

#include <functional>

#include "engine/reactive/CompositeDisposable.h"
#include "engine/reactive/Event.h"
#include "engine/reactive/ReactiveProperty.h"

namespace zob {

// The coin display's logic: follows the player's shown balance and opens the store from the lobby.
class UserCoinsPanelController {
public:
    struct Collaborators {
        engine::ReactiveProperty<int>* coins = nullptr;  // the session's shown balance
        std::function<bool()> lobbyIsCurrent;
        std::function<void()> lobbyToStoreTransition;
    };

    explicit UserCoinsPanelController(Collaborators collaborators) : _c(std::move(collaborators)) {}

    // Raises UpdateCoins with the balance now and then with every change.
    void Initialize();
    void GoToStore();
    engine::ReactiveProperty<int>* Coins() const { return _c.coins; }

    engine::Event<int> UpdateCoins;

private:
    Collaborators _c;
    engine::CompositeDisposable _disposables;
};

}  // namespace zob

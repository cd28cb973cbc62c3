#include "table/TableAutoplay.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "net/WebSocketEventSlots.h"
#include "table/WantToReplayPanel.h"
#include "ui/PanelsManager.h"

namespace zob {

using namespace engine;

TableAutoplay::TableAutoplay(PanelsManager& panels, WebSocketEventSlots& slots, std::int64_t quitAfterGames,
                             std::function<void()> quit)
    : _panels(panels), _slots(slots), _quitAfterGames(quitAfterGames), _quit(std::move(quit)) {}

void TableAutoplay::Awake() {
    _gameEnd = _slots.Slot<WebSocketEvents::GameEndData>().ObserveOnMainThread(
        GetEngine().Queue(), [this](const std::shared_ptr<const GameEndBody>& body) {
            if (!body || body->forceEnd) return;
            ++_gamesEnded;
            _sinceLastEnd = 0;
            Log::Info("Autoplay: game " + std::to_string(_gamesEnded) + " ended");
        });
}

void TableAutoplay::Update(double dt) {
    if (_quitting) return;
    _sinceLastEnd += dt;
    const bool lastGameOver = _quitAfterGames > 0 && _gamesEnded >= _quitAfterGames;
    auto* offer = dynamic_cast<WantToReplayPanel*>(_panels._wantToReplayPanel.Get());
    const bool offerUp = offer && offer->CountDownStarted() && !offer->IsHiding();
    _offerShownFor = offerUp ? _offerShownFor + dt : 0;
    if (lastGameOver && (offerUp || _sinceLastEnd > QuitAtLatestSeconds)) {
        _quitting = true;
        Log::Info("Autoplay: " + std::to_string(_gamesEnded) + " games ended; quitting");
        if (_quit) _quit();
        return;
    }
    if (_pressReplay && offerUp && !offer->ReplayAsked() && _offerShownFor >= PressAfterSeconds)
        if (auto* button = offer->ReplayButton()) button->Click();
}

}  // namespace zob

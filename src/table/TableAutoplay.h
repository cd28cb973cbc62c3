#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/reactive/Subscription.h"

namespace zob {

class PanelsManager;
class WebSocketEventSlots;

// Automation of the table's ways out: presses replay on every replay offer once it is counting down,
// and after `quitAfterGames` finished games (0: never) quits once that game's offer is up (or a while
// after its end, should no offer come). Moves are the hand's own autoplay.
class TableAutoplay : public engine::Component {
public:
    static constexpr double PressAfterSeconds = 0.5;
    // Time for the result sequence of the last game before quitting regardless.
    static constexpr double QuitAtLatestSeconds = 30;

    TableAutoplay(PanelsManager& panels, WebSocketEventSlots& slots, std::int64_t quitAfterGames,
                  std::function<void()> quit);

    std::int64_t GamesEnded() const { return _gamesEnded; }
    void SetPressReplay(bool press) { _pressReplay = press; }

protected:
    void Awake() override;
    void Update(double dt) override;

private:
    PanelsManager& _panels;
    WebSocketEventSlots& _slots;
    std::int64_t _quitAfterGames;
    std::function<void()> _quit;
    engine::Subscription _gameEnd;
    std::int64_t _gamesEnded = 0;
    double _offerShownFor = 0;
    double _sinceLastEnd = 0;
    bool _quitting = false;
    bool _pressReplay = true;
};

}  // namespace zob

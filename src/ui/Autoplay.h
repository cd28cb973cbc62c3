#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/reactive/Event.h"
#include "engine/reactive/Subscription.h"

namespace zob::engine {
class Engine;
class Node;
}  // namespace zob::engine

namespace zob {

// Automation for scripts and tests, for the whole process (it survives scene reloads).
// Each subsystem hooks its own player behaviour in with AddBehaviour when Enabled(); the table's
// flow reports finished games, and the client quits with status 0 after `quitAfterGames` of them
// (0: never), with or without autoplay. A behaviour that finds itself stuck calls Fail: the client
// then quits with a non-zero status and the reason in its log, so a stuck screen fails a scripted
// run instead of ending it. Main thread only.
class Autoplay {
public:
    // How a behaviour acts: through the pointer as a player taps, through the keys, or by calling
    // the view directly (no input path involved).
    enum class InputWay { Mouse, Keys, Direct };

    Autoplay(engine::Engine& engine, bool enabled, std::string roomType, std::int64_t quitAfterGames,
             InputWay way = InputWay::Mouse);
    // "mouse", "keys" or "direct"; anything else is the mouse.
    static InputWay WayFromName(std::string_view name);
    // Taps `node` through the engine's input where a player could see and hit it (the centre when
    // free, else another visible part); false, and nothing tapped, when it is covered everywhere.
    static bool TapWhereVisible(engine::Engine& engine, const engine::Node& node);

    bool Enabled() const { return _enabled; }
    // The table type to ask for in the lobby ("duel", "party" or "classic").
    const std::string& RoomType() const { return _roomType; }
    InputWay Way() const { return _way; }

    // Runs `step(dt)` every frame while autoplay is on and the token lives; nothing when it is off.
    [[nodiscard]] engine::Subscription AddBehaviour(std::function<void(double)> step);

    void GameFinished();
    std::int64_t GamesFinished() const { return _gamesFinished; }

    // Logs `reason` as an error and quits; the first reason is kept and the exit status says so.
    void Fail(const std::string& reason);
    // The reason of the first failure, empty while none.
    const std::string& Failure() const { return _failure; }

    // While held, the popups' automation leaves the current popup to another automation that
    // answers it through the input (the table's way out).
    void HoldPopups(bool hold) { _popupsHeld = hold; }
    bool PopupsHeld() const { return _popupsHeld; }

private:
    engine::Engine& _engine;
    bool _enabled;
    std::string _roomType;
    std::int64_t _quitAfterGames;
    InputWay _way;
    std::int64_t _gamesFinished = 0;
    bool _popupsHeld = false;
    std::string _failure;
};

}  // namespace zob

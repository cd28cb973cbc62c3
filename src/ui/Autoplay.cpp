/*
 * Runs the client without a player: behaviours join as frame hooks, and the run ends by asking the
 * engine to quit. Finished games count towards that quit, while a failure also leaves its reason
 * behind.
 */
#include "ui/Autoplay.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/ui/EventSystem.h"

namespace zob {

Autoplay::Autoplay(engine::Engine& engine, bool enabled, std::string roomType, std::int64_t quitAfterGames,
                   InputWay way)
    : _engine(engine), _enabled(enabled), _roomType(std::move(roomType)), _quitAfterGames(quitAfterGames), _way(way) {}

bool Autoplay::TapWhereVisible(engine::Engine& engine, const engine::Node& node) {
    const auto at = engine::EventSystem::Of(engine).ReachablePoint(node);
    if (at) engine::ScriptedInputBackend::Tap(engine, *at);
    return at.has_value();
}

Autoplay::InputWay Autoplay::WayFromName(std::string_view name) {
    if (name == "keys") return InputWay::Keys;
    if (name == "direct") return InputWay::Direct;
    return InputWay::Mouse;
}

engine::Subscription Autoplay::AddBehaviour(std::function<void(double)> step) {
    // An empty token means nothing was hooked, so callers need not test Enabled() first.
    if (!_enabled || !step) return {};
    return _engine.AddFrameHook(std::move(step));
}

void Autoplay::GameFinished() {
    ++_gamesFinished;
    engine::Log::Info(fmt::format("Autoplay: game {} finished", _gamesFinished));
    // Does not depend on _enabled; with a limit of 3, the third call asks to quit.
    if (_quitAfterGames > 0 && _gamesFinished >= _quitAfterGames) {
        engine::Log::Info("Autoplay: quitting after the games asked for");
        _engine.RequestQuit();
    }
}

void Autoplay::Fail(const std::string& reason) {
    engine::Log::Error("Autoplay: giving up: " + reason);
    // An empty _failure means no failure, so an empty reason is replaced by a text.
    if (_failure.empty()) _failure = reason.empty() ? "no reason given" : reason;
    _engine.RequestQuit();
}

}  // namespace zob

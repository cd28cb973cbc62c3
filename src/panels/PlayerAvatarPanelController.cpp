#include "panels/PlayerAvatarPanelController.h"

#include "engine/core/Log.h"

namespace zob {

void PlayerAvatarPanelController::Initialize() {
    Raise();
    if (_c.profileChanged) _profile = _c.profileChanged([this] { Raise(); });
}

void PlayerAvatarPanelController::Raise() {
    std::pair<std::string, std::string> now{_c.avatarUrl ? _c.avatarUrl() : std::string{},
                                            _c.name ? _c.name() : std::string{}};
    // Most profile changes (a game's result) touch neither: the picture is not fetched again.
    if (_raised == now) return;
    _raised = now;
    engine::Log::Info("Avatar address: " + (now.first.empty() ? std::string("(none)") : now.first));
    SetAvatar.Invoke(now.first, now.second);
}

}  // namespace zob

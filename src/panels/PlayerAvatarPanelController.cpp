/*
 * Reads the address and name once and raises SetAvatar immediately, so listeners must be attached
 * before Initialize.
 */
#include "panels/PlayerAvatarPanelController.h"

#include "engine/core/Log.h"

namespace zob {

void PlayerAvatarPanelController::Initialize() {
    const std::string url = _c.avatarUrl ? _c.avatarUrl() : std::string{};
    const std::string name = _c.name ? _c.name() : std::string{};
    engine::Log::Info("Avatar address: " + (url.empty() ? std::string("(none)") : url));
    SetAvatar.Invoke(url, name);
}

}  // namespace zob

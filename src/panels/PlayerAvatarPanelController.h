#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "engine/reactive/Event.h"
#include "engine/reactive/Subscription.h"

namespace zob {

// The avatar button's logic: hands the view the player's picture address and name, at first and
// again whenever the profile changes them (no new sign-in needed).
class PlayerAvatarPanelController {
public:
    struct Collaborators {
        std::function<std::string()> avatarUrl;
        std::function<std::string()> name;
        std::function<long long()> userId;
        // Subscribes to the session's profile changes.
        std::function<engine::Subscription(std::function<void()>)> profileChanged;
    };

    explicit PlayerAvatarPanelController(Collaborators collaborators) : _c(std::move(collaborators)) {}

    void Initialize();
    void OnButtonClick() {}
    long long UserId() const { return _c.userId ? _c.userId() : 0; }

    engine::Event<const std::string&, const std::string&> SetAvatar;  // address, name

private:
    void Raise();

    Collaborators _c;
    engine::Subscription _profile;
    std::optional<std::pair<std::string, std::string>> _raised;
};

}  // namespace zob

#pragma once

#include <functional>
#include <string>

#include "engine/reactive/Event.h"

namespace zob {

// The avatar button's logic: hands the view the player's picture address and name.
class PlayerAvatarPanelController {
public:
    struct Collaborators {
        std::function<std::string()> avatarUrl;
        std::function<std::string()> name;
    };

    explicit PlayerAvatarPanelController(Collaborators collaborators) : _c(std::move(collaborators)) {}

    void Initialize();
    void OnButtonClick() {}

    engine::Event<const std::string&, const std::string&> SetAvatar;  // address, name

private:
    Collaborators _c;
};

}  // namespace zob

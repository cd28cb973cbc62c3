#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace zob {

class LobbyScreen;

// Automation in the lobby: once the lobby is current, fully shown and no popup is up, it steps the
// carousel to the table type it was given and taps play, as a player would. A refused or unanswered
// request is tried again after a pause; a type the lobby does not have, or a locked one, is logged
// once and left alone.
class LobbyAutoplay : public engine::Component {
public:
    struct Collaborators {
        std::function<LobbyScreen*()> lobby;
        std::function<bool()> lobbyIsCurrent;
        std::function<bool()> popupIsUp;
    };

    static constexpr double ActionSeconds = 0.4;  // between two taps or steps
    static constexpr double RetrySeconds = 6.0;  // after a play that led nowhere (real time: it waits on the server)

    LobbyAutoplay(Collaborators collaborators, std::string roomType)
        : _c(std::move(collaborators)), _roomType(std::move(roomType)) {}

protected:
    void Update(double dt) override;

private:
    bool Ready() const;

    Collaborators _c;
    std::string _roomType;
    double _wait = 1.0;
    double _retryAt = 0;  // real clock
    bool _gaveUp = false;
};

}  // namespace zob

#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace zob {

class FriendsPanel;
class LobbyScreen;

// Automation of a friends room, for scripts: once the lobby is fully shown it opens the friends panel
// and either creates a room (at `roomType`, or the first table when empty) and, as the host, starts
// once every seat is taken, or joins the room of `joinCode`. The code of a created room is logged as
// "friend room code: NNNNNN" for the script to hand to the other client. A refused join is tried
// again after a pause (real time); once the game has started the table's autoplay takes over.
class FriendsAutoplay : public engine::Component {
public:
    struct Collaborators {
        std::function<LobbyScreen*()> lobby;
        std::function<bool()> lobbyIsCurrent;
        std::function<bool()> popupIsUp;
        std::function<FriendsPanel*()> friendsPanel;  // the panel in the slot, if it is the friends one
    };

    static constexpr double ActionSeconds = 0.3;  // between two taps
    static constexpr double RetrySeconds = 2.0;  // after a refused join (real time: it waits on the server)

    // `joinCode` empty: create.
    FriendsAutoplay(Collaborators collaborators, std::string roomType, std::string joinCode)
        : _c(std::move(collaborators)), _roomType(std::move(roomType)), _joinCode(std::move(joinCode)) {}

protected:
    void Update(double dt) override;

private:
    void Act(FriendsPanel& panel);

    Collaborators _c;
    std::string _roomType;
    std::string _joinCode;
    double _wait = 1.0;
    double _retryAt = 0;  // real clock
    std::string _loggedCode;
    bool _sawRoom = false;
    bool _done = false;
};

}  // namespace zob

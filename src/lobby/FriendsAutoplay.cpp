/*
 * Works the friends panel mostly through its own buttons, one action at a time on a timer. Update
 * opens the panel from the lobby and then hands its turns to Act, which picks an action from the
 * controller's current step. Steps that wait for the server get no action. A panel that is gone
 * after a room was seen ends the run, while one that is gone earlier is opened again.
 */
#include "lobby/FriendsAutoplay.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Raycaster.h"
#include "lobby/FriendsPanel.h"
#include "lobby/LobbyScreen.h"

namespace zob {

using Step = FriendsPanelController::Step;

void FriendsAutoplay::Update(double dt) {
    if (_done) return;
    // The pause is renewed before the checks, so a turn that finds the panel animating or the
    // lobby not ready is tried again ActionSeconds later, not on every frame.
    _wait -= dt;
    if (_wait > 0) return;
    _wait = ActionSeconds;
    FriendsPanel* panel = _c.friendsPanel ? _c.friendsPanel() : nullptr;
    if (panel) {
        if (!panel->IsAnimating()) Act(*panel);
        return;
    }
    // The panel goes when the game starts: from then on the table is the table autoplay's.
    if (_sawRoom) {
        _done = true;
        return;
    }
    if (!_c.lobbyIsCurrent || !_c.lobbyIsCurrent() || (_c.popupIsUp && _c.popupIsUp())) return;
    LobbyScreen* lobby = _c.lobby ? _c.lobby() : nullptr;
    // Fully shown: the screen takes input only from then on.
    if (!lobby || !lobby->GetRaycaster() || !lobby->GetRaycaster()->Enabled() || !lobby->_friendsButton) return;
    engine::Log::Info("Autoplay: open the friends panel");
    lobby->_friendsButton->Click();
}

void FriendsAutoplay::Act(FriendsPanel& panel) {
    FriendsPanelController* k = panel.Controller();
    if (!k) return;
    const bool create = _joinCode.empty();
    switch (k->CurrentStep()) {
        case Step::Choice:
            if (!k->Message().empty()) engine::Log::Info("Autoplay: the friends panel says \"" + k->Message() + "\"");
            (create ? panel._createButton : panel._joinButton)->Click();
            break;
        case Step::ChooseTable: {
            const auto tables = k->Tables();
            // The row doubles as the button index, since the panel fills its rows from the same
            // Tables() order. An empty _roomType leaves it at 0.
            int row = 0;
            for (int i = 0; i < int(tables.size()); ++i)
                if (tables[i].type == _roomType) row = i;
            if (!_roomType.empty() && (tables.empty() || tables[row].type != _roomType)) {
                engine::Log::Error("Autoplay: the lobby has no table \"" + _roomType + "\" for a friends room");
                _done = true;
                return;
            }
            // ChooseCreate cleared the message on the way in, so text found here comes from a
            // refusal.
            if (!k->Message().empty()) {
                engine::Log::Error("Autoplay: the friends room was not created: " + k->Message());
                _done = true;
                return;
            }
            if (row < int(panel._tableButtons.size()) && panel._tableButtons[row]) panel._tableButtons[row]->Click();
            break;
        }
        case Step::EnterCode: {
            if (GetEngine().RealTime() < _retryAt) return;
            const std::string& typed = k->Code();
            // With the join code 482913 and "48" typed, this taps key 2. A typed "49" is no
            // prefix, so it loses its last digit below and typing goes on from "4".
            if (typed.size() < _joinCode.size() && _joinCode.compare(0, typed.size(), typed) == 0) {
                const int digit = _joinCode[typed.size()] - '0';
                if (digit >= 0 && digit <= 9 && digit < int(panel._keypadButtons.size()))
                    panel._keypadButtons[digit]->Click();
            } else if (typed == _joinCode) {
                if (!k->Message().empty())
                    engine::Log::Info("Autoplay: join refused: " + k->Message() + "; trying again");
                panel._submitButton->Click();
                // Counted from the submit, not from the refusal: an answer after 0.5 s leaves 1.5
                // s to wait.
                _retryAt = GetEngine().RealTime() + RetrySeconds;
            } else {
                k->Backspace();
            }
            break;
        }
        case Step::Waiting: {
            const auto& room = k->CurrentRoom();
            if (!room) return;
            _sawRoom = true;
            if (room->isHost && room->code != _loggedCode) {
                _loggedCode = room->code;
                engine::Log::Info("friend room code: " + room->code);
            }
            // canStart is already true for two players in a four-seat room, so it is the seat
            // count that makes the script wait for a full one.
            if (room->isHost && int(room->players.size()) >= room->seats && room->canStart) {
                engine::Log::Info("Autoplay: start the friends room");
                panel._startButton->Click();
            }
            break;
        }
        case Step::Started: _done = true; break;
        case Step::Creating:
        case Step::Joining:
        case Step::Starting: break;
    }
}

}  // namespace zob

/*
 * Answers the three interfaces a table talks to with one object, so a test can set up the fields,
 * run the flow and then compare `calls` with the order it expects. A callback handed to the replay
 * panel or the exit popup waits in a field until the test invokes it in place of the player's tap.
 * `focus` and `clock` are inputs too: the test raises the one and sets the other by hand.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/reactive/Event.h"
#include "table/TablePorts.h"

namespace zob::testing {

// Stands in for everything around a table's flow: each call is recorded as a line of `calls` (sounds
// in `sounds`), the callbacks the panels and popups would keep are kept, and the session answers from
// the fields. Tests override what they watch differently.
class TableStandIn : public ITableServer, public ITableSession, public ITableShell {
public:
    int me = 0;
    std::string room = "r1";
    std::string roomType = "duel";
    int gold = 0;
    double clock = 0;
    engine::Event<bool> focus;
    std::vector<std::string> calls, sounds;
    Callback replayDone, replayTap, exitNo, exitYes;
    bool recording = true;  // off: nothing is kept (a benchmark's table)

    void Record(std::string s) {
        if (recording) calls.push_back(std::move(s));
    }

    // A body without a room id is recorded as "leave -", which tells a missing id from an empty
    // one.
    void SendUserLeave(const UserLeaveSendBody& b) override { Record("leave " + b.roomId.value_or("-")); }
    void SendReplay(const ReplayGameSendBody& b) override { Record("replay " + b.roomType.value_or("-")); }
    void CloseRoomChannels() override { Record("closeRoom"); }
    void DisconnectSocket() override { Record("disconnect"); }
    // The callback is dropped, so no answer comes; a test that needs one overrides this.
    void UpdateUserInfo(std::function<void(const UserUpdateResponseBody&)>) override { Record("updateUserInfo"); }

    int LocalUserId() const override { return me; }
    std::string RoomId() const override { return room; }
    std::string LastPlayedRoomType() const override { return roomType; }
    int Gold() const override { return gold; }
    // Writes the field that Gold() reads and adds no line to `calls`.
    void UpdateUserCoins(int g) override { gold = g; }
    void UpdateUserData(const UserUpdateResponseBody&) override { Record("updateUserData"); }

    void GameToLobby() override { Record("lobby"); }
    void HideWaitingPlayersPanel() override { Record("hideWaiting"); }
    void ShowPlayerAvatarPanel() override { Record("showAvatar"); }
    void HidePlayerAvatarPanel() override { Record("hideAvatar"); }
    void ShowWantToReplayPanel(bool won, Callback done, Callback replay, float s) override {
        // The cast cuts the seconds to a whole number: won with 4.9 gives "replayPanel won 4".
        Record(std::string("replayPanel ") + (won ? "won " : "lost ") + std::to_string(int(s)));
        // Stored even with `recording` off; a later call replaces both callbacks.
        replayDone = std::move(done);
        replayTap = std::move(replay);
    }
    void HideWantToReplayPanel() override { Record("hideReplay"); }
    void ShowExitGamePopup(Callback no, Callback yes) override {
        Record("exitPopup");
        exitNo = std::move(no);
        exitYes = std::move(yes);
    }
    void HidePopup() override { Record("hidePopup"); }
    void ShowMessagePopup(const std::string& key) override { Record("message " + key); }
    void PlaySfx(int id) override {
        if (recording) sounds.push_back(std::to_string(id));
    }
    // Sound 7 with index 2 becomes "7[2]", where PlaySfx(7) gives "7".
    void PlaySfxFromArray(int id, int i) override {
        if (recording) sounds.push_back(std::to_string(id) + "[" + std::to_string(i) + "]");
    }
    engine::Subscription ObserveFocus(std::function<void(bool)> f) override { return focus.Add(std::move(f)); }
    double Now() const override { return clock; }
    void ReloadScene() override { Record("reload"); }
};

}  // namespace zob::testing

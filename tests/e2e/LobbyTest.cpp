// The lobby of the real client against the real sandbox server: the client's own composition root,
// stepped frame by frame, headless; what the client sends is read from its network log.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/App.h"
#include "app/AppSettings.h"
#include "e2e/support/SandboxServer.h"
#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/SceneContext.h"
#include "engine/ui/Button.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/Text.h"
#include "lobby/LobbyItem.h"
#include "lobby/LobbyScreen.h"
#include "net/Lumbermill.h"
#include "net/NetworkService.h"
#include "panels/UserCoinsPanel.h"
#include "panels/WaitingPlayersPanel.h"
#include "session/UserService.h"
#include "support/LogCapture.h"
#include "ui/BasePopup.h"
#include "ui/PanelsManager.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenManager.h"
#include "ui/UiDump.h"
#include "ui/popups/ClaimRewardPopup.h"

namespace zob {
namespace {

using namespace engine;
using test::SandboxOptions;
using test::SandboxServer;
using test::TempDir;

// Runs the whole client headless against a sandbox server started for each test and steps its
// frames by hand. Start brings up the server, the log capture and the app in that order, then
// steps until the lobby takes input. The tests act on lobby items and popups directly, wait
// through StepUntil, and check both the screen state and the requests that Sent counts in the
// captured log. Every helper below reaches through app, so Start must have run first.
class LobbyE2E : public ::testing::Test {
protected:
    void Start(SandboxOptions options = {}) {
        server = std::make_unique<SandboxServer>(options);
        ASSERT_TRUE(server->Running()) << server->Log();
        AppSettings s;
        s.apiUrl = server->ApiUrl();
        s.socketUrl = server->SocketUrl();
        s.dataDir = data.Path();
        s.headless = true;
        s.fixedStep = true;
        s.logLevel = LogLevel::Info;
        // Capture begins before the app exists, so start-up lines are in the counts as well.
        log = std::make_unique<zob::testing::LogCapture>();
        app = std::make_unique<App>(s);
        ASSERT_TRUE(app->Start()) << app->Error();
        // Sent finds requests only in logged traffic, so logging goes on before the frames below
        // are stepped.
        Lumbermill::SetEnabled(true);
        ASSERT_TRUE(StepUntil([&] {
            // The state is tested first, so Lobby() is dereferenced only once the lobby is the
            // current screen.
            return Screens().CurrentScreenState() == ScreenState::Lobby && Lobby().GetRaycaster()->Enabled();
        })) << server->Log();
    }
    // Left to member destruction, log would go before app, in reverse order of declaration.
    // Resetting here ends the app first, while the capture, the server and the data directory
    // still exist.
    void TearDown() override {
        app.reset();
        log.reset();
    }

    Engine& E() { return app->GetEngine(); }
    SceneContext& C() { return *E().GetService<SceneContext>(); }
    ScreenManager& Screens() { return C().Get<ScreenManager>(); }
    LobbyScreen& Lobby() { return *dynamic_cast<LobbyScreen*>(Screens().LobbyScreen()); }
    BasePopup* Popup() { return C().Get<PopupsManager>().CurrentPopup(); }
    UserCoinsPanel* Coins() { return C().Get<PanelsManager>().FindScenePanel<UserCoinsPanel>(); }

    // Real sockets answer in real time: each frame leaves the network a moment.
    bool StepUntil(const std::function<bool()>& done, double seconds = 30) {
        // The limit is wall-clock time, not engine time: each pass advances the engine by 1/60 s
        // but sleeps only about 2 ms.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            E().Step(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The last step may have met the condition just as the time ran out, so it is tested once
        // more.
        return done();
    }
    // Steps a fixed count with no early exit; 30 frames are half a second of engine time. It suits
    // checks that something does not happen, where there is no condition to wait for.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            E().Step(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    void Click(Button* button) {
        ASSERT_NE(button, nullptr);
        button->Click();
        Frames(2);
    }
    // Counts log lines holding both the mark of an outgoing frame and the given text. The count
    // runs from the start of the capture, not from the previous call, and a line counts once
    // however often the text occurs in it.
    int Sent(const std::string& what) {
        const auto lines = log->Texts();
        return int(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find("\u25B2") != std::string::npos && l.find(what) != std::string::npos;
        }));
    }
    void StepTo(LobbyItemType type) {
        // Scrolls one item at a time towards the wanted type by comparing enum values. The limit
        // of four keeps a carousel that does not respond from looping forever; the assertion after
        // the loop then reports it.
        for (int i = 0; i < 4 && Lobby().ActiveItem()->Type() != type; ++i) {
            if (int(Lobby().ActiveItem()->Type()) < int(type)) Lobby().OnScrollLeft();
            else Lobby().OnScrollRight();
            Frames(20);
        }
        ASSERT_EQ(Lobby().ActiveItem()->Type(), type);
    }

    TempDir data{"zob-lobby-e2e-"};
    std::unique_ptr<SandboxServer> server;
    std::unique_ptr<App> app;
    std::unique_ptr<zob::testing::LogCapture> log;
};

TEST_F(LobbyE2E, ANewPlayerClaimsTheBonusThenALockedRoomSendsNothingAndADuelLeadsToTheTable) {
    Start();
    // The registration bonus waits to be claimed; the coin display follows the server's balance.
    ASSERT_TRUE(StepUntil([&] { return dynamic_cast<ClaimRewardPopup*>(Popup()) != nullptr; }));
    ASSERT_TRUE(Coins());
    Frames(30);
    EXPECT_EQ(Coins()->_coinsCountText->GetText(), "0");
    Click(Popup()->MainButton());
    // -1 means no answer yet, which keeps a real balance of 0 distinct. A failed request leaves it
    // at -1, so the wait below times out.
    int serverGold = -1;
    C().Get<NetworkService>().UpdateUserInfo([&](const UserUpdateResponseBody& b) { serverGold = b.gold; },
                                             [](int, const std::string&) {});
    ASSERT_TRUE(StepUntil([&] { return serverGold >= 0; }));
    EXPECT_GT(serverGold, 0);
    ASSERT_TRUE(
        StepUntil([&] { return Coins()->_coinsCountText->GetText() == UserCoinsPanel::FormatCoins(serverGold); }, 5))
        << Coins()->_coinsCountText->GetText() << " vs " << serverGold;
    ASSERT_TRUE(StepUntil([&] { return Popup() == nullptr; }, 5));

    // What a script reading the screen sees: the four items, the centred one's stake, the lock of classic.
    // The carousel may still be coming in when the popup has gone: read the screen once it has settled.
    std::vector<UiDump::Entry> dump;
    // Searches the latest dump by the end of the path; an empty text accepts whatever the entry
    // shows.
    auto shown = [&](const std::string& path, const std::string& text = {}) {
        return std::any_of(dump.begin(), dump.end(), [&](const UiDump::Entry& e) {
            return e.path.ends_with(path) && (text.empty() || e.text == text);
        });
    };
    const char* items[] = {"Item_duel", "Item_party", "Item_classic", "Item_store"};
    // The result is dropped on purpose: on a time-out the loop below names each item that is
    // missing.
    StepUntil(
        [&] {
            dump = UiDump::Collect(E());
            return std::all_of(std::begin(items), std::end(items),
                               [&](const char* item) { return shown(std::string(item) + "/Picture"); });
        },
        10);
    for (const char* item : items) EXPECT_TRUE(shown(std::string(item) + "/Picture")) << item;
    const auto& rooms = C().Get<UserService>().LobbyData();
    EXPECT_TRUE(shown("Item_party/PlayPart/BetInfo/BetText", std::to_string(rooms.at("party").bet)));
    EXPECT_TRUE(shown("Item_classic/Picture/LockOverlay"));
    EXPECT_TRUE(shown("Item_classic/LevelInfo/UnlockLevelText", std::to_string(rooms.at("classic").minLevel)));

    // Classic is locked for a new player: a tap only shakes the lock.
    StepTo(LobbyItemType::classic);
    // Without a locked room, the zero requests expected below would prove nothing about the lock.
    ASSERT_TRUE(Lobby().ActiveItem()->IsLocked());
    Lobby().PlayActiveItem();
    Frames(60);
    EXPECT_EQ(Sent("userChannel.findRoom"), 0);
    EXPECT_EQ(Screens().CurrentScreenState(), ScreenState::Lobby);

    // Duel, tapped twice before the answer: one request, one wait, then the table.
    StepTo(LobbyItemType::duel);
    Click(Lobby().ActiveItem()->_playButton.Get());
    // The second tap comes two frames after the first, since Click steps them.
    Lobby().PlayActiveItem();
    ASSERT_TRUE(StepUntil([&] { return Screens().CurrentScreenState() == ScreenState::Gameplay; })) << server->Log();
    EXPECT_EQ(Sent("userChannel.findRoom"), 1);
    EXPECT_EQ(Sent("\"roomType\":\"duel\""), 1);
    EXPECT_EQ(C().Get<UserService>().LastPlayedRoomType(), "duel");
    EXPECT_NE(C().Get<PanelsManager>()._waitingPlayersPanel.Get(), nullptr);
    ASSERT_TRUE(StepUntil([&] {
        return !C().Get<UserService>().RoomId().empty() && Sent("roomChannel.sayHello") == 1;
    })) << server->Log();
}

TEST_F(LobbyE2E, CancellingTheWaitLeavesTheTableAndClosesItsChannels) {
    SandboxOptions slow;
    slow.waitForPlayersMs = 120000;  // nobody comes: the count-down runs out and the cancel button shows
    Start(slow);
    ASSERT_TRUE(StepUntil([&] { return Popup() != nullptr; }));
    Click(Popup()->MainButton());
    ASSERT_TRUE(StepUntil([&] { return Popup() == nullptr; }, 5));
    StepTo(LobbyItemType::duel);
    Lobby().PlayActiveItem();
    // Cancelling must wait for the room to be joined, or there would be no room channels to
    // unsubscribe.
    ASSERT_TRUE(StepUntil([&] {
        return !C().Get<UserService>().RoomId().empty() && Sent("roomChannel.sayHello") == 1;
    })) << server->Log();
    auto* waiting = dynamic_cast<WaitingPlayersPanel*>(C().Get<PanelsManager>()._waitingPlayersPanel.Get());
    ASSERT_NE(waiting, nullptr);
    // 660 frames are 11 s of engine time but can pass in under two seconds of real time, well
    // inside the server's 120 s wait, so no opponent arrives first.
    Frames(11 * 60);  // the count-down
    ASSERT_TRUE(waiting->CancelButton() && waiting->CancelButton()->GetNode().ActiveInHierarchy());
    Click(waiting->CancelButton());
    ASSERT_TRUE(StepUntil([&] { return Screens().CurrentScreenState() == ScreenState::Lobby; }, 5));
    EXPECT_EQ(Sent("userChannel.leaveUser"), 1);
    EXPECT_EQ(Sent("#unsubscribe"), 2);  // the room's client and server channels
    ASSERT_TRUE(StepUntil([&] { return Lobby().GetRaycaster()->Enabled(); }, 5));
    // Nothing of the abandoned table is left for the next one.
    for (WebSocketEvents id : NetworkService::RoomSlots()) EXPECT_FALSE(C().Get<NetworkService>().HasEvent(id));
}

}  // namespace
}  // namespace zob

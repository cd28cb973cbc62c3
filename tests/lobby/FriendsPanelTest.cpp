/*
 * Runs the friends panel as a player sees it: the panel is opened in the panel layer, tapped and
 * typed at, and judged by which groups are shown, what its texts say and which requests reach the
 * log. The tests do not touch the controller, which the scene's context builds on the fixture's
 * slots and log. Server answers go into the FriendRoom slot, and frames are run after each input
 * or answer before anything is checked.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/SceneContext.h"
#include "engine/render/RenderSurface.h"
#include "engine/templates/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/FriendsPanel.h"
#include "lobby/LobbyViews.h"
#include "support/EnglishWords.h"
#include "ui/popups/PopupsFixture.h"

namespace zob {
namespace {

using namespace engine;
using Step = FriendsPanelController::Step;

FriendRoomBody Room(std::vector<std::pair<int, std::string>> players, int seats, bool isHost) {
    FriendRoomBody b;
    b.evt = static_cast<int>(WebSocketEvents::FriendRoom);
    b.status = "open";
    b.roomCode = "042917";
    b.baseRoomType = seats == 4 ? "party" : "duel";
    b.seats = seats;
    b.bet = seats == 4 ? 250 : 100;
    b.isHost = isHost;
    for (auto& [id, name] : players) b.players.push_back(FriendRoomPlayer{id, name, "1"});
    return b;
}

// The panel from its template in the panel layer, its controller on the real slots, driven by taps
// and keys as a player would. With ZOB_SCREENS_DIR set the create and join steps are saved there
// in both languages.
class FriendsPanelViewTest : public testing::PopupsFixture {
protected:
    void SetUp() override {
        const char* dir = std::getenv("ZOB_SCREENS_DIR");
        shooting = dir && *dir;
        if (shooting) UseOffscreen();
        Node& screen = Root("Screen");
        screen.AddComponent<Canvas>();
        screen.AddComponent<Image>().SetColor(Color::FromRgba8(15, 81, 50));
        // Wired as in the game: the lobby's views take their controllers from the scene's context.
        context = std::make_shared<SceneContext>();
        context->BindFactory<FriendsPanelController>([this](SceneContext&) { return MakeController(); });
        engine.SetService<SceneContext>(context);
        RegisterLobbyViews(Templates::Of(engine));
        localization->SetLocalizationLanguage(LocalizationLanguage::English);
    }

    std::unique_ptr<FriendsPanelController> MakeController() {
        FriendsPanelController::Collaborators c;
        c.mainThread = &engine.Queue();
        c.slots = &slots;
        c.sendCreateFriendRoom = [this](const CreateFriendGameBody& b) {
            sent.push_back("create " + b.baseRoomType.value_or("-"));
        };
        c.sendJoinFriendRoom = [this](const JoinFriendGameBody& b) {
            sent.push_back("join " + b.roomCode.value_or("-"));
        };
        c.sendLeaveFriendRoom = [this](const GetFriendGameBody&) { sent.push_back("leave"); };
        c.sendStartFriendRoom = [this](const StartFriendGameBody& b) {
            sent.push_back(b.fillWithBots ? "start bots" : "start");
        };
        // The party is listed second here but is expected in the third row, index 2, since the
        // panel shows the tables in the controller's order, two seats before four. The tests that
        // tap that row depend on it.
        c.rooms = [] {
            RoomsResponse rooms;
            rooms["duel"] = LobbyItemBody{"duel", 100, "gold", 10, 10, 1, true, 2};
            rooms["party"] = LobbyItemBody{"party", 250, "gold", 10, 10, 1, true, 4};
            rooms["classic"] = LobbyItemBody{"classic", 500, "gold", 10, 10, 2, true, 2};
            return rooms;
        };
        c.setClipboardText = [this](const std::string& text) { clipboard = text; };
        return std::make_unique<FriendsPanelController>(std::move(c));
    }

    // Runs 0.4 s after opening, so that the first tap or key meets a panel that has settled. The
    // tests wait as long after a close before they expect no current panel.
    FriendsPanel& Open(std::optional<FriendRoomBody> open = std::nullopt) {
        FriendsPanel* made = FriendsPanel::Open(*panels, open);
        Seconds(0.4);
        EXPECT_NE(made, nullptr);
        return dynamic_cast<FriendsPanel&>(*made);
    }

    // Two frames pass before returning, so that the controller has taken the answer in and the
    // view has shown it by the time a test reads the texts.
    void Answer(FriendRoomBody body) {
        body.evt = static_cast<int>(WebSocketEvents::FriendRoom);
        slots.Slot<WebSocketEvents::FriendRoom>().WriteValue(std::move(body));
        Frames(2);
    }
    // Down and up take a frame each, so a key pressed twice in a row is seen twice.
    void Press(Key key) {
        PressKey(key);
        Frames(2);
    }
    static std::string TextOf(const Ref<Text>& t) { return t ? t->GetText() : std::string("<none>"); }
    // A node counts as shown only if its parents are active too, so a button in a hidden group is
    // not shown. An unbound reference counts as not shown.
    static bool Shown(const Ref<Node>& n) { return n && n->ActiveInHierarchy(); }
    static bool Shown(const Ref<Button>& b) { return b && b->GetNode().ActiveInHierarchy(); }
    // An empty cell reads as an underscore, so a half-typed code keeps its width: after 0, 4 and 2
    // the result is 042___.
    std::string Digits(FriendsPanel& panel) {
        std::string out;
        for (auto& d : panel._codeDigits) out += d->GetText().empty() ? "_" : d->GetText();
        return out;
    }
    // Does nothing without the folder, not even the wait, so an ordinary run passes 0.3 s less at
    // each picture and no check may count on that time. Names come out like friends-tables-en.png,
    // with zh for every language but English. A picture that cannot be saved fails the test with
    // the renderer's message.
    void Shoot(const std::string& name) {
        if (!shooting) return;
        Seconds(0.3);
        std::string error;
        const std::string lang = localization->Language.Value() == LocalizationLanguage::English ? "en" : "zh";
        EXPECT_TRUE(renderer->SaveScreenshot(
            std::string(std::getenv("ZOB_SCREENS_DIR")) + "/friends-" + name + "-" + lang + ".png", &error))
            << error;
    }

    std::shared_ptr<SceneContext> context;
    WebSocketEventSlots slots;
    std::vector<std::string> sent;
    std::string clipboard;
    bool shooting = false;
};

TEST_F(FriendsPanelViewTest, TheHostCreatesByTapsAndTheRoomShowsItsCodeAndSeats) {
    FriendsPanel& panel = Open();
    EXPECT_TRUE(Shown(panel._choiceGroup));
    EXPECT_FALSE(Shown(panel._roomGroup));
    Tap(panel._createButton->GetNode());
    ASSERT_TRUE(Shown(panel._tablesGroup));
    EXPECT_TRUE(Shown(panel._tableButtons[2]));
    EXPECT_FALSE(Shown(panel._tableButtons[3])) << "three tables, the fourth row unused";
    Tap(panel._tableButtons[2]->GetNode());
    EXPECT_EQ(sent, std::vector<std::string>{"create party"});
    EXPECT_EQ(TextOf(panel._statusText), "Creating the room…");

    Answer(Room({{17, "Ann"}, {21, "Bo"}}, 4, true));
    ASSERT_TRUE(Shown(panel._roomGroup));
    EXPECT_EQ(TextOf(panel._codeText), "042917");
    EXPECT_EQ(TextOf(panel._seatTexts[0]), "Ann  (HOST)");
    EXPECT_EQ(TextOf(panel._seatTexts[1]), "Bo");
    EXPECT_EQ(TextOf(panel._seatTexts[2]), "Free seat");
    EXPECT_TRUE(Shown(panel._botsButton)) << "four seats";
    EXPECT_TRUE(panel._startButton->Interactable());
    Tap(panel._copyButton->GetNode());
    EXPECT_EQ(clipboard, "042917");
    Tap(panel._botsButton->GetNode());
    EXPECT_EQ(sent.back(), "start bots");
    EXPECT_EQ(TextOf(panel._statusText), "Starting…");
    FriendRoomBody started;
    started.status = "started";
    Answer(started);
    Seconds(0.4);
    EXPECT_EQ(panels->CurrentPanel(), nullptr) << "the table takes over";
    // The panel has closed by now, and the last request is still the start. A leave sent on
    // closing, as happens when a waiting player closes the panel, would show up here.
    EXPECT_EQ(sent.back(), "start bots") << "no leave once started";
}

TEST_F(FriendsPanelViewTest, AGuestJoinsByTheKeyboardAloneAndReadsTheRefusal) {
    FriendsPanel& panel = Open();
    // The first digit is pressed on the choices and has to open the code entry by itself. The keys
    // build 0429, take the 9 back, then add 9, 1 and 7, so Backspace is tried without changing the
    // final 042917.
    for (Key k : {Key::Num0, Key::Num4, Key::Num2, Key::Num9, Key::Backspace, Key::Num9, Key::Num1, Key::Num7})
        Press(k);
    ASSERT_TRUE(Shown(panel._joinGroup));
    EXPECT_EQ(Digits(panel), "042917");
    Press(Key::Return);
    EXPECT_EQ(sent, std::vector<std::string>{"join 042917"});
    FriendRoomBody refused;
    refused.status = "refused";
    refused.reason = "wrongCode";
    refused.request = static_cast<int>(WebSocketEvents::JoinFriendRoom);
    Answer(refused);
    EXPECT_EQ(TextOf(panel._messageText), "No room has this code.");
    EXPECT_TRUE(Shown(panel._joinGroup));

    // Return alone is enough for a second try, because the refused code stays in its cells. It
    // logs another join, which is why the log is cleared before the leave is compared.
    Press(Key::Return);
    Answer(Room({{17, "Ann"}, {21, "Bo"}}, 2, false));
    ASSERT_TRUE(Shown(panel._roomGroup));
    EXPECT_FALSE(Shown(panel._startButton)) << "only the host starts";
    EXPECT_EQ(TextOf(panel._statusText), "Waiting for the host to start…");
    sent.clear();
    // In a room Escape closes the panel at once and sends a single leave, unlike at the tables,
    // where it only steps back to the choices.
    Press(Key::Escape);
    Seconds(0.4);
    EXPECT_EQ(sent, std::vector<std::string>{"leave"}) << "leaving the panel leaves the room";
    EXPECT_EQ(panels->CurrentPanel(), nullptr);
}

TEST_F(FriendsPanelViewTest, EscapeStepsBackBeforeItClosesAndUpAndDownPickATable) {
    FriendsPanel& panel = Open();
    Press(Key::Return);
    ASSERT_TRUE(Shown(panel._tablesGroup));
    // The third Down is there to tell stopping at the last row from wrapping round. Counted from
    // row 0, stopping gives 1, 2, 2 and then 1 after Up, while wrapping would give 1, 2, 0 and
    // then 2.
    Press(Key::Down);
    Press(Key::Down);
    Press(Key::Down);
    Press(Key::Up);
    EXPECT_EQ(panel.SelectedTable(), 1);
    Press(Key::Escape);
    Frames(2);
    EXPECT_TRUE(Shown(panel._choiceGroup)) << "back to the choices, the panel stays";
    EXPECT_EQ(panels->CurrentPanel(), &panel);
    Press(Key::Escape);
    Seconds(0.4);
    EXPECT_EQ(panels->CurrentPanel(), nullptr);
    EXPECT_TRUE(sent.empty()) << "no room, nothing to leave";
}

// Both steps a player meets, in both languages; in Chinese no English word is on the panel.
TEST_F(FriendsPanelViewTest, TheCreateAndJoinStepsShowInBothLanguages) {
    for (auto language : {LocalizationLanguage::English, LocalizationLanguage::China}) {
        localization->SetLocalizationLanguage(language);
        // Gathers the words of both steps for one language. It fills up in English as well, where
        // such words belong, so only the Chinese round is judged by it.
        std::vector<std::string> english;
        {
            FriendsPanel& panel = Open();
            Tap(panel._createButton->GetNode());
            Shoot("tables");
            Tap(panel._tableButtons[2]->GetNode());
            // Three players at four seats put both taken seats and a free one on the panel. Their
            // names are Chinese, so they add no English words of their own.
            Answer(Room({{17, "张伟"}, {21, "李娜"}, {30, "王芳"}}, 4, true));
            Shoot("create");
            // The words are read from the live panel layer, so this has to come before the close
            // button is clicked.
            testing::CollectEnglishWords(engine.GetScene().Layer(SceneLayer::Panels), testing::AlwaysAllowedWords(),
                                         english);
            panel._closeButton->Click();
            Seconds(0.4);
        }
        {
            FriendsPanel& panel = Open();
            for (Key k : {Key::Num0, Key::Num4, Key::Num2}) Press(k);
            FriendRoomBody refused;
            refused.status = "refused";
            refused.reason = "tooManyTries";
            refused.retryAfterMs = 4000;
            Press(Key::Num9);
            Press(Key::Num1);
            Press(Key::Num7);
            Press(Key::Return);
            Answer(refused);
            Shoot("join");
            testing::CollectEnglishWords(engine.GetScene().Layer(SceneLayer::Panels), testing::AlwaysAllowedWords(),
                                         english);
            panel._closeButton->Click();
            Seconds(0.4);
        }
        if (language == LocalizationLanguage::China)
            for (const auto& word : english) ADD_FAILURE() << "English in Chinese: " << word;
    }
}

}  // namespace
}  // namespace zob

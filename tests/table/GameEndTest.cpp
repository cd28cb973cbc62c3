// The game end as the game wires it: the real gameplay template and table installer, the real panels
// manager with the scene's coin display and avatar button, the session's coins and level, on the
// stepped clock. The server's announcements are written into the network's slots.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Node.h"
#include "engine/core/SceneContext.h"
#include "engine/net/HttpClient.h"
#include "engine/templates/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TweenClip.h"
#include "net/NetworkService.h"
#include "panels/LevelFieldView.h"
#include "panels/PanelsInstaller.h"
#include "panels/PlayerAvatarPanel.h"
#include "panels/ScenePanels.h"
#include "panels/UserCoinsPanel.h"
#include "panels/WantToReplayPanel.h"
#include "session/SignalService.h"
#include "session/UserService.h"
#include "support/Pictures.h"
#include "table/GameEndView.h"
#include "table/GameplayScreen.h"
#include "table/TableInstaller.h"
#include "ui/ScreenManager.h"
#include "ui/popups/PopupsFixture.h"

namespace zob::test {
namespace {

using namespace engine;
constexpr int kMe = 7;
constexpr int kStartGold = 1000;
constexpr int kBet = 100;

// Wraps an object owned elsewhere for a container that takes shared pointers. The empty deleter
// means that the container never frees it, so the object has to outlive its use there.
template <class T>
std::shared_ptr<T> Borrowed(T& t) {
    return std::shared_ptr<T>(&t, [](T*) {});
}

// One fixture for the whole table. Open must come first, since it sets the pointers that Fill,
// Clip and the tests read; Seat and EndGame then play the server's part.
class GameEndTest : public testing::PopupsFixture {
protected:
    GameEndTest() {
        NetworkSettings nowhere;
        nowhere.apiBaseUrl = "http://127.0.0.1:9/api";  // discard port: nothing ever answers
        nowhere.socketUrl = "ws://127.0.0.1:9/socket/socketcluster/?token=";
        auto& c = container;
        c.Bind(Borrowed(engine));
        c.Bind(std::make_shared<Application>(engine));
        // Delays asked for by the network run as engine routines, so they follow the stepped clock
        // and not real time.
        network = &c.Bind(std::make_shared<NetworkService>(
            nowhere, NetworkPlatform{}, *preferences, http, engine.Queue(),
            [this](double s, std::function<void()> fn) { engine.Routines().After(s, std::move(fn)); }));
        user = &c.Bind(std::make_shared<UserService>(engine));
        c.Bind(std::make_shared<SignalService>());
        c.Bind(Borrowed(*sound));
        c.Bind(Borrowed(*panels));
        c.Bind(Borrowed(*popups));
        c.Bind(std::make_shared<ScreenManager>(engine, *user));
        // The engine gets a pointer that does not own the container, which is why the destructor
        // has to take it back.
        engine.SetService<SceneContext>(Borrowed(container));

        AuthResponseBody me;
        me.userId = kMe;
        me.name = "me";
        me.playerCurrency.gold = kStartGold;
        me.playerLevel.level = 12;
        // 300 of 1000 puts the level bar at 0.3 before any game.
        me.playerLevel.xp = 300;
        me.playerLevel.edge = 1000;
        user->SetAuthData(me);
        // The coin count is set apart from the gold in the auth data, here and before each round.
        user->SetCoins(kStartGold);
        InstallPanels(c);
        InstallTable(c, {});
        // Notes the start, end and number of each coin flight, so the tests can check where the
        // gold goes without following any coins on screen.
        coinFlights = panels->AnimateCoins.Add([this](Vec3 from, Vec3 to, int count, float, auto) {
            flights.push_back({from, to, count});
        });
        // The lobby shows the avatar button before any table.
        container.Get<ScenePanels>().SetupPlayerAvatarPanel(user->AuthData(), nullptr);
    }
    // The container and services are members here and die before the base class's engine. The
    // scene is cleared first, while its components can still reach them, and then the engine drops
    // its pointer to the container.
    ~GameEndTest() override {
        engine.GetScene().Clear();
        engine.SetService<SceneContext>(nullptr);
    }

    // Instantiates and shows a gameplay screen, then looks up the result view and its level bar.
    // Each call overwrites the pointers of the previous screen, which are stale once that screen
    // is destroyed.
    void Open(const char* templateName) {
        screen = &Templates::Of(engine).Instantiate<GameplayScreen>(templateName, Root("Screens"));
        screen->Initialize();
        screen->Show();
        end = screen->GetNode().GetComponentInChildren<GameEndView>(true);
        ASSERT_NE(end, nullptr);
        bar = end->GetNode().Find("LevelBar");
        ASSERT_NE(bar, nullptr);
        level = bar->GetComponent<LevelFieldView>();
        ASSERT_NE(level, nullptr) << "the result's level bar is a real level field";
    }
    // Puts a body into the slot of the given event as if the server had announced it, then steps
    // one frame so the game can react. The slot is chosen at compile time.
    template <WebSocketEvents Id, class T>
    void Write(T body) {
        network->EventSlots().Slot<Id>().WriteValue(std::move(body));
        Frames(1);
    }
    void Seat(const std::vector<int>& ids) {
        PlayersInfoBody b;
        for (int id : ids) {
            UserInfo u;
            u.userId = id;
            u.name = "P" + std::to_string(id);
            // Each player's rate is 100, the same amount the loss case expects to read as "-100".
            u.rate = kBet;
            b.data.usersInfo.push_back(u);
        }
        Write<WebSocketEvents::PlayersInfo>(b);
    }
    // Writes a result with two entries: this player and player 3, who gets the opposite outcome.
    // Player 3 is therefore seated in every game that these tests end.
    void EndGame(bool won, int gold, int xp) {
        GameEndBody b;
        GameEndUserInfo mine;
        mine.userId = kMe;
        mine.winner = won;
        mine.position = won ? 1 : 2;
        mine.chipsInfo.gold = gold;
        mine.chipsInfo.xp = xp;
        GameEndUserInfo other;
        other.userId = 3;
        other.winner = !won;
        other.position = won ? 2 : 1;
        b.data = {mine, other};
        Write<WebSocketEvents::GameEndData>(b);
    }
    float Fill() const { return level->_levelFillBar->FillAmount(); }
    UserCoinsPanel& CoinDisplay() const { return *panels->FindScenePanel<UserCoinsPanel>(); }
    Node& AvatarButton() const { return panels->FindScenePanel<PlayerAvatarPanel>()->GetNode(); }
    // The first active direct child that carries a clip, or null while there is none. Inactive
    // children are passed over.
    TweenClip* Clip() const {
        for (const auto& child : end->GetNode().Children())
            if (auto* clip = child->GetComponent<TweenClip>(); clip && child->ActiveSelf()) return clip;
        return nullptr;
    }

    struct Flight {
        Vec3 from, to;
        int count;
    };

    HttpClient http;
    // Needs http to be declared above it. Members are destroyed in reverse order, so the container
    // below goes before the client that its network service was given.
    Subscription hook = http.DriveFrom(engine);
    SceneContext container;
    NetworkService* network = nullptr;
    UserService* user = nullptr;
    GameplayScreen* screen = nullptr;
    GameEndView* end = nullptr;
    Node* bar = nullptr;
    LevelFieldView* level = nullptr;
    Subscription coinFlights;
    std::vector<Flight> flights;
};

// Once the table has cleared: the 0.1 s pop-in, 2.5 s with the coin display coming in, 0.7 s of gold
// (when some was won), 1.3 s of experience, 0.4 s, the close.
TEST_F(GameEndTest, TheResultCreditsTheGoldOnceAndFillsTheLevelBarByTheWonExperience) {
    struct Case {
        const char* name;
        const char* templateName;
        std::vector<int> players;
        bool won;
        int gold, xp;
        // Start plus won experience over the edge: (300 + 400) / 1000 is 0.7, and (300 + 900) /
        // 1000 is 1.2, which the bar caps at 1.
        float fillAfter;
        const char* goldText;  // what the result says the game brought
    };
    const Case cases[] = {
        {"a win with gold", "GameplayScreen", {kMe, 3}, true, 1250, 400, 0.7f, "+1 250"},
        {"a loss with no gold, capped at full", "GameplayScreen4Player", {kMe, 1, 2, 3}, false, 0, 900, 1.0f, "-100"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // All rounds share one fixture, so the flights, coins and gold start afresh here and the
        // screen and slots are cleaned up at the end of the round.
        flights.clear();
        user->SetCoins(kStartGold);
        user->AuthData().playerCurrency.gold = kStartGold;
        Open(k.templateName);
        Seat(k.players);
        EXPECT_FLOAT_EQ(AvatarButton().Transform().LocalScale().x, 0) << "hidden at the table";
        Seconds(1);
        EXPECT_NEAR(Fill(), 0.3, 1e-3) << "the bar starts from xp / edge";

        EndGame(k.won, k.gold, k.xp);
        ASSERT_TRUE(StepUntil([&] { return end->IsShowing(); }, 10 * 60)) << "after the table has cleared";
        // Holds both when no clip has been copied yet and when one is there but has not started.
        EXPECT_FALSE(Clip() && Clip()->IsPlaying()) << "not before the pop-in has ended";
        EXPECT_FLOAT_EQ(screen->TurnArrow()->Transform().LocalScale().x, 0) << "the arrow left with the table";
        // Just past the 0.1 s pop-in.
        Seconds(0.15);
        TweenClip* clip = Clip();
        ASSERT_NE(clip, nullptr) << "the copied win or lose clip";
        EXPECT_TRUE(clip->IsPlaying()) << "started when the pop-in ends";
        EXPECT_EQ(end->GetNode().GetComponentsInChildren<TweenClip>().size(), 1u) << "only this game's copy";

        // Now 0.6 s into the result, early in the 2.5 s stretch in which the coin display comes
        // in.
        Seconds(0.45);
        const Rect shown = CoinDisplay().GetNode().Transform().WorldBounds();
        EXPECT_NEAR(shown.XMin(), 30, 0.5) << "the coin display slid in";
        EXPECT_NEAR(shown.YMin(), 30, 0.5) << "at the bottom";
        EXPECT_FLOAT_EQ(bar->Transform().LocalScale().x, 1);

        // Brings the time to the start of the experience: 0.6 + 2.0 is 2.6 s, the pop-in plus 2.5
        // s, and a win adds 0.7 s for the gold.
        Seconds(2.0 + (k.gold ? 0.7 : 0));
        // The experience icons fly from the icon to the level bar, one every 1.3 / 25 s.
        const Vec3 icon = end->GetNode().Find("XpIcon")->Transform().Position();
        const Vec3 target = bar->Transform().Position();
        float nearest = 1e9f;
        int flying = 0;
        // Steps frame by frame, keeping the closest distance that any flying icon came to the bar.
        // Looking only after the wait would miss icons that had already landed.
        const auto watch = [&](double seconds) {
            for (int f = 0; f < int(seconds * 60); ++f) {
                Frames(1);
                for (const auto& n : end->GetNode().Children()) {
                    // The copies share the original icon's name, so the original is told apart by
                    // its address.
                    if (n->Name() != "XpIcon" || n.get() == end->GetNode().Find("XpIcon")) continue;
                    // Counts sightings, one per icon per frame, not separate icons; the test only
                    // needs more than zero.
                    ++flying;
                    const Vec3 p = n->Transform().Position();
                    nearest = std::min(nearest, std::hypot(p.x - target.x, p.y - target.y));
                }
            }
        };
        watch(0.65);  // half-way through the experience
        // Together with the next check this rules out a bar that has not moved from 0.3 and one
        // that jumped straight to its end: a win must lie between 0.35 and 0.67.
        EXPECT_GT(Fill(), 0.35);
        EXPECT_LT(Fill(), k.fillAfter - 0.03) << "still filling";
        // 39 frames and then 45 make 1.4 s, a little over the 1.3 s the experience takes.
        watch(0.75);
        EXPECT_NEAR(Fill(), k.fillAfter, 1e-3);
        EXPECT_GT(flying, 0);
        // A copy is seen at most one frame (1/12 of its 0.2 s flight) short of its end.
        EXPECT_LT(nearest, std::hypot(icon.x - target.x, icon.y - target.y) / 12 + 1) << "the icons land on the bar";
        EXPECT_EQ(level->_levelText->GetText(), "12") << "no level-up here";

        if (k.gold) {
            // One flight is announced for the whole sum, carrying 25 coins, not one announcement
            // per coin.
            ASSERT_EQ(flights.size(), 1u);
            EXPECT_EQ(flights[0].count, 25);
            const Vec3 coinIcon = end->GetNode().Find("RewardCoin")->Transform().Position();
            EXPECT_NEAR(flights[0].from.x, coinIcon.x, 0.5);
            EXPECT_NEAR(flights[0].from.y, coinIcon.y, 0.5);
            const Vec3 display = CoinDisplay().GetNode().Transform().Position();
            EXPECT_NEAR(flights[0].to.x, display.x, 0.5) << "the coins land on the bottom coin display";
            EXPECT_NEAR(flights[0].to.y, display.y, 0.5);
        } else {
            EXPECT_TRUE(flights.empty()) << "no coins fly for nothing won";
        }
        // The win makes 1000 + 1250 = 2250. The loss leaves 1000 although the text reads "-100",
        // so showing the result takes nothing away.
        EXPECT_EQ(user->Coins().Value(), kStartGold + k.gold) << "credited once";
        EXPECT_EQ(end->GetNode().Find("GoldText")->GetComponent<Text>()->GetText(), k.goldText);
        EXPECT_EQ(CoinDisplay()._coinsCountText->GetText(), UserCoinsPanel::FormatCoins(kStartGold + k.gold));

        ASSERT_TRUE(StepUntil([&] { return !end->IsShowing(); }, 120));
        Seconds(0.5);
        // A right edge below zero means that the display is wholly off the left side.
        EXPECT_LT(CoinDisplay().GetNode().Transform().WorldBounds().XMax(), 0) << "the coin display went again";
        // Read again after the close, to catch gold credited a second time on the way out.
        EXPECT_EQ(user->Coins().Value(), kStartGold + k.gold);

        auto* replay = dynamic_cast<WantToReplayPanel*>(panels->_wantToReplayPanel.Get());
        ASSERT_NE(replay, nullptr);
        // The tap has to wait until the replay button is active and the panel has stopped moving.
        ASSERT_TRUE(StepUntil(
            [&] { return replay->ReplayButton()->GetNode().ActiveInHierarchy() && !replay->IsAnimating(); }, 120));
        Tap(replay->ReplayButton()->GetNode());
        EXPECT_FLOAT_EQ(AvatarButton().Transform().LocalScale().x, 1) << "shown again on replay";

        container.Get<ScenePanels>().HideWantToReplayPanel();
        engine.Destroy(screen->GetNode());
        Frames(2);
        // Emptied so that the next round's screen does not start with the last game's players and
        // result in the slots.
        for (auto id : {WebSocketEvents::PlayersInfo, WebSocketEvents::GameEndData}) network->EventSlots().Clear(id);
    }
}

// Draws the win and the loss mid-sequence, the clip going and the bar filling (kept in ZOB_SCREENS_DIR
// when set: docs/screens).
TEST_F(GameEndTest, ResultPictures) {
    zob::testing::PictureFolder pictures;
    UseOffscreen();
    // Fixes the language of the texts in the pictures.
    localization->SetLocalizationLanguage(LocalizationLanguage::English);
    for (bool won : {true, false}) {
        user->SetCoins(kStartGold);
        user->AuthData().playerCurrency.gold = kStartGold;
        Open("GameplayScreen");
        Seat({kMe, 3});
        // The bar fills from 0.3 to 0.7 for the win and to 0.42 for the loss.
        EndGame(won, won ? 250 : 0, won ? 400 : 120);
        ASSERT_TRUE(StepUntil([&] { return end->IsShowing(); }, 10 * 60));
        // The last 0.7 s falls about half-way through the 1.3 s of experience: 4.0 s into the
        // result for the win, 3.3 s for the loss, which has no gold stage.
        Seconds(0.1 + 2.5 + (won ? 0.7 : 0) + 0.7);
        ASSERT_TRUE(renderer->SaveScreenshot(pictures / (won ? "game-end-win.png" : "game-end-lose.png")));
        // Lets the sequence run out before the replay panel is hidden and the screen destroyed.
        ASSERT_TRUE(StepUntil([&] { return !end->IsShowing(); }, 10 * 60));
        container.Get<ScenePanels>().HideWantToReplayPanel();
        engine.Destroy(screen->GetNode());
        Frames(2);
        for (auto id : {WebSocketEvents::PlayersInfo, WebSocketEvents::GameEndData}) network->EventSlots().Clear(id);
    }
}

}  // namespace
}  // namespace zob::test

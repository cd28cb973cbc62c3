/*
 * Drives a ScreenManager over a real engine with screens built from fixture templates, and checks
 * the fades, the transitions between loading, lobby, store and game, and their effects on panels
 * and music. Screens and surroundings write into one shared list of calls, so a test can ask
 * whether something happened and in what order. Time moves when a test steps the engine, which
 * lets it look at the state between the call of a transition and the end of its fades.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/resources/Resources.h"
#include "engine/templates/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Raycaster.h"
#include "session/UserService.h"
#include "ui/ScreenManager.h"

using namespace zob;
using namespace zob::engine;

namespace {

// Points at the running fixture's list, because the template system builds the screens and hands
// them no reference to the fixture. While it is null, nothing is recorded.
std::vector<std::string>* g_calls = nullptr;

// Records what the manager asks of a screen.
class TestScreen : public BaseScreen {
public:
    void Initialize() override { Record("Initialize"); }
    void Deinitialize() override { Record("Deinitialize"); }
    void InitializeRooms(const RoomsResponse& rooms) override { Record("Rooms " + std::to_string(rooms.size())); }

protected:
    void Awake() override {
        BaseScreen::Awake();
        Record("Awake");  // under the template's own name, before the manager renames the copy
    }

private:
    // Prefixes the node's name at the moment of the call, so the same screen can appear under two
    // names: its template's during Awake and the manager's afterwards.
    void Record(const std::string& what) {
        if (g_calls) g_calls->push_back(GetNode().Name() + "." + what);
    }
};

// Member order matters at teardown: members are destroyed in reverse, so the manager goes first
// and the engine last, after the list of calls.
struct Screens : ::testing::Test {
    Screens() {
        g_calls = &calls;
        engine.SetService<Resources>(std::make_shared<Resources>(std::string(ZOB_SOURCE_DIR) + "/tests/ui/fixtures"));
        engine.SetInputBackend(std::make_unique<ScriptedInputBackend>());
        Templates::Of(engine).Register<TestScreen>("TestScreen");
        // These two screens are in the layer before the manager exists. The gameplay and store
        // screens are made by the transitions instead.
        Node& layer = engine.GetScene().Layer(SceneLayer::Screens);
        (void)Templates::Of(engine).Instantiate("LobbyScreen", layer);
        (void)Templates::Of(engine).Instantiate("LoadingScreen", layer);
        ScreenSurroundings s;
        // Builds a callback that logs a fixed text. The text is captured by value because the
        // callback outlives this constructor, and it lands in the same list as the screens' own
        // calls, which keeps their relative order.
        auto note = [this](std::string what) { return [this, what] { calls.push_back(what); }; };
        s.showCoinsPanelInTop = note("coins top");
        s.showCoinsPanelInBottom = note("coins bottom");
        s.hideCoinsPanel = note("coins hidden");
        s.setupPlayerAvatarPanel = [this](const AuthResponseBody& a, const std::shared_ptr<Sprite>&) {
            calls.push_back("avatar " + a.name);
        };
        s.showPlayerAvatarPanel = note("avatar shown");
        s.showOffersPanel = note("offers shown");
        s.hideOffersPanel = note("offers hidden");
        s.playLobbyMusic = note("lobby music");
        s.playGameplayMusic = note("gameplay music");
        s.playCoinSound = note("Coin1");
        manager = std::make_unique<ScreenManager>(engine, users, s);
        // The name is set after the manager is built, so finding "avatar Ann" later shows that the
        // manager reads the user at the transition and not in its constructor.
        AuthResponseBody me;
        me.name = "Ann";
        users.SetAuthData(me);
    }
    // Runs before the members are destroyed. The list dies before the engine does, so a screen
    // recording during the engine's teardown would otherwise write into a dead vector.
    ~Screens() override { g_calls = nullptr; }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(1.0 / 60);
    }
    static float Alpha(BaseScreen* s) { return s->GetCanvasGroup()->Alpha(); }
    bool Saw(const std::string& what) const { return std::find(calls.begin(), calls.end(), what) != calls.end(); }
    // Gives calls.size() when the text is absent. A missing call therefore compares as later than
    // every recorded one, and an order check needs a separate check that the call is there.
    std::size_t Index(const std::string& what) const {
        return static_cast<std::size_t>(std::find(calls.begin(), calls.end(), what) - calls.begin());
    }

    Engine engine;
    UserService users{engine};
    std::vector<std::string> calls;
    std::unique_ptr<ScreenManager> manager;
};

TEST_F(Screens, FadeInTakesThirtyFourStepsAndTakesTouchesOnlyWhenFull) {
    manager->InitializeMainSceneScreens({{"duel", {}}});
    BaseScreen* loading = manager->LoadingScreen();
    ASSERT_NE(loading, nullptr);
    bool shown = false;
    loading->Show({}, [&] { shown = true; });
    EXPECT_TRUE(loading->GetCanvas()->Enabled());
    EXPECT_FALSE(loading->GetRaycaster()->Enabled());
    // 0.03 per step, one step per frame at 60 fps: full after 34 steps.
    Frames(32);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(loading->GetRaycaster()->Enabled());
    Frames(2);
    EXPECT_TRUE(shown);
    EXPECT_FLOAT_EQ(Alpha(loading), 1.f);
    EXPECT_TRUE(loading->GetRaycaster()->Enabled());
}

TEST_F(Screens, ShowAtFullAndHideAtZeroCompleteAtOnce) {
    BaseScreen* loading =
        engine.GetScene().Layer(SceneLayer::Screens).FindChild("LoadingScreen")->GetComponent<BaseScreen>();
    // With the alpha already at its goal there is nothing to fade, so the callback has to run
    // inside Show itself; no frame is stepped in this test.
    loading->GetCanvasGroup()->SetAlpha(1);
    bool shown = false;
    loading->Show({}, [&] { shown = true; });
    EXPECT_TRUE(shown);
    loading->GetCanvasGroup()->SetAlpha(0);
    bool hidden = false;
    loading->Hide({}, [&] { hidden = true; });
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(loading->GetCanvas()->Enabled());
}

TEST_F(Screens, ATouchOnAHidingScreenIsIgnoredFromTheFirstFrame) {
    BaseScreen* loading =
        engine.GetScene().Layer(SceneLayer::Screens).FindChild("LoadingScreen")->GetComponent<BaseScreen>();
    loading->GetCanvasGroup()->SetAlpha(1);
    loading->Show();
    int taps = 0;
    auto sub = loading->GetNode().FindChild("Button")->GetComponent<Button>()->AddListener([&] { ++taps; });
    const Vec2 centre = engine.GetScene().CanvasSize() * 0.5f;
    ScriptedInputBackend::Tap(engine, centre);
    Frames(3);
    // Proves that a tap at this point does reach the button. Without it, the unchanged count after
    // Hide could just mean that the tap missed.
    ASSERT_EQ(taps, 1);
    loading->Hide();
    ScriptedInputBackend::Tap(engine, centre);
    // Three frames are enough for the whole fade out, against 34 steps for a fade in.
    Frames(3);
    EXPECT_EQ(taps, 1);
    EXPECT_FLOAT_EQ(Alpha(loading), 0.f);
}

TEST_F(Screens, LoadingToLobbyArrangesPanelsAndMusicAndShowsOffersOnceTheLobbyIsIn) {
    manager->InitializeMainSceneScreens({{"duel", {}}, {"party", {}}});
    EXPECT_TRUE(Saw("LobbyScreen.Rooms 2"));
    // Puts the loading screen fully in view, so that the transition has a real fade out to do.
    manager->LoadingScreen()->GetCanvasGroup()->SetAlpha(1);
    manager->LoadingToLobbyTransition();
    EXPECT_EQ(manager->CurrentScreenState(), ScreenState::Lobby);
    EXPECT_TRUE(Saw("coins top"));
    EXPECT_TRUE(Saw("avatar Ann"));
    EXPECT_TRUE(Saw("lobby music"));
    // The offers wait for the lobby's fade in, while the panels and music above are arranged
    // within the call. The 40 frames below cover the 34 steps of that fade.
    EXPECT_FALSE(Saw("offers shown"));
    Frames(40);
    EXPECT_TRUE(Saw("offers shown"));
    EXPECT_FLOAT_EQ(Alpha(manager->LobbyScreen()), 1.f);
    EXPECT_FLOAT_EQ(Alpha(manager->LoadingScreen()), 0.f);
}

// The seat count picks the template, not the room's name: "quartet" gets the four-player screen
// through its count of 4. A room type missing from the response falls back to the two-player
// screen.
TEST_F(Screens, TheRoomsPlayerCountChoosesTheGameplayScreen) {
    RoomsResponse rooms;
    rooms["party"].playersCount = 4;
    rooms["duel"].playersCount = 2;
    rooms["classic"].playersCount = 2;
    rooms["quartet"].playersCount = 4;  // a four-seat table by any name
    manager->InitializeMainSceneScreens(rooms);
    struct Case {
        const char* roomType;
        const char* templateName;
    };
    for (Case c :
         {Case{"party", "GameplayScreen4Player"}, Case{"duel", "GameplayScreen"}, Case{"classic", "GameplayScreen"},
          Case{"quartet", "GameplayScreen4Player"}, Case{"unknown", "GameplayScreen"}}) {
        users.SetRoomType(c.roomType);
        // Each round must record its calls afresh, or a match from an earlier round would satisfy
        // the checks. It also means that the check after the loop reads the last round's calls
        // alone.
        calls.clear();
        manager->LobbyToGameTransition();
        Frames(1);
        ASSERT_NE(manager->GameplayScreen(), nullptr);
        // Awake is logged under the template's name, which reveals the template chosen. Initialize
        // comes after the renaming and so reads "GameplayScreen" for both templates.
        EXPECT_TRUE(Saw(std::string(c.templateName) + ".Awake")) << c.roomType;
        EXPECT_TRUE(Saw("GameplayScreen.Initialize")) << c.roomType;
        EXPECT_EQ(manager->CurrentScreenState(), ScreenState::Gameplay);
        EXPECT_TRUE(Saw("gameplay music"));
        EXPECT_TRUE(Saw("coins hidden"));
    }
    // A second game de-initialises the screen of the first.
    EXPECT_TRUE(Saw("GameplayScreen.Deinitialize"));
}

TEST_F(Screens, EnteringTheStoreTwiceMakesAFreshScreenAndDestroysTheFirst) {
    manager->InitializeMainSceneScreens({});
    manager->LobbyToStoreTransition();
    // A Ref turns false once its object is destroyed, so it can be tested safely after the second
    // visit, where a plain pointer would dangle.
    Ref<BaseScreen> first = manager->StoreScreen();
    ASSERT_TRUE(first);
    EXPECT_TRUE(Saw("Coin1"));
    // An absent call gives an index equal to the size, so this checks that the coins were hidden.
    EXPECT_LT(Index("coins hidden"), calls.size());
    Frames(40);
    EXPECT_TRUE(Saw("coins bottom")) << "the bar comes back at the bottom once the store is in";
    EXPECT_GT(Index("coins bottom"), Index("coins hidden"));
    manager->StoreToLobbyTransition();
    Frames(40);
    manager->LobbyToStoreTransition();
    Frames(1);
    EXPECT_FALSE(first) << "the first store screen is destroyed";
    ASSERT_NE(manager->StoreScreen(), nullptr);
    EXPECT_EQ(manager->CurrentScreenState(), ScreenState::Store);
}

TEST_F(Screens, GameToLobbyDeinitialisesTheGameOnceItIsHidden) {
    manager->InitializeMainSceneScreens({});
    manager->LobbyToGameTransition();
    Frames(40);
    // Drops the calls of entering the game, so that the checks below see the way back only.
    calls.clear();
    manager->GameToLobbyTransition();
    // The game screen is still fading out here. De-initialising it now would tear it down while it
    // is visible, so the manager waits for the end of the hide.
    EXPECT_FALSE(Saw("GameplayScreen.Deinitialize"));
    Frames(3);
    EXPECT_TRUE(Saw("GameplayScreen.Deinitialize"));
    EXPECT_TRUE(Saw("avatar shown"));
    EXPECT_TRUE(Saw("offers shown"));
    EXPECT_TRUE(Saw("lobby music"));
    EXPECT_EQ(manager->CurrentScreenState(), ScreenState::Lobby);
}

}  // namespace

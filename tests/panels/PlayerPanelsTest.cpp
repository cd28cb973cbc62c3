/*
 * Checks how the player panels turn session data into text, pictures and colours. The plain tests
 * call the static formatting helpers directly. The fixture tests instantiate registered templates
 * on the scene's Panels layer, hand them collaborators or player data, step the engine so
 * animations can settle, then read the widgets' fields. Locals captured by reference act as the
 * controls: a test changes a balance or a flag and expects the panel already on screen to react.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneContext.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/reactive/ReactiveProperty.h"
#include "engine/resources/Resources.h"
#include "engine/templates/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "panels/AvatarImageView.h"
#include "panels/AvatarPicture.h"
#include "panels/LevelFieldView.h"
#include "panels/PanelsViews.h"
#include "panels/PlayerAvatarPanel.h"
#include "panels/UserCoinsPanel.h"
#include "panels/UserPanel.h"
#include "session/UserService.h"
#include "support/SteppedEngine.h"
#include "ui/SharedViews.h"
#include "ui/Utils.h"
#include "ui/popups/PopupLayers.h"

namespace zob {
namespace {

using namespace engine;

TEST(PlayerPanelsFormat, CoinsShowInGroupsOfThreeAndNothingAsZero) {
    EXPECT_EQ(UserCoinsPanel::FormatCoins(1234567), "1 234 567");
    EXPECT_EQ(UserCoinsPanel::FormatCoins(0), "0");
    // The expected text includes its leading spaces, so the padding is pinned as well as the
    // digits; zero comes out as a bare "0".
    EXPECT_EQ(UserCoinsPanel::FormatCoins(500), "  500");
}

TEST(PlayerPanelsFormat, TheInitialIsTheFirstWholeCharacterInUpperCase) {
    // Leading blanks are skipped, multi-byte letters stay whole, and a character with no upper
    // case, such as 李 or 9, comes back as it is. An empty name and bytes that are not valid UTF-8
    // both give an empty initial.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"anna", "A"},  {"élodie", "É"}, {"юля", "Ю"},    {"李雷", "李"},
        {"  bob", "B"}, {"", ""},        {"9lives", "9"}, {"\xff\xfe", ""},
    };
    for (const auto& [name, initial] : cases) EXPECT_EQ(AvatarPicture::FirstCharacter(name), initial) << name;
}

TEST(PlayerPanelsFormat, LevelBandsAndTheFillOfTheExperienceBar) {
    using B = LevelFieldView::Band;
    // Both edges of each closed band are listed, so moving a threshold by one level fails: 49 is
    // still Green and 50 is Blue, 249 is still Red and 250 is Orange.
    const std::vector<std::pair<int, B>> bands = {{1, B::Green}, {49, B::Green}, {50, B::Blue},   {99, B::Blue},
                                                  {100, B::Red}, {249, B::Red},  {250, B::Orange}};
    for (const auto& [level, band] : bands) EXPECT_EQ(LevelFieldView::BandOf(level), band) << level;
    // 1050 of 1000 would be 1.05; the fill is capped at 1.
    EXPECT_FLOAT_EQ(LevelFieldView::Fill(900 + 150, 1000), 1.0f);
    EXPECT_FLOAT_EQ(LevelFieldView::Fill(250, 1000), 0.25f);
    EXPECT_FLOAT_EQ(LevelFieldView::Fill(10, 0), 0.0f);  // no edge: nothing to fill, no division
}

// The authored panels with their real templates and art.
class PlayerPanelsTest : public testing::SteppedEngine {
protected:
    // Templates have to be registered before a test instantiates one by name. GoogleTest builds a
    // new fixture for each test, so this runs afresh every time.
    PlayerPanelsTest() {
        Templates& t = Templates::Of(engine);
        RegisterPopupsViews(t);
        RegisterSharedViews(t);
        RegisterPanelsViews(t);
        layer = &engine.GetScene().Layer(SceneLayer::Panels);
    }
    // Borrowed from the engine's scene, which owns the node; it serves as the parent for what the
    // tests build.
    Node* layer = nullptr;
};

TEST_F(PlayerPanelsTest, TheCoinDisplayFollowsTheBalanceAndOpensTheStoreOnlyFromTheLobby) {
    auto& bar = Templates::Of(engine).Instantiate<UserCoinsPanel>("UserCoinsPanel", *layer);
    ReactiveProperty<int> coins{1234567};
    bool inLobby = false;
    int storeVisits = 0;
    UserCoinsPanelController::Collaborators k;
    // The controller gets a pointer to the local property and lambdas that capture by reference,
    // so later changes to these locals reach the bar without injecting again.
    k.coins = &coins;
    k.lobbyIsCurrent = [&] { return inLobby; };
    k.lobbyToStoreTransition = [&] { ++storeVisits; };
    bar.Inject(std::make_unique<UserCoinsPanelController>(std::move(k)));
    bar.Initialize();
    EXPECT_EQ(bar._coinsCountText->GetText(), "1 234 567");
    // No frame is stepped between the change and the check, so the text has to follow the property
    // at once.
    coins.SetValue(0);
    EXPECT_EQ(bar._coinsCountText->GetText(), "0");

    bar.ShowOnTop();
    Seconds(0.5);
    const Rect top = bar.GetNode().Transform().WorldBounds();
    // The bar rests 30 units in from the left and, with y pointing up on a 1920-high canvas, 30
    // below the top, at 1890.
    EXPECT_NEAR(top.XMin(), 30, 0.5);
    EXPECT_NEAR(top.YMax(), 1920 - 30, 0.5);
    Tap(bar._storeButton->GetNode());
    EXPECT_EQ(storeVisits, 0);  // not in the lobby
    // The lobby question is asked at the time of the tap: the same bar, not rebuilt, now opens the
    // store.
    inLobby = true;
    Tap(bar._storeButton->GetNode());
    EXPECT_EQ(storeVisits, 1);

    bar.Hide({}, {});
    Seconds(0.5);
    bar.ShowOnBottom();
    Seconds(0.5);
    EXPECT_NEAR(bar.GetNode().Transform().WorldBounds().YMin(), 30, 0.5);
    // Shown at the bottom, the bar has no usable store button. ActiveInHierarchy also accepts a
    // button hidden through a parent.
    EXPECT_FALSE(bar._storeButton->GetNode().ActiveInHierarchy());
}

TEST_F(PlayerPanelsTest, AnAvatarWithoutAPictureShowsTheInitialOrTheNeutralIcon) {
    for (const auto& [name, initial] : std::vector<std::pair<std::string, std::string>>{{"anna", "A"}, {"", ""}}) {
        SCOPED_TRACE(name);
        PlayerAvatarPanelController::Collaborators k;
        // The name is copied into the lambda, so the controller's callback does not depend on the
        // loop variable.
        k.name = [n = name] { return n; };
        auto& a = Templates::Of(engine).Instantiate<PlayerAvatarPanel>("PlayerAvatarPanel", *layer);
        a.Inject(std::make_unique<PlayerAvatarPanelController>(std::move(k)));
        int clicks = 0;
        a.Initialize([&] { ++clicks; });
        a.Show({}, {});
        Seconds(0.3);
        if (initial.empty()) {
            EXPECT_EQ(a._avatarImage->GetSprite(), a._defaultAvatar);
            EXPECT_FALSE(a._firstChar->GetNode().ActiveSelf());
        } else {
            EXPECT_EQ(a._firstChar->GetText(), initial);
            // One of the avatar colour pairs, letter and background together.
            const AvatarIconColor shown{a._avatarImage->GetColor(), a._firstChar->GetColor()};
            // No particular pair is required here, but both colours must come from the same entry;
            // a letter from one pair on the background of another fails.
            EXPECT_NE(std::find(Utils::AvatarColors().begin(), Utils::AvatarColors().end(), shown),
                      Utils::AvatarColors().end());
        }
        EXPECT_NEAR(a._loader->GetColor().a, 0, 0.01);
        Tap(a._avatarImage->GetNode());
        EXPECT_EQ(clicks, 1);
        // The click handler refers to this round's counter, so the avatar has to go before the
        // counter does. It also leaves the layer free for the next avatar to be tapped.
        engine.Destroy(a.GetNode());
        Frames(1);
    }
}

TEST_F(PlayerPanelsTest, TheProfileSheetsShowThePlayers) {
    auto& panel = Templates::Of(engine).Instantiate<UserPanel>("PlayerPanel", *layer);
    AuthResponseBody me;
    me.userId = 42;
    me.name = "anna";
    me.playerStatistics.wins = 3;
    me.playerStatistics.loses = 2;
    me.playerStatistics.outs = 1;
    me.playerCurrency.gold = 25000;
    // Level 57 falls in the 50 to 99 band, hence the blue background below, and 900 of 1000
    // experience fills 0.9 of the bar.
    me.playerLevel = {57, 900, 1000};
    panel.Initialize(me, nullptr, {});
    panel.Show({}, {});
    Seconds(1.0);
    EXPECT_EQ(panel._nameText->GetText(), "ANNA");
    EXPECT_EQ(panel._idText->GetText(), "ID:42");
    // The games count is the sum of wins, losses and outs: 3 + 2 + 1 = 6.
    EXPECT_EQ(panel._gamesCountText->GetText(), " 6");
    EXPECT_EQ(panel._coinsCountText->GetText(), "25 000");
    LevelFieldView& level = *panel._levelFieldView;
    EXPECT_EQ(level._levelText->GetText(), "57");
    EXPECT_EQ(level._levelBgImage->GetSprite(), level._blueLevelBgSprite);
    EXPECT_NEAR(level._levelFillBar->FillAmount(), 0.9f, 1e-3);
    level.AddXp(150, 0.5f);
    Seconds(1.0);
    EXPECT_NEAR(level._levelFillBar->FillAmount(), 1.0f, 1e-3);
    // 900 + 150 passes the edge of 1000, yet the bar stops at full and the level number stays;
    // adding experience does not raise the level by itself.
    EXPECT_EQ(level._levelText->GetText(), "57");

    auto& opponent = Templates::Of(engine).Instantiate<UserPanel>("OpponentPanel", *layer);
    UserInfo other;
    other.userId = 7;
    other.name = "bot";
    other.total = 1500;
    other.wins = 900;
    opponent.Initialize(other, {});
    EXPECT_TRUE(opponent.isOpponent);
    // An opponent's count is taken from the total as given, not added up from parts.
    EXPECT_EQ(opponent._gamesCountText->GetText(), "1 500");
    EXPECT_EQ(opponent._firstChar->GetText(), "B");
}

// The own sheet and the avatar button follow the session: a new player's counts read 0, a game's
// result shows without a new sign-in, and the player keeps one colour everywhere.
TEST_F(PlayerPanelsTest, TheOwnSheetAndTheAvatarButtonFollowTheSession) {
    UserService user(engine);
    SceneContext container;
    // The service and the container live on the stack, so the shared pointers carry deleters that
    // do nothing; an ordinary one would delete a local.
    container.Bind(std::shared_ptr<UserService>(&user, [](UserService*) {}));
    engine.SetService<SceneContext>(std::shared_ptr<SceneContext>(&container, [](SceneContext*) {}));
    AuthResponseBody signIn;
    signIn.userId = 42;
    signIn.name = "anna";
    signIn.playerLevel = {1, 0, 100};
    user.SetAuthData(signIn);

    auto& button = Templates::Of(engine).Instantiate<PlayerAvatarPanel>("PlayerAvatarPanel", *layer);
    button.Initialize([] {});
    auto& sheet = Templates::Of(engine).Instantiate<UserPanel>("PlayerPanel", *layer);
    sheet.Initialize(signIn, nullptr, {});
    sheet.Show({}, {});
    Seconds(0.5);
    EXPECT_EQ(sheet._gamesCountText->GetText(), "0");
    EXPECT_EQ(sheet._winCountText->GetText(), "0");
    EXPECT_EQ(sheet._coinsCountText->GetText(), "0");
    // The colour is looked up by user id, not by name, which is why it can survive the rename to
    // "zoe" further down.
    const AvatarIconColor own = Utils::AvatarColorFor(42);
    EXPECT_EQ(sheet._firstChar->GetColor(), own.fgColor);
    EXPECT_EQ(button._firstChar->GetColor(), own.fgColor);
    EXPECT_EQ(button._avatarImage->GetColor(), own.bgColor);

    UserUpdateResponseBody result;  // what the table hands the session after a game
    result.level = 2;
    result.xp = 10;
    result.edge = 200;
    result.gold = 900;
    result.wins = 1;
    result.fullName = "zoe";
    user.UpdateUserData(result);
    Seconds(1);
    // Only wins was set in the result, so one win makes one game.
    EXPECT_EQ(sheet._gamesCountText->GetText(), " 1");
    EXPECT_EQ(sheet._winCountText->GetText(), " 1");
    EXPECT_EQ(sheet._coinsCountText->GetText(), " 900");
    EXPECT_EQ(sheet._nameText->GetText(), "ZOE");
    EXPECT_EQ(sheet._levelFieldView->_levelText->GetText(), "2");
    EXPECT_EQ(button._firstChar->GetText(), "Z");
    EXPECT_EQ(button._firstChar->GetColor(), own.fgColor) << "the same colour after the game";

    // Opened again with what was known at sign-in (the button's first binding): today's profile.
    auto& again = Templates::Of(engine).Instantiate<UserPanel>("PlayerPanel", *layer);
    // The stale sign-in data still says "anna" with no games; the session's newer values must win
    // over the argument, and straight from Initialize.
    again.Initialize(signIn, nullptr, {});
    EXPECT_EQ(again._gamesCountText->GetText(), " 1");
    EXPECT_EQ(again._nameText->GetText(), "ZOE");
    // The panels follow the session, so they are removed while it is still alive. The container is
    // then withdrawn from the engine, which outlives these locals.
    engine.GetScene().Clear();
    engine.SetService<SceneContext>(nullptr);
}

TEST_F(PlayerPanelsTest, AListAvatarFallsBackToTheDefaultPictureWhenItsDownloadFails) {
    // The view is assembled by hand instead of from a template, so each field it uses has to be
    // wired here.
    Node& row = layer->AddChild("Row");
    auto& view = row.AddComponent<AvatarImageView>();
    view._avatarImage = &row.AddChild("Avatar").AddComponent<Image>();
    view._loader = &row.AddChild("Loader").AddComponent<Image>();
    view._firstChar = &row.AddChild("FirstChar").AddComponent<Text>();
    view._defaultAvatar = Assets().GetSprite("panels/avatar_default");
    ASSERT_TRUE(view._defaultAvatar);

    view.DownloadAvatarByURL("", "zoe");
    Seconds(0.3);
    EXPECT_EQ(view._firstChar->GetText(), "Z");
    EXPECT_NEAR(view._loader->GetColor().a, 0, 0.01);

    // The first call left the loader transparent; making it opaque again means the alpha check
    // below proves that the failed download hides it too.
    view._loader->SetColor(Color::White());
    view.DownloadAvatarByURL("http://127.0.0.1:9/none.png", "zoe");  // no picture client here: it fails
    Seconds(0.3);
    EXPECT_NEAR(view._loader->GetColor().a, 0, 0.01);
    ASSERT_TRUE(view._avatarImage->GetSprite());
    // Pictures are compared by width, not by identity. The assertion before it guards the
    // dereference.
    EXPECT_EQ(view._avatarImage->GetSprite()->Width(), view._defaultAvatar->Width());
    // Although a name was given, a failed download shows the default picture and no letter, unlike
    // the empty address above, which shows the initial.
    EXPECT_FALSE(view._firstChar->GetNode().ActiveSelf());
}

}  // namespace
}  // namespace zob

/*
 * Connects the table to the scene's services. InstallTable binds the card catalogue, one ports
 * object and the controller factory, registers how the views get their collaborators, and creates
 * the nodes for the interrupted-game watch and the autoplayer. Views and controllers do not look
 * services up themselves: they receive small functions that read the service when called, so they
 * see current values. Services fetched with Get are used unchecked, while those fetched with Find
 * may be absent and are tested. The order in InstallTable matters, since the ports object looks up
 * its services once, when it is built.
 */
#include "table/TableInstaller.h"

#include <memory>

#include "engine/app/Application.h"
#include "engine/app/SafeArea.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneContext.h"
#include "engine/resources/Resources.h"
#include "engine/templates/Templates.h"
#include "engine/templates/ViewWiring.h"
#include "engine/ui/Text.h"
#include "localization/LocalizationController.h"
#include "localization/Localized.h"
#include "net/NetworkService.h"
#include "panels/LevelFieldView.h"
#include "panels/ScenePanels.h"
#include "panels/WaitingPlayersPanel.h"
#include "panels/WantToReplayPanel.h"
#include "session/ConnectionKeeper.h"
#include "session/SignalService.h"
#include "session/UserService.h"
#include "sound/SoundManager.h"
#include "table/CardViews.h"
#include "table/DeckScriptableObject.h"
#include "table/GameEndView.h"
#include "table/GameEndViewController.h"
#include "table/GameplayScreen.h"
#include "table/GameplayScreenController.h"
#include "table/InterruptedTable.h"
#include "table/TableAutoplay.h"
#include "table/TableSeating.h"
#include "ui/PanelsManager.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenManager.h"

namespace zob {

using namespace engine;

namespace {

// The table flow's ports over the scene's services; bound once, so it outlives every table.
class TablePorts final : public ITableServer, public ITableSession, public ITableShell {
public:
    // Whatever Find returns here is kept for good: panels, popups or sound bound to the container
    // later would not be noticed by this object.
    explicit TablePorts(SceneContext& c)
        : _engine(c.Get<Engine>()), _network(c.Get<NetworkService>()), _user(c.Get<UserService>()),
          _screens(c.Get<ScreenManager>()), _app(c.Get<Application>()), _panels(c.Find<ScenePanels>()),
          _popups(c.Find<PopupsManager>()), _sound(c.Find<SoundManager>()) {}

    void SendUserLeave(const UserLeaveSendBody& b) override { _network.SendUserChannelEvent(b); }
    void SendReplay(const ReplayGameSendBody& b) override { _network.SendUserChannelEvent(b); }
    void CloseRoomChannels() override { _network.CloseRoomChannels(); }
    void DisconnectSocket() override { _network.DisconnectSocket(); }
    void UpdateUserInfo(std::function<void(const UserUpdateResponseBody&)> done) override {
        // The error handler is empty, so `done` is not called on failure. A caller must not make
        // its next step depend on this answer alone.
        _network.UpdateUserInfo(std::move(done), [](int, const std::string&) {});
    }

    int LocalUserId() const override { return _user.UserId(); }
    std::string RoomId() const override { return _user.RoomId(); }
    std::string LastPlayedRoomType() const override { return _user.LastPlayedRoomType(); }
    int Gold() const override { return _user.AuthData().playerCurrency.gold; }
    void UpdateUserCoins(int gold) override { _user.UpdateUserCoins(gold); }
    void UpdateUserData(const UserUpdateResponseBody& b) override { _user.UpdateUserData(b); }

    void GameToLobby() override { _screens.GameToLobbyTransition(); }
    void HideWaitingPlayersPanel() override {
        if (_panels) _panels->HideWaitingPlayersPanel();
    }
    // The avatar sits where the table's home button is: hidden at the table, back for a replay.
    void ShowPlayerAvatarPanel() override {
        if (_panels) _panels->ShowPlayerAvatarPanel();
    }
    void HidePlayerAvatarPanel() override {
        if (_panels) _panels->HidePlayerAvatarPanel();
    }
    // Without the panels neither callback is ever called, so a flow that waits for the countdown
    // or for a replay gets no answer. The exit popup below behaves the same way without a popups
    // manager.
    void ShowWantToReplayPanel(bool won, Callback done, Callback replay, float seconds) override {
        if (_panels) _panels->ShowWantToReplayPanel(won, std::move(done), std::move(replay), seconds);
    }
    void HideWantToReplayPanel() override {
        if (_panels) _panels->HideWantToReplayPanel();
    }
    void ShowExitGamePopup(Callback no, Callback yes) override {
        if (_popups) _popups->ShowExitGamePopup(std::move(no), std::move(yes));
    }
    void HidePopup() override {
        if (_popups) _popups->HidePopup();
    }
    void ShowMessagePopup(const std::string& key) override {
        if (!_popups) return;
        auto* l = LocalizationController::Instance();
        // Shows the key itself when there is no localization controller. The button's handler
        // captures the popups pointer rather than this object.
        _popups->ShowMessagePopup(
            l ? l->GetLocalizedTextByKey(key) : key, [popups = _popups] { popups->HidePopup(); },
            Localized("ok-button", "OK"));
    }
    void PlaySfx(int id) override {
        // The id is cast unchecked, so callers must pass the number of an existing SoundType.
        if (_sound) _sound->PlaySFX(static_cast<SoundType>(id));
    }
    void PlaySfxFromArray(int id, int index) override {
        if (_sound) _sound->PlaySfxFromArray(static_cast<SoundType>(id), index);
    }
    Subscription ObserveFocus(std::function<void(bool)> f) override { return _app.OnFocusChanged(std::move(f)); }
    double Now() const override { return _engine.RealTime(); }
    // Loads the active scene again by its own name, which starts the table over with newly built
    // nodes.
    void ReloadScene() override { _app.LoadScene(_app.ActiveSceneName()); }

private:
    Engine& _engine;
    NetworkService& _network;
    UserService& _user;
    ScreenManager& _screens;
    Application& _app;
    // Optional, so every method that uses it tests it first; the references above have no such
    // test.
    Ref<ScenePanels> _panels;
    PopupsManager* _popups;  // bound before this and released after it
    Ref<SoundManager> _sound;
};

// Needs TablePorts in the container already. One ports object fills all three interfaces, so every
// controller made here shares it, while the controller itself is new on each call and belongs to
// the caller.
std::unique_ptr<GameplayScreenController> MakeGameFlow(SceneContext& c) {
    auto& ports = c.Get<TablePorts>();
    return std::make_unique<GameplayScreenController>(GameplayScreenController::Collaborators{
        c.Get<Engine>().Queue(), c.Get<NetworkService>().EventSlots(), ports, ports, ports});
}

// Collects what the gameplay screen needs as functions. Most capture single services, but seatHand
// and seatPlayer capture the context by reference, so the context has to outlive the screen.
GameplayScreen::Collaborators ScreenCollaborators(SceneContext& c) {
    auto& user = c.Get<UserService>();
    auto& signals = c.Get<SignalService>();
    auto& engine = c.Get<Engine>();
    const DeckScriptableObject* deck = c.Find<DeckScriptableObject>();
    GameplayScreen::Collaborators s;
    // A function rather than a number, so the id is read at each use instead of being fixed when
    // the screen is wired.
    s.localUserId = [&user] { return user.UserId(); };
    s.cardByCode = [deck](const std::string& code) -> const CardData* {
        // A missing catalogue gives the same null as a lookup without a result, so the caller has
        // one case to handle.
        return deck ? deck->GetDataByCardCode(code) : nullptr;
    };
    s.raiseFirstCardDealt = [&signals] { signals.Trigger(Signal::FirstCardDealt); };
    s.observeShowWishedSuit = [&signals](std::function<void(CardSuit)> f) {
        const auto token = signals.Subscribe(Signal::ShowWishedSuit, [f](const std::any& arg) {
            // The pointer form of any_cast gives null on another type instead of throwing, so a
            // signal without a CardSuit is ignored.
            if (const auto* suit = std::any_cast<CardSuit>(&arg)) f(*suit);
        });
        // Ties the registration to the returned Subscription: whoever holds it decides how long
        // `f` is called. It captures the signal service by reference, so the service must still
        // exist when the subscription ends.
        return Subscription([&signals, token] { signals.Unsubscribe(Signal::ShowWishedSuit, token); });
    };
    s.safeAreaY = [&engine] { return SafeArea::Of(engine).GetInsets().top; };
    // Left empty without a sound manager, as showCoinsAnimation is without a panels manager.
    // Calling an empty std::function throws, so both must be tested before use.
    if (auto* sound = c.Find<SoundManager>())
        s.playSfx = [sound](int id) { sound->PlaySFX(static_cast<SoundType>(id)); };
    if (auto* panels = c.Find<PanelsManager>())
        s.showCoinsAnimation = [panels](Vec2 from, Vec2 to, int count, float seconds) {
            panels->ShowCoinsAnimation(from, to, count, seconds);
        };
    s.seatHand = [&c](Node& hand, const UserInfo& info, Node& pile, bool isPlayer) {
        SeatHand(c, hand, info, pile, isPlayer);
    };
    s.seatPlayer = [&c](Node& seat, const UserInfo& info) { SeatPlayer(c, seat, info); };
    s.handDealt = HandDealt;
    s.connectionLost = [&engine] {
        // Looked up on each call, so a keeper that appears later is still found. Having no keeper
        // counts as being connected.
        auto* keeper = engine.GetService<ConnectionKeeper>();
        return keeper && keeper->IsReconnecting();
    };
    s.gameInterrupted = [&engine, &user](int stake) {
        // Writes the whole record at once, with the room and the gold as they are at this moment;
        // an earlier interruption is overwritten. It is kept by engine rather than by screen, so
        // it does not depend on this table.
        InterruptedTable::Of(engine) = InterruptedTable{user.RoomId(), user.AuthData().playerCurrency.gold, stake};
    };
    return s;
}

void RegisterTableViews(Templates& templates) {
    RegisterCardViews(templates);
    RegisterSeatedViews(templates);
    // The wiring function makes a new controller for each screen it is given, so no game state is
    // carried from one screen to the next.
    RegisterWiredView<GameplayScreen>(templates, "GameplayScreen", [](GameplayScreen& screen, SceneContext& c) {
        screen.Inject(MakeGameFlow(c), ScreenCollaborators(c));
    });
    RegisterWiredView<GameEndView>(templates, "GameEndView", [](GameEndView& view, SceneContext& c) {
        auto& user = c.Get<UserService>();
        // Two sets of collaborators are filled here: `k` goes to the controller, which handles
        // level and gold, and `v` to the view, which handles sound, coins and the level bar.
        GameEndViewController::Collaborators k;
        k.playerLevel = [&user] { return user.AuthData().playerLevel; };
        k.gold = [&user] { return user.AuthData().playerCurrency.gold; };
        k.updateUserCoins = [&user](int gold) { user.UpdateUserCoins(gold); };
        GameEndView::Collaborators v;
        // Each group below is set only if its service exists; the others stay empty functions.
        // PanelsManager and ScenePanels are looked up separately, so one can be there without the
        // other.
        if (auto* sound = c.Find<SoundManager>()) {
            v.musicVolume = [sound] { return sound->BgMusicVolume(); };
            v.muteMusic = [sound](bool muted) { sound->MuteMusicForNow(muted); };
            v.playSfx = [sound](int id) { sound->PlaySFX(static_cast<SoundType>(id)); };
        }
        if (auto* panels = c.Find<PanelsManager>()) {
            v.coinsPanelPosition = [panels]() -> std::optional<Vec2> {
                auto* bar = panels->_coinsPanelRectTransform.Get();
                // Having no bar is reported as no position, which differs from a bar at 0, 0. The
                // caller then has no target for the coins and must handle that.
                if (!bar) return std::nullopt;
                const Vec3 p = bar->Transform().Position();
                // Drops the depth: a bar at (3, 4, 1) gives (3, 4).
                return Vec2{p.x, p.y};
            };
            v.showCoinsAnimation = [panels](Vec2 from, Vec2 to, int count, float seconds) {
                panels->ShowCoinsAnimation(from, to, count, seconds);
            };
        }
        if (auto* shared = c.Find<ScenePanels>()) {
            v.showCoinsPanelInBottom = [shared] { shared->ShowCoinsPanelInBottom(); };
            v.hideCoinsPanel = [shared] { shared->HideCoinsPanel(); };
        }
        v.initLevelBar = [](Node& bar, const PlayerLevelData& d) {
            if (auto* level = bar.GetComponent<LevelFieldView>()) level->Initialize(d.level, d.xp, d.edge);
            else Log::Error("Game end: the level bar '" + bar.Name() + "' has no LevelFieldView");
        };
        v.addXp = [](Node& bar, int xp, float seconds) {
            // Silent where initLevelBar logs, so a bar without the component is reported once at
            // its set-up and not again for each gain.
            if (auto* level = bar.GetComponent<LevelFieldView>()) level->AddXp(xp, seconds);
        };
        view.Inject(std::make_unique<GameEndViewController>(std::move(k)), std::move(v));
    });
}

}  // namespace

// Registrations of this subsystem: controller factories, view types, scene-wide views.
void InstallTable(SceneContext& container, const TableOptions& options) {
    auto& engine = container.Get<Engine>();
    // A catalogue that is already bound is kept, so nothing is loaded twice.
    if (!container.Find<DeckScriptableObject>()) {
        std::string error;
        if (auto deck = DeckScriptableObject::Load(Resources::Of(engine), "deck", &error))
            // Shared read-only; the container holds instances as mutable.
            container.Bind(std::const_pointer_cast<DeckScriptableObject>(deck));
        else Log::Error("Card catalogue: " + error);
    }
    // Must come after the panels, popups and sound are bound, because the constructor looks them
    // up, and before any game flow is made, because MakeGameFlow fetches this object.
    container.Bind(std::make_shared<TablePorts>(container));
    container.BindFactory<GameplayScreenController>([](SceneContext& c) { return MakeGameFlow(c); });
    RegisterTableViews(Templates::Of(engine));

    // After a lost connection, the start-up's welcome tells what became of the game it cut off.
    if (auto* network = container.Find<NetworkService>()) {
        InterruptedTableWatch::Collaborators w;
        w.mainThread = &engine.Queue();
        // Gold and the message function are optional and stay empty without their service; the
        // queue and the event slots are always given.
        w.slots = &network->EventSlots();
        if (auto* user = container.Find<UserService>())
            w.gold = [user] { return user->AuthData().playerCurrency.gold; };
        if (auto* popups = container.Find<PopupsManager>())
            w.showMessage = [popups](const std::string& key) {
                auto* l = LocalizationController::Instance();
                popups->ShowMessagePopup(
                    l ? l->GetLocalizedTextByKey(key) : key, [popups] { popups->HidePopup(); },
                    Localized("ok-button", "OK"));
            };
        // The component is added without arguments, so Construct has to follow at once to hand
        // over its collaborators.
        engine.GetScene()
            .CreateRoot("InterruptedTableWatch", SceneLayer::Panels)
            .AddComponent<InterruptedTableWatch>()
            .Construct(std::move(w));
    }

    auto* panels = container.Find<PanelsManager>();
    // The stay and leave counts do not create the node by themselves: with leaveAfterMoves 5,
    // autoplay off and quitAfterGames 0, nothing is added and nobody leaves.
    if (panels && (options.autoplay || options.quitAfterGames > 0)) {
        auto& app = container.Get<Application>();
        Node& node = engine.GetScene().CreateRoot("TableAutoplay", SceneLayer::Panels);
        const std::int64_t games = options.quitAfterGames;
        // The quit callback holds the application by reference, so it can still be called after
        // the table's own objects have gone.
        auto& autoplay = node.AddComponent<TableAutoplay>(*panels, container.Get<NetworkService>().EventSlots(), games,
                                                          [&app] { app.Quit(); });
        // Without --autoplay only the count runs: a player's own replays are left to the player.
        if (!options.autoplay) autoplay.SetPressReplay(false);
        TableAutoplay::Exits exits;
        exits.stayAfterMoves = options.stayAfterMoves;
        exits.leaveAfterMoves = options.leaveAfterMoves;
        // Either of these may be null; TableAutoplay then never opens the exit popup.
        exits.popups = container.Find<PopupsManager>();
        exits.screens = container.Find<ScreenManager>();
        // Without a user service this stays empty, and TableAutoplay counts no own moves.
        if (auto* user = container.Find<UserService>()) exits.localUserId = [user] { return user->UserId(); };
        autoplay.SetExits(std::move(exits));
    }
}

}  // namespace zob

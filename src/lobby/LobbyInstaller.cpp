/*
 * Connects the lobby's controllers to the services of a scene. InstallLobby binds the find-room
 * gate, the controller factories and the views; a factory, when run, takes the services from the
 * container it is handed and packs them into a struct of callbacks, so the controllers call
 * functions and need not know the services. Those callbacks hold references and raw pointers, so
 * the services have to outlive the controllers made here. A service fetched with Find may be
 * missing, and its callbacks are then left empty or do nothing. With autoplay on and a screen
 * manager present, one autoplayer component is added to the scene as well.
 */
#include "lobby/LobbyInstaller.h"

#include <memory>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneContext.h"
#include "engine/input/Input.h"
#include "engine/templates/Templates.h"
#include "lobby/FindRoomGate.h"
#include "lobby/FriendsAutoplay.h"
#include "lobby/FriendsPanel.h"
#include "lobby/FriendsPanelController.h"
#include "lobby/LobbyAutoplay.h"
#include "lobby/LobbyItem.h"
#include "lobby/LobbyItemController.h"
#include "lobby/LobbyScreen.h"
#include "lobby/LobbyScreenController.h"
#include "lobby/LobbyViews.h"
#include "localization/LocalizationController.h"
#include "net/NetworkService.h"
#include "panels/ScenePanels.h"
#include "session/ReportingService.h"
#include "session/UserService.h"
#include "settings/SettingsPanels.h"
#include "sound/SoundManager.h"
#include "ui/CircleScrollView.h"
#include "ui/PanelsManager.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenManager.h"

namespace zob {

using namespace engine;

namespace {

// The sound manager is looked up once, when the controller is made. Without one the returned
// function still exists and does nothing, so playSfx is never an empty function. The id is cast
// straight to SoundType, so the controllers' own sound numbers have to match that enum.
std::function<void(int)> SoundOf(SceneContext& c) {
    auto* sound = c.Find<SoundManager>();
    return [sound](int id) {
        if (sound) sound->PlaySFX(static_cast<SoundType>(id));
    };
}

// Collaborators built from panels, popups, localization, reporting or the shared scene panels stay
// unset when that service is missing. Calling an empty std::function throws, so a new use of one
// of these has to test it first.
std::unique_ptr<LobbyScreenController> MakeLobbyScreenController(SceneContext& c, const LobbyOptions& settings) {
    auto& engine = c.Get<Engine>();
    auto& network = c.Get<NetworkService>();
    auto& user = c.Get<UserService>();
    auto& screens = c.Get<ScreenManager>();
    auto& app = c.Get<Application>();
    auto* panels = c.Find<PanelsManager>();
    auto* popups = c.Find<PopupsManager>();
    auto* localization = c.Find<LocalizationController>();
    auto* reporting = c.Find<ReportingService>();

    LobbyScreenController::Collaborators k;
    k.mainThread = &engine.Queue();
    k.slots = &network.EventSlots();
    // The hello is the one message here that goes out on the room channel; the leave and
    // friend-room messages below use the user channel.
    k.sendSayHello = [&network](const SayHelloSendBody& b) { network.SendRoomChannelEvent(b); };
    k.sendUserLeave = [&network](const UserLeaveSendBody& b) { network.SendUserChannelEvent(b); };
    k.sendCreateFriendRoom = [&network](const CreateFriendGameBody& b) { network.SendUserChannelEvent(b); };
    k.sendJoinFriendRoom = [&network](const JoinFriendGameBody& b) { network.SendUserChannelEvent(b); };
    k.sendGetFriendRoom = [&network](const GetFriendGameBody& b) { network.SendUserChannelEvent(b); };
    k.subscribeRoomChannel = [&network](const std::string& roomId, std::function<void()> ack) {
        network.SubscribeRoomChannel(roomId, std::move(ack));
    };
    k.closeRoomChannels = [&network] { network.CloseRoomChannels(); };
    k.disconnectSocket = [&network] { network.DisconnectSocket(); };
    // The failure callback is empty, so an error reported through it never reaches `done`; nothing
    // may depend on `done` being called. The level-up check below works the same way.
    k.checkNotifications = [&network](std::function<void(const CheckNotificationsData&)> done) {
        network.CheckNotifications(std::move(done), [](int, const std::string&) {});
    };
    k.checkLevelUp = [&network](std::function<void(const LevelUpResponse&)> done) {
        network.CheckLevelUp(std::move(done), [](int, const std::string&) {});
    };

    k.localUserId = [&user] { return user.UserId(); };
    k.startUpBonuses = [&user] { return user.AuthData().bonuses; };
    // Looks the type up in the rooms as they are at the call and returns a copy of the entry. An
    // unknown type gives nullopt, and find adds no entry for it.
    k.lobbyEntry = [&user](const std::string& type) -> std::optional<LobbyItemBody> {
        const auto& rooms = user.LobbyData();
        auto it = rooms.find(type);
        return it == rooms.end() ? std::nullopt : std::optional(it->second);
    };
    k.gold = [&user] { return user.AuthData().playerCurrency.gold; };
    k.updateUserCoins = [&user](int gold) { user.UpdateUserCoins(gold); };
    k.setRoomType = [&user](const std::string& type) { user.SetRoomType(type); };
    k.setRoomId = [&user](const std::string& id) { user.SetRoomId(id); };
    k.setTableSeats = [&user](int seats) { user.SetTableSeats(seats); };

    // The state is read at each call, so the answer follows the screen manager as screens change.
    k.lobbyIsCurrent = [&screens] { return screens.CurrentScreenState() == ScreenState::Lobby; };
    k.lobbyToStoreTransition = [&screens] { screens.LobbyToStoreTransition(); };
    k.lobbyToGameTransition = [&screens] { screens.LobbyToGameTransition(); };
    k.gameToLobbyTransition = [&screens] { screens.GameToLobbyTransition(); };

    if (panels) {
        k.showSettingsPanel = [panels] { ShowSettingsPanel(*panels); };
        k.showFriendsPanel = [panels](const std::optional<FriendRoomBody>& open) { FriendsPanel::Open(*panels, open); };
        k.showCoinsAnimation = [panels](Vec2 from, Vec2 to, int count, float seconds, std::function<void()> done) {
            panels->ShowCoinsAnimation(from, to, count, seconds, std::move(done));
        };
        // The bar is looked up again on each call because its node may be gone by then; nullopt
        // tells the caller there is no place for the coins to fly to.
        k.coinDisplayPosition = [panels]() -> std::optional<Vec2> {
            if (Node* bar = panels->_coinsPanelRectTransform.Get()) return bar->Transform().Position().XY();
            return std::nullopt;
        };
    }
    if (auto* shared = c.Find<ScenePanels>()) {
        k.showWaitingPlayersPanel = [shared](bool slideIn, std::function<void()> cancel, float seconds, int bet,
                                             int players) {
            shared->ShowWaitingPlayersPanel(slideIn, std::move(cancel), seconds, bet, players);
        };
        k.hideWaitingPlayersPanel = [shared] { shared->HideWaitingPlayersPanel(); };
        k.hideWantToReplayPanel = [shared] { shared->HideWantToReplayPanel(); };
    }
    // Read at the call and not stored, so a canvas that changes size is measured as it is now.
    k.screenSize = [&engine] { return engine.GetScene().CanvasSize(); };

    if (popups) {
        k.showClaimRewardPopup = [popups](const std::string& title, int coins, std::function<void()> claim) {
            popups->ShowClaimRewardPopup(title, coins, std::move(claim));
        };
        k.showLevelUpPopup = [popups](int level, int coins, std::function<void()> claim) {
            popups->ShowLevelUpPopup(level, coins, std::move(claim));
        };
        k.showRateUsPopup = [popups](std::function<void(int)> rate, std::function<void()> close) {
            popups->ShowRateUsPopup(std::move(rate), std::move(close));
        };
        k.showNotEnoughGoldPopup = [popups](std::function<void()> earn, std::function<void()> close) {
            popups->ShowNotEnoughGoldPopup(std::move(earn), std::move(close));
        };
        k.showServerWorksPopup = [popups] { popups->ShowServerWorksPopup(); };
        k.showMessagePopup = [popups](const std::string& text, std::function<void()> close, const std::string& button) {
            popups->ShowMessagePopup(text, std::move(close), button);
        };
        k.hidePopup = [popups] { popups->HidePopup(); };
    }
    if (localization) k.localize = [localization](const std::string& key) { return localization->Get(key); };

    k.playSfx = SoundOf(c);
    if (reporting)
        k.sendAnalyticsLog = [reporting](const std::string& name) {
            // "rate_star_N" is the analytics type rate_star_1 + N - 1.
            const int stars = name.empty() ? 0 : name.back() - '0';
            // "rate_star_4" gives 4 stars and so rate_star_1 + 3, which holds only while the five
            // enum values stay consecutive. An empty name counts as 0 and, like a last character
            // outside 1 to 5, sends nothing.
            if (stars >= 1 && stars <= 5)
                reporting->SendAnalyticsLog(static_cast<ReportingService::AnalyticsLogType>(
                    static_cast<int>(ReportingService::AnalyticsLogType::rate_star_1) + stars - 1));
        };
    // Any platform other than Android gets the iOS page. The choice is made once, and the lambda
    // below keeps its own copy of the string, so it does not depend on `settings` living on.
    const std::string page =
        Application::GetPlatform() == Platform::Android ? settings.storeUrlAndroid : settings.storeUrlIos;
    k.openStorePage = [&app, page] {
        if (!page.empty()) app.OpenUrl(page);
    };
    // Without debugKeys the collaborator stays empty. With it, the frame hook keeps its own copy
    // of `show` and calls it in a frame where W goes down; what AddFrameHook returns is handed to
    // the caller, who thereby holds the hook.
    if (settings.debugKeys)
        k.observeDebugLevelUpKey = [&engine](std::function<void()> show) {
            return engine.AddFrameHook([&engine, show](double) {
                if (Input::Of(engine).GetKeyDown(Key::W)) show();
            });
        };
    k.observeFocus = [&app](std::function<void(bool)> f) { return app.OnFocusChanged(std::move(f)); };
    k.now = [&engine] { return engine.RealTime(); };
    // The scene name is asked for at the moment of the reload, so it is the scene active then that
    // loads again.
    k.reloadScene = [&app] { app.LoadScene(app.ActiveSceneName()); };
    // The lobby item controllers look up the same gate, so the screen and its items share one
    // state for a find-room request. A null pointer is passed on as it is.
    k.findRoomGate = c.Find<FindRoomGate>();
    return std::make_unique<LobbyScreenController>(std::move(k));
}

// Gives the friends panel its own set of callbacks on the user channel. It shares the event slots
// with the lobby screen's controller, so both can see the same answers.
std::unique_ptr<FriendsPanelController> MakeFriendsPanelController(SceneContext& c) {
    auto& engine = c.Get<Engine>();
    auto& network = c.Get<NetworkService>();
    auto& user = c.Get<UserService>();
    auto& app = c.Get<Application>();
    FriendsPanelController::Collaborators k;
    k.mainThread = &engine.Queue();
    k.slots = &network.EventSlots();
    k.sendCreateFriendRoom = [&network](const CreateFriendGameBody& b) { network.SendUserChannelEvent(b); };
    k.sendJoinFriendRoom = [&network](const JoinFriendGameBody& b) { network.SendUserChannelEvent(b); };
    // Leaving uses the same body type and channel as the lobby screen's sendGetFriendRoom. Nothing
    // in this wiring tells the two apart, so the body's contents must.
    k.sendLeaveFriendRoom = [&network](const GetFriendGameBody& b) { network.SendUserChannelEvent(b); };
    k.sendStartFriendRoom = [&network](const StartFriendGameBody& b) { network.SendUserChannelEvent(b); };
    // Returns a copy of the rooms as they are at the call, so the panel can keep it while the
    // user's data changes.
    k.rooms = [&user] { return user.LobbyData(); };
    k.setClipboardText = [&app](const std::string& text) { app.SetClipboardText(text); };
    k.playSfx = SoundOf(c);
    return std::make_unique<FriendsPanelController>(std::move(k));
}

// Makes the controller of one lobby item. Its find-room request goes out on the user channel, and
// the screen manager serves only the way to the store.
std::unique_ptr<LobbyItemController> MakeLobbyItemController(SceneContext& c) {
    auto& network = c.Get<NetworkService>();
    auto& user = c.Get<UserService>();
    auto& screens = c.Get<ScreenManager>();
    LobbyItemController::Collaborators k;
    k.sendFindRoom = [&network](const FindRoomSendBody& b) { network.SendUserChannelEvent(b); };
    k.localUserId = [&user] { return user.UserId(); };
    k.lobbyToStoreTransition = [&screens] { screens.LobbyToStoreTransition(); };
    k.playSfx = SoundOf(c);
    k.findRoomGate = c.Find<FindRoomGate>();
    return std::make_unique<LobbyItemController>(std::move(k));
}

}  // namespace

// Registrations of this subsystem: controller factories, view types, scene-wide views.
void InstallLobby(SceneContext& container, const LobbyOptions& options) {
    // The gate waits on the server: real time, whatever the pace of the game clock.
    container.Bind(std::make_shared<FindRoomGate>([&engine = container.Get<Engine>()] { return engine.RealTime(); }));
    // The options are copied into the factory because it can run after this function has returned,
    // when the caller's object may be gone.
    container.BindFactory<LobbyScreenController>(
        [options](SceneContext& c) { return MakeLobbyScreenController(c, options); });
    container.BindFactory<LobbyItemController>([](SceneContext& c) { return MakeLobbyItemController(c); });
    container.BindFactory<FriendsPanelController>([](SceneContext& c) { return MakeFriendsPanelController(c); });
    RegisterLobbyViews(Templates::Of(container.Get<Engine>()));

    auto* screens = container.Find<ScreenManager>();
    // Either setting selects the friends autoplayer, which then takes the place of the table one;
    // the two are never added together.
    const bool friends = options.friendCreate || !options.friendJoin.empty();
    if (options.autoplay && screens && friends) {
        auto* popups = container.Find<PopupsManager>();
        auto* panels = container.Find<PanelsManager>();
        FriendsAutoplay::Collaborators k;
        // The cast gives null when there is no lobby screen or it is of another type, so the user
        // of this callback has to test the result.
        k.lobby = [screens] { return dynamic_cast<LobbyScreen*>(screens->LobbyScreen()); };
        k.lobbyIsCurrent = [screens] { return screens->CurrentScreenState() == ScreenState::Lobby; };
        k.popupIsUp = [popups] { return popups && popups->CurrentPopup() != nullptr; };
        k.friendsPanel = [panels]() -> FriendsPanel* {
            return panels ? dynamic_cast<FriendsPanel*>(panels->CurrentPanel()) : nullptr;
        };
        // The component sits on a root node of its own, so it does not hang on the lobby screen's
        // node. Only the table type and the code are passed on: with a code set, friendCreate
        // changes nothing here.
        container.Get<Engine>()
            .GetScene()
            .CreateRoot("FriendsAutoplay", SceneLayer::Screens)
            .AddComponent<FriendsAutoplay>(std::move(k), options.friendRoomType, options.friendJoin);
    } else if (options.autoplay && screens) {
        auto* popups = container.Find<PopupsManager>();
        LobbyAutoplay::Collaborators k;
        k.lobby = [screens] { return dynamic_cast<LobbyScreen*>(screens->LobbyScreen()); };
        k.lobbyIsCurrent = [screens] { return screens->CurrentScreenState() == ScreenState::Lobby; };
        // Without a popups manager this reports that no popup is up, so its absence does not hold
        // the autoplayer back.
        k.popupIsUp = [popups] { return popups && popups->CurrentPopup() != nullptr; };
        Engine& engine = container.Get<Engine>();
        engine.GetScene()
            .CreateRoot("LobbyAutoplay", SceneLayer::Screens)
            .AddComponent<LobbyAutoplay>(std::move(k), options.roomType);
    }
}

}  // namespace zob

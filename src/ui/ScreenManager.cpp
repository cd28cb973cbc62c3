/*
 * Moves the game between its loading, lobby, gameplay and store screens. Each transition records
 * and logs the new state, hides and shows screens, drives the surrounding panels and music through
 * optional hooks, and ends by raising onTransition, so listeners run when the shows and hides have
 * been started but may not have finished. The two transitions out of loading look the placed
 * screens up first; the later ones rely on the references kept from then. The rooms handed over by
 * InitializeMainSceneScreens stay in _data, where LoadGameplayScreen reads them to pick the table
 * layout.
 */
#include "ui/ScreenManager.h"

#include "engine/base/Call.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/resources/Resources.h"
#include "engine/templates/Templates.h"
#include "session/UserService.h"

namespace zob {

using namespace engine;

const char* ScreenStateName(ScreenState state) {
    switch (state) {
        case ScreenState::Lobby: return "Lobby";
        case ScreenState::Gameplay: return "Gameplay";
        case ScreenState::Store: return "Store";
        case ScreenState::Loading: return "Loading";
    }
    // Covers a value outside the enum, so SetState always has a real string to append to its log
    // line.
    return "?";
}

ScreenManager::ScreenManager(Engine& engine, UserService& userService, ScreenSurroundings surroundings)
    : _engine(engine), _userService(userService), _surroundings(std::move(surroundings)) {}

void ScreenManager::SetState(ScreenState state) {
    _currentScreenState = state;
    Log::Info(std::string("ScreenManager: ") + ScreenStateName(state));
}

// Looks up only the references that are empty, so a screen already held is kept and repeated calls
// are harmless. A name with no node, or a node without a BaseScreen, leaves its reference empty,
// which is why the transitions test each one before use.
void ScreenManager::FindScreens() {
    Node& layer = _engine.GetScene().Layer(SceneLayer::Screens);
    auto find = [&layer](const char* name) -> BaseScreen* {
        Node* node = layer.FindChild(name);
        return node ? node->GetComponent<BaseScreen>() : nullptr;
    };
    if (!_loadingScreen) _loadingScreen = find(LoadingScreenName);
    if (!_lobbyScreen) _lobbyScreen = find(LobbyScreenName);
    if (!_gameplayScreen) _gameplayScreen = find(GameplayScreenName);
    if (!_storeScreen) _storeScreen = find(StoreScreenName);
}

BaseScreen* ScreenManager::CreateScreen(const std::string& templateName, const std::string& nodeName) {
    Templates& templates = Templates::Of(_engine);
    Node& layer = _engine.GetScene().Layer(SceneLayer::Screens);
    try {
        Node& node = templates.Instantiate(templateName, layer);
        // The node takes the fixed screen name in place of the template's, so FindScreens can find
        // it by that name whichever template it came from.
        node.SetName(nodeName);
        auto* screen = node.GetComponent<BaseScreen>();
        if (!screen) Log::Error("ScreenManager: template " + templateName + " has no screen component");
        return screen;
    } catch (const TemplateError& e) {
        Log::Error(std::string("ScreenManager: ") + e.what());
        return nullptr;
    }
}

void ScreenManager::SetupAvatar() {
    if (_surroundings.setupPlayerAvatarPanel)
        _surroundings.setupPlayerAvatarPanel(_userService.AuthData(), _userService.UserAvatar());
}

void ScreenManager::InitializeMainSceneScreens(const RoomsResponse& rooms) {
    FindScreens();
    // Stored before the lobby check, so the gameplay layout can still use the rooms when the scene
    // has no lobby.
    _data = rooms;
    BaseScreen* lobby = _lobbyScreen.Get();
    if (!lobby) {
        Log::Error("ScreenManager: the scene has no lobby screen");
        return;
    }
    // Off and on again, so the lobby's activation hooks run with the new rooms.
    lobby->GetNode().SetActive(false);
    lobby->GetNode().SetActive(true);
    lobby->InitializeRooms(_data);
    lobby->Hide();
}

void ScreenManager::LoadingToLobbyTransition() {
    FindScreens();
    SetState(ScreenState::Lobby);
    Call(_surroundings.showCoinsPanelInTop);
    SetupAvatar();
    if (auto* loading = _loadingScreen.Get()) loading->Hide();
    // The offers panel waits for the lobby's Show callback, while the coins panel and the avatar
    // are set up at once.
    if (auto* lobby = _lobbyScreen.Get()) lobby->Show({}, [this] { Call(_surroundings.showOffersPanel); });
    Call(_surroundings.playLobbyMusic);
    if (onTransition) onTransition(_currentScreenState);
}

void ScreenManager::LoadingToGameplayTransition() {
    FindScreens();
    SetState(ScreenState::Gameplay);
    if (auto* loading = _loadingScreen.Get()) loading->Hide();
    // The new gameplay screen exists before the lobby hides. If its creation failed,
    // _gameplayScreen is empty and Show is skipped, yet the state, panels and music still change.
    LoadGameplayScreen();
    if (auto* lobby = _lobbyScreen.Get()) lobby->Hide();
    if (auto* game = _gameplayScreen.Get()) game->Show();
    SetupAvatar();
    Call(_surroundings.hideCoinsPanel);
    Call(_surroundings.playGameplayMusic);
    if (onTransition) onTransition(_currentScreenState);
}

void ScreenManager::LobbyToGameTransition() {
    SetState(ScreenState::Gameplay);
    if (auto* lobby = _lobbyScreen.Get()) lobby->Hide();
    LoadGameplayScreen();
    if (auto* game = _gameplayScreen.Get()) game->Show();
    Call(_surroundings.hideCoinsPanel);
    Call(_surroundings.playGameplayMusic);
    if (onTransition) onTransition(_currentScreenState);
}

void ScreenManager::GameToLobbyTransition() {
    SetState(ScreenState::Lobby);
    Call(_surroundings.showCoinsPanelInTop);
    Call(_surroundings.showPlayerAvatarPanel);
    Call(_surroundings.showOffersPanel);
    if (auto* lobby = _lobbyScreen.Get()) lobby->Show();
    if (auto* game = _gameplayScreen.Get()) {
        // The callback holds its own reference to the screen being left. Reading _gameplayScreen
        // there could reach a newer table if another game is entered before the hide ends.
        Ref<BaseScreen> hiding = game;
        game->Hide({}, [hiding] {
            if (auto* screen = hiding.Get()) screen->Deinitialize();
        });
    }
    Call(_surroundings.playLobbyMusic);
    if (onTransition) onTransition(_currentScreenState);
}

void ScreenManager::LobbyToStoreTransition() {
    SetState(ScreenState::Store);
    // The previous store goes before its replacement is made, and the new one is initialized
    // before it is shown.
    if (auto* old = _storeScreen.Get()) _engine.Destroy(old->GetNode());
    _storeScreen = CreateScreen("StoreScreen", StoreScreenName);
    if (auto* store = _storeScreen.Get()) store->Initialize();
    if (auto* lobby = _lobbyScreen.Get()) lobby->Hide();
    Call(_surroundings.hideOffersPanel);
    // Hidden before the store fades in, so a store already fully shown still ends with the bar at the bottom.
    Call(_surroundings.hideCoinsPanel);
    if (auto* store = _storeScreen.Get()) store->Show({}, [this] { Call(_surroundings.showCoinsPanelInBottom); });
    Call(_surroundings.playCoinSound);
    if (onTransition) onTransition(_currentScreenState);
}

void ScreenManager::StoreToLobbyTransition() {
    SetState(ScreenState::Lobby);
    // The bar disappears from the store's bottom position now and returns at the top only when the
    // lobby's Show callback runs.
    Call(_surroundings.hideCoinsPanel);
    if (auto* store = _storeScreen.Get()) store->Hide();
    if (auto* lobby = _lobbyScreen.Get())
        lobby->Show({}, [this] {
            Call(_surroundings.showOffersPanel);
            Call(_surroundings.showCoinsPanelInTop);
        });
    if (onTransition) onTransition(_currentScreenState);
}

void ScreenManager::LoadGameplayScreen() {
    Call(_surroundings.hideOffersPanel);
    // The old table is shut down before _gameplayScreen is pointed at the new one, since the
    // reference to it is lost after that.
    if (auto* old = _gameplayScreen.Get()) old->Deinitialize();
    const std::string& roomType = _userService.LastPlayedRoomType();
    // The table's seats decide the layout, not the room's name.
    const auto room = _data.find(roomType);
    const int seats = _userService.TableSeats();
    // The room's player count wins, then the seats reported by the user service if positive, then
    // 2. An unknown room with 0 seats gives 2 and "GameplayScreen"; a room for 3 or 4 players
    // gives "GameplayScreen4Player".
    const int players = room != _data.end() ? room->second.playersCount : seats > 0 ? seats : 2;
    const char* templateName = players > 2 ? "GameplayScreen4Player" : "GameplayScreen";
    _gameplayScreen = CreateScreen(templateName, GameplayScreenName);
    if (auto* game = _gameplayScreen.Get()) game->Initialize();
}

}  // namespace zob

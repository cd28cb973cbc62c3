#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "net/bodies/AnswerBodies.h"
#include "ui/BaseScreen.h"

namespace zob::engine {
class Engine;
class Sprite;
}  // namespace zob::engine

namespace zob {

class UserService;

enum class ScreenState { Lobby = 0, Gameplay = 1, Store = 2, Loading = 3 };

// What a change of screen arranges around the screens: the permanent panels and the music. The
// composition root fills these from the panels and sound managers; an empty one does nothing, so
// the manager can be driven (and tested) with only the screens.
struct ScreenSurroundings {
    std::function<void()> showCoinsPanelInTop;
    std::function<void()> showCoinsPanelInBottom;
    std::function<void()> hideCoinsPanel;
    std::function<void(const AuthResponseBody&, const std::shared_ptr<engine::Sprite>&)> setupPlayerAvatarPanel;
    std::function<void()> showPlayerAvatarPanel;
    std::function<void()> showOffersPanel;
    std::function<void()> hideOffersPanel;
    std::function<void()> playLobbyMusic;
    std::function<void()> playGameplayMusic;
    std::function<void()> playCoinSound;  // the store's entry
};

// Owns the four full screens and performs every change between them as a named transition.
// The loading and lobby screens are placed in the scene (root nodes "LoadingScreen" and
// "LobbyScreen" of the screens layer); gameplay and store screens are made anew for every entry
// from their templates. Main thread only.
class ScreenManager {
public:
    static constexpr const char* LoadingScreenName = "LoadingScreen";
    static constexpr const char* LobbyScreenName = "LobbyScreen";
    static constexpr const char* GameplayScreenName = "GameplayScreen";
    static constexpr const char* StoreScreenName = "StoreScreen";
    // Used while a screen's template does not exist yet (a screen that says where the player is).

    ScreenManager(engine::Engine& engine, UserService& userService, ScreenSurroundings surroundings = {});

    void SetSurroundings(ScreenSurroundings surroundings) { _surroundings = std::move(surroundings); }
    // For installers that fill their own hooks and leave the others as they are.
    ScreenSurroundings& Surroundings() { return _surroundings; }

    ScreenState CurrentScreenState() const { return _currentScreenState; }

    void InitializeMainSceneScreens(const RoomsResponse& rooms);
    void LoadingToLobbyTransition();
    void LoadingToGameplayTransition();
    void LobbyToGameTransition();
    void GameToLobbyTransition();
    void LobbyToStoreTransition();
    void StoreToLobbyTransition();
    void LoadGameplayScreen();

    BaseScreen* LoadingScreen() const { return _loadingScreen.Get(); }
    BaseScreen* LobbyScreen() const { return _lobbyScreen.Get(); }
    BaseScreen* GameplayScreen() const { return _gameplayScreen.Get(); }
    BaseScreen* StoreScreen() const { return _storeScreen.Get(); }
    const RoomsResponse& Data() const { return _data; }

    // Raised after every transition has started, with the new state (automation, dumps).
    std::function<void(ScreenState)> onTransition;

private:
    void FindScreens();
    // A template that is missing or does not bind is logged as an error; no screen then.
    BaseScreen* CreateScreen(const std::string& templateName, const std::string& nodeName);
    void SetState(ScreenState state);
    void SetupAvatar();

    engine::Engine& _engine;
    UserService& _userService;
    ScreenSurroundings _surroundings;
    ScreenState _currentScreenState = ScreenState::Loading;
    engine::Ref<BaseScreen> _loadingScreen;
    engine::Ref<BaseScreen> _lobbyScreen;
    engine::Ref<BaseScreen> _gameplayScreen;
    engine::Ref<BaseScreen> _storeScreen;
    RoomsResponse _data;
};

const char* ScreenStateName(ScreenState state);

}  // namespace zob

/*
 * Registers the panel views by name and supplies some of them with what they need from the scene
 * context. The coin bar and avatar button get controllers built from small callbacks, so the
 * controllers know neither the user service nor the screen manager. The profile sheet gets the
 * user service itself, and the remaining views are registered without wiring.
 */
#include "panels/PanelsViews.h"

#include "engine/templates/Templates.h"
#include "engine/templates/ViewWiring.h"
#include "panels/AvatarImageView.h"
#include "panels/CountDownCard.h"
#include "panels/LevelFieldView.h"
#include "panels/PlayerAvatarPanel.h"
#include "panels/UserCoinsPanel.h"
#include "panels/UserPanel.h"
#include "panels/WaitingPlayersPanel.h"
#include "panels/WantToReplayPanel.h"
#include "session/UserService.h"
#include "ui/ScreenManager.h"

namespace zob {

using namespace engine;

namespace {

template <class T>
void RegisterOnce(Templates& templates, const char* name) {
    // The check lets registration run again for a name that is already taken.
    if (!templates.IsRegistered(name)) templates.Register<T>(name);
}

}  // namespace

void RegisterPanelsViews(Templates& templates) {
    RegisterWiredView<UserCoinsPanel>(templates, "UserCoinsPanel", [](UserCoinsPanel& bar, SceneContext& c) {
        // Each collaborator is optional: without its service the field stays empty, and the
        // controller is injected all the same.
        UserCoinsPanelController::Collaborators k;
        if (auto* user = c.Find<UserService>()) k.coins = &user->Coins();
        if (auto* screens = c.Find<ScreenManager>()) {
            k.lobbyIsCurrent = [screens] { return screens->CurrentScreenState() == ScreenState::Lobby; };
            k.lobbyToStoreTransition = [screens] { screens->LobbyToStoreTransition(); };
        }
        bar.Inject(std::make_unique<UserCoinsPanelController>(std::move(k)));
    });
    RegisterWiredView<PlayerAvatarPanel>(templates, "PlayerAvatarPanel", [](PlayerAvatarPanel& panel, SceneContext& c) {
        UserService* user = c.Find<UserService>();
        // Without a user service the panel keeps no controller, and its Initialize then binds just
        // the click.
        if (!user) return;
        PlayerAvatarPanelController::Collaborators k;
        // These read the session at each call instead of keeping a copy, so the controller sees
        // the new address and name after a profile change.
        k.avatarUrl = [user] { return user->AuthData().avatarURL; };
        k.name = [user] { return user->AuthData().name; };
        k.userId = [user] { return static_cast<long long>(user->UserId()); };
        k.profileChanged = [user](std::function<void()> fn) { return user->ProfileChanged.Add(std::move(fn)); };
        panel.Inject(std::make_unique<PlayerAvatarPanelController>(std::move(k)));
    });
    RegisterWiredView<UserPanel>(templates, "UserPanel",
                                 [](UserPanel& sheet, SceneContext& c) { sheet.Inject(c.Find<UserService>()); });
    RegisterOnce<WaitingPlayersPanel>(templates, "WaitingPlayersPanel");
    RegisterOnce<WantToReplayPanel>(templates, "WantToReplayPanel");
    RegisterOnce<CountDownCard>(templates, "CountDownCard");
    RegisterOnce<LevelFieldView>(templates, "LevelFieldView");
    RegisterOnce<AvatarImageView>(templates, "AvatarImageView");
}

}  // namespace zob

/*
 * Registers the lobby's views with the templates and, for the wired ones, supplies a callback that
 * injects a controller made by the scene's context. When the scene has no factory for a
 * controller, the callback ends without injecting.
 */
#include "lobby/LobbyViews.h"

#include "engine/templates/Templates.h"
#include "engine/templates/ViewWiring.h"
#include "lobby/FriendsPanel.h"
#include "lobby/FriendsPanelController.h"
#include "lobby/LobbyItem.h"
#include "lobby/LobbyItemController.h"
#include "lobby/LobbyScreen.h"
#include "lobby/LobbyScreenController.h"
#include "session/UserService.h"
#include "ui/CircleScrollView.h"
#include "ui/ScreenManager.h"

namespace zob {

using namespace engine;

void RegisterLobbyViews(Templates& templates) {
    RegisterWiredView<LobbyScreen>(templates, "LobbyScreen", [](LobbyScreen& screen, SceneContext& c) {
        if (!c.HasFactory<LobbyScreenController>()) return;
        // Looked up once at wiring, while the condition reads the current state at each call.
        // Without a screen manager it answers false.
        ScreenManager* screens = c.Find<ScreenManager>();
        screen.Inject(c.Make<LobbyScreenController>(),
                      [screens] { return screens && screens->CurrentScreenState() == ScreenState::Lobby; });
    });
    RegisterWiredView<LobbyItem>(templates, "LobbyItem", [](LobbyItem& item, SceneContext& c) {
        if (!c.HasFactory<LobbyItemController>()) return;
        UserService* user = c.Find<UserService>();
        // The level is read at each call, so a later change is seen; without a user service it is
        // 0.
        item.Inject(c.Make<LobbyItemController>(), [user] { return user ? user->AuthData().playerLevel.level : 0; });
    });
    // A registration already made under this name is kept.
    if (!templates.IsRegistered("CircleScrollView")) templates.Register<CircleScrollView>("CircleScrollView");
    RegisterWiredView<FriendsPanel>(templates, FriendsPanel::TemplateName, [](FriendsPanel& panel, SceneContext& c) {
        if (c.HasFactory<FriendsPanelController>()) panel.Inject(c.Make<FriendsPanelController>());
    });
}

}  // namespace zob

/*
 * Sets up the player panels of a scene: registers their views, creates the two permanent ones in
 * the panel layer, and connects the screen manager's callbacks to a shared ScenePanels. Without a
 * panel manager or a screen manager it stops early, leaving the panels created but not connected.
 */
#include "panels/PanelsInstaller.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneContext.h"
#include "engine/templates/Templates.h"
#include "panels/PanelsViews.h"
#include "panels/ScenePanels.h"
#include "ui/PanelsManager.h"
#include "ui/ScreenManager.h"

namespace zob {

using namespace engine;

// The coin display and the avatar button live in the panel layer for the whole scene; the screen
// manager's changes of screen show and hide them.
void InstallPanels(SceneContext& c) {
    Engine& engine = c.Get<Engine>();
    Templates& templates = Templates::Of(engine);
    // Has to precede the Instantiate calls, which look the views up by name.
    RegisterPanelsViews(templates);
    Node& layer = engine.GetScene().Layer(SceneLayer::Panels);
    for (const char* name : {"UserCoinsPanel", "PlayerAvatarPanel"}) {
        // The try sits inside the loop so that a template error in one panel is logged and the
        // other is still created.
        try {
            (void)templates.Instantiate(name, layer);
        } catch (const TemplateError& e) {
            Log::Error(std::string("Player panels: ") + e.what());
        }
    }
    auto* manager = c.Find<PanelsManager>();
    if (!manager) return;
    Ref<ScenePanels> panels = c.Bind(std::make_shared<ScenePanels>(*manager));
    auto* screens = c.Find<ScreenManager>();
    if (!screens) return;
    ScreenSurroundings& around = screens->Surroundings();
    // The callbacks hold a Ref and test it on each call, so they do nothing once the ScenePanels
    // is gone.
    around.showCoinsPanelInTop = [panels] {
        if (panels) panels->ShowCoinsPanelInTop();
    };
    around.showCoinsPanelInBottom = [panels] {
        if (panels) panels->ShowCoinsPanelInBottom();
    };
    around.hideCoinsPanel = [panels] {
        if (panels) panels->HideCoinsPanel();
    };
    around.setupPlayerAvatarPanel = [panels](const AuthResponseBody& me, const std::shared_ptr<Sprite>& avatar) {
        if (panels) panels->SetupPlayerAvatarPanel(me, avatar);
    };
    around.showPlayerAvatarPanel = [panels] {
        if (panels) panels->ShowPlayerAvatarPanel();
    };
}

}  // namespace zob

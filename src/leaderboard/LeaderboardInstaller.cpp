/*
 * Wires the leaderboard into a scene container. The controller gets a factory, outside code gets
 * an opener callback, and the templates learn the view types. When the panel's template is wired,
 * the last registration asks the container for a fresh controller and injects it, which must
 * happen before the panel's Initialize runs.
 */
#include "leaderboard/LeaderboardInstaller.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneContext.h"
#include "engine/templates/Templates.h"
#include "engine/templates/ViewWiring.h"
#include "engine/ui/ScrollList.h"
#include "leaderboard/LeaderboardItem.h"
#include "leaderboard/LeaderboardPanel.h"
#include "leaderboard/LeaderboardPanelController.h"
#include "net/NetworkService.h"
#include "session/UserService.h"
#include "ui/PanelOpeners.h"
#include "ui/PanelsManager.h"
#include "ui/PopupsManager.h"

namespace zob {

using namespace engine;

// Registrations of this subsystem: controller factories, view types, scene-wide views.
void InstallLeaderboard(SceneContext& container) {
    container.BindFactory<LeaderboardPanelController>([](SceneContext& c) {
        return std::make_unique<LeaderboardPanelController>(c.Get<UserService>(), c.Get<PanelsManager>(),
                                                            c.Get<NetworkService>(), c.Get<PopupsManager>());
    });
    // The offers bar opens the board through this.
    PanelsManager& panels = container.Get<PanelsManager>();
    // The callback holds a reference to the manager, so the manager has to outlive this binding.
    // It answers false when no LeaderboardPanel came up.
    container.Bind(std::make_shared<LeaderboardOpener>(
        LeaderboardOpener{[&panels](const LeaderboardData& data, std::function<void()> onClose) {
            return LeaderboardPanel::Open(panels, data, std::move(onClose)) != nullptr;
        }}));
    Templates& templates = Templates::Of(container.Get<Engine>());
    // A name that is already registered keeps its existing registration.
    if (!templates.IsRegistered("ScrollList")) templates.Register<ScrollList>("ScrollList");
    if (!templates.IsRegistered("LeaderboardItem")) templates.Register<LeaderboardItem>("LeaderboardItem");
    RegisterWiredView<LeaderboardPanel>(templates, LeaderboardPanel::TemplateName,
                                        [](LeaderboardPanel& panel, SceneContext& c) {
                                            // Without a factory the panel stays without a
                                            // controller, and its Initialize then logs an error
                                            // and stops.
                                            if (c.HasFactory<LeaderboardPanelController>())
                                                panel.Inject(c.Make<LeaderboardPanelController>());
                                        });
}

}  // namespace zob

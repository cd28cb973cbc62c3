/*
 * Wires the leaderboard into the container and the template registry. The container gets a factory
 * that builds a controller from its four services, which LeaderboardPanel::Awake later asks for;
 * the registry gets the scroll list, row and panel types under the names that templates use.
 */
#include "app/Container.h"
#include "app/Installers.h"
#include "engine/core/Engine.h"
#include "engine/templates/Templates.h"
#include "engine/ui/ScrollList.h"
#include "leaderboard/LeaderboardItem.h"
#include "leaderboard/LeaderboardPanel.h"
#include "leaderboard/LeaderboardPanelController.h"
#include "net/NetworkService.h"
#include "session/UserService.h"
#include "ui/PanelsManager.h"
#include "ui/PopupsManager.h"

namespace zob {

using namespace engine;

// Registrations of this subsystem: controller factories, view types, scene-wide views.
void InstallLeaderboard(Container& container) {
    container.BindFactory<LeaderboardPanelController>([](Container& c) {
        return std::make_unique<LeaderboardPanelController>(c.Get<UserService>(), c.Get<PanelsManager>(),
                                                            c.Get<NetworkService>(), c.Get<PopupsManager>());
    });
    Templates& templates = Templates::Of(container.Get<Engine>());
    // A name already registered is left alone, so ScrollList may come from elsewhere and running
    // this again registers nothing twice.
    if (!templates.IsRegistered("ScrollList")) templates.Register<ScrollList>("ScrollList");
    if (!templates.IsRegistered("LeaderboardItem")) templates.Register<LeaderboardItem>("LeaderboardItem");
    if (!templates.IsRegistered(LeaderboardPanel::TemplateName))
        templates.Register<LeaderboardPanel>(LeaderboardPanel::TemplateName);
}

}  // namespace zob

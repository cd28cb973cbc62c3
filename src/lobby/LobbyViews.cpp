/*
 * Makes the lobby's three view types known under their class names, testing each name first so
 * that a repeated call leaves an existing registration alone.
 */
#include "lobby/LobbyViews.h"

#include "engine/templates/Templates.h"
#include "lobby/CircleScrollView.h"
#include "lobby/LobbyItem.h"
#include "lobby/LobbyScreen.h"

namespace zob {

void RegisterLobbyViews(engine::Templates& templates) {
    if (!templates.IsRegistered("LobbyScreen")) templates.Register<LobbyScreen>("LobbyScreen");
    if (!templates.IsRegistered("LobbyItem")) templates.Register<LobbyItem>("LobbyItem");
    if (!templates.IsRegistered("CircleScrollView")) templates.Register<CircleScrollView>("CircleScrollView");
}

}  // namespace zob

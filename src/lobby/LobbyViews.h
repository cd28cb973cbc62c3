#pragma once

namespace zob::engine {
class Templates;
}

namespace zob {

// Makes the lobby's view types known to the templates (LobbyScreen, LobbyItem, CircleScrollView).
void RegisterLobbyViews(engine::Templates& templates);

}  // namespace zob

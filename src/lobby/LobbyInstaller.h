#pragma once

#include <string>

namespace zob::engine {
class SceneContext;
}

namespace zob {

struct LobbyOptions {
    std::string storeUrlAndroid;  // the store page a good rating opens
    std::string storeUrlIos;
    bool debugKeys = false;  // W shows a level-up
    bool autoplay = false;
    std::string roomType = "duel";  // the table type the autoplayer asks for
};

// The lobby: the find-room gate, the controllers of the lobby screen and of its table types, their
// views, and the lobby's autoplayer when asked for.
void InstallLobby(engine::SceneContext& context, const LobbyOptions& options);

}  // namespace zob

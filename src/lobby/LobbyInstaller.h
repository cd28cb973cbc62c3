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
    bool friendCreate = false;  // instead, the autoplayer creates a friends room and starts it once full
    std::string friendRoomType;  // its table; empty: the server's default
    std::string friendJoin;  // or joins the friends room of this code
};

// The lobby: the find-room gate, the controllers of the lobby screen and of its table types, their
// views (the friends panel among them), and the lobby's autoplayer when asked for.
void InstallLobby(engine::SceneContext& context, const LobbyOptions& options);

}  // namespace zob

#pragma once

#include <cstdint>

namespace zob::engine {
class SceneContext;
}

namespace zob {

struct TableOptions {
    bool autoplay = false;
    std::int64_t quitAfterGames = 0;  // 0: never
    std::int64_t stayAfterMoves = 0;  // the autoplayer opens the exit popup and answers no (0: never)
    std::int64_t leaveAfterMoves = 0;  // the autoplayer leaves through the exit popup (0: never)
};

// The table: the card catalogue, the game's controller factory, the table's views, the watch that
// tells what became of a game a lost connection cut off, and the table's autoplayer (or its game
// count) when asked for.
void InstallTable(engine::SceneContext& context, const TableOptions& options);

}  // namespace zob

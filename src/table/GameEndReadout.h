#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "net/bodies/GameEventBodies.h"

namespace zob::engine {
class Node;
}

namespace zob {

// What the table showed of a game's end, for scripted runs to hold against the game end the server
// sent: how long each seat's place badge was drawn with the picture of its place, and the gold and
// experience the result panel wrote. Fed every frame from the end to the replay offer; main thread only.
class GameEndReadout {
public:
    // Starts watching for the end `body` announced.
    void Begin(const GameEndBody& body);
    bool Watching() const { return _end.has_value(); }
    // Reads the table screen once (`dt`: the frame's time).
    void Step(double dt, const engine::Node* screen);
    // Two log lines, what the server sent and what was shown to `localUser`; watching stops.
    std::vector<std::string> Finish(long long game, int localUser);

private:
    std::optional<GameEndBody> _end;
    std::map<int, double> _badgeSeconds;  // per user: time its badge showed its game place
    std::string _gold;  // the result's texts as first written
    std::string _xp;
};

}  // namespace zob

#pragma once

namespace zob::engine {
class SceneContext;
}

namespace zob {

// The leaderboard panel's controller factory and its views.
void InstallLeaderboard(engine::SceneContext& context);

}  // namespace zob

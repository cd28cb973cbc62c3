#pragma once

namespace zob::engine {
class SceneContext;
}

namespace zob {

// The sound manager, from the sound catalogue and the player's volume preferences.
void InstallSound(engine::SceneContext& context);

}  // namespace zob

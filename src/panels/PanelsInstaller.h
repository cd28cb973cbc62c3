#pragma once

namespace zob::engine {
class SceneContext;
}

namespace zob {

// The scene's player panels: the coin display and the avatar button in the panel layer, shown and
// hidden by the screen changes, and the profile sheets' views.
void InstallPanels(engine::SceneContext& context);

}  // namespace zob

#pragma once

namespace zob::engine {
class SceneContext;
}

namespace zob {

// The store: its catalogues; the controllers of the store screen, its pages, the lucky cards and the
// offers bar, and their views; the sandbox purchases' prompt and the store's notices as popups; the
// offers bar over the lobby.
void InstallStore(engine::SceneContext& context);

}  // namespace zob

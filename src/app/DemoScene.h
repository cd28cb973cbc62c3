#pragma once

#include <filesystem>
#include <memory>

namespace zob::engine {
class Engine;
}

namespace zob {

// A small scene that exercises the engine layer until the game's screens exist:
// sprites, Latin and Chinese texts, an eased tween, a button that reacts to the mouse,
// a count-down and an amount in the game's number pattern.
struct DemoScene {
    static std::shared_ptr<void> StartUp(engine::Engine& engine, const std::filesystem::path& assets);
};

}  // namespace zob

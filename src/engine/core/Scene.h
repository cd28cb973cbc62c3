#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/base/Math.h"

namespace zob::engine {

class Engine;
class Node;

// Draw layers, bottom to top: screens, then panels, then popups.
enum class SceneLayer { Screens = 0, Panels = 1, Popups = 2 };

// The scene: a hidden root spanning the canvas, with one full-size node per layer. Canvases go under a
// layer; a node stretched over its layer covers the canvas, and world space is canvas pixels with the
// origin at the bottom-left corner, y up.
class Scene {
public:
    explicit Scene(Engine& engine);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Node& Root() const { return *_root; }
    Node& Layer(SceneLayer layer) const { return *_layers[static_cast<int>(layer)]; }
    // A new node stretched over the layer (a canvas, a screen).
    Node& CreateRoot(std::string name, SceneLayer layer = SceneLayer::Screens);

    Vec2 CanvasSize() const { return _canvasSize; }
    void SetCanvasSize(Vec2 size);

    // Destroys every node under the layers at once (scene reload, shutdown). Not from inside a
    // component callback of one of those nodes: use Engine::Destroy there.
    void Clear();

    // Name of the loaded scene, for reload by name.
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

private:
    Engine& _engine;
    std::unique_ptr<Node> _root;
    std::array<Node*, 3> _layers{};
    Vec2 _canvasSize{1080, 1920};
    std::string _name = "Main";
};

}  // namespace zob::engine

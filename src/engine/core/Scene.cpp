/*
 * Builds the fixed skeleton of the node tree and creates or destroys what hangs below it. The root
 * is sized to the canvas and its three layers stretch over it, so a canvas resize touches the root
 * alone.
 */
#include "engine/core/Scene.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"

namespace zob::engine {

Scene::Scene(Engine& engine) : _engine(engine), _root(std::make_unique<Node>(engine, "Scene", nullptr)) {
    RectTransform& root = _root->Transform();
    // Coinciding anchors make the size equal sizeDelta; the zero pivot puts the origin at the
    // bottom-left corner.
    root.SetAnchors({0, 0}, {0, 0});
    root.SetPivot({0, 0});
    root.SetSizeDelta(_canvasSize);
    static constexpr const char* kNames[] = {"Screens", "Panels", "Popups"};
    for (int i = 0; i < 3; ++i) {
        Node& layer = _root->AddChild(kNames[i]);
        layer.Transform().StretchToParent();
        _layers[i] = &layer;
    }
}

Scene::~Scene() = default;  // the engine clears the scene (with lifecycle) before dropping it

Node& Scene::CreateRoot(std::string name, SceneLayer layer) {
    Node& node = Layer(layer).AddChild(std::move(name));
    node.Transform().StretchToParent();
    return node;
}

void Scene::SetCanvasSize(Vec2 size) {
    _canvasSize = size;
    _root->Transform().SetSizeDelta(size);
}

void Scene::Clear() {
    // Top layer first, last child first: the reverse of creation.
    for (int i = 2; i >= 0; --i) {
        // The count is read again each turn, so the loop ends only if DestroyImmediate detaches
        // the child.
        Node& layer = *_layers[i];
        while (layer.ChildCount() > 0) _engine.DestroyImmediate(layer.Child(layer.ChildCount() - 1));
    }
}

}  // namespace zob::engine

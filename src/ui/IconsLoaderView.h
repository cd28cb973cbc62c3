#pragma once

#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "engine/base/Object.h"
#include "engine/core/Component.h"
#include "engine/templates/TemplateBinder.h"

namespace zob::engine {
class Node;
class Sprite;
}  // namespace zob::engine

namespace zob {

// A waiting animation: icons fall one after the other into a clipping area and leave
// through its bottom, a new one every 0.3 s, until the view is deactivated or destroyed.
class IconsLoaderView : public engine::Component, public engine::ITemplateBound {
public:
    // Makes one icon (a node with an Image) under the given parent.
    using Prefab = std::function<engine::Node&(engine::Node& parent)>;

    std::vector<std::shared_ptr<engine::Sprite>> _icons;
    Prefab _iconPrefab;
    engine::Ref<engine::Node> _mask;

    void Initialaize() {}
    // Authored as: "_icons": [sprites], "_iconPrefab": template or node, "_mask": node.
    void BindTemplate(engine::TemplateBinder& binder) override;
    void StartAnim(float delay);

    static constexpr float TopY = 300;
    static constexpr float BottomY = -300;
    static constexpr double FallSeconds = 0.3;
    static constexpr double PauseSeconds = 0.2;
    static constexpr double ShrinkSeconds = 0.2;

private:
    engine::Routine Loader(float delay);
    engine::Ref<engine::Node> _previous;
    std::mt19937 _rng{std::random_device{}()};
};

}  // namespace zob

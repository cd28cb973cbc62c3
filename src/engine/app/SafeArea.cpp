/*
 * Keeps one SafeArea per engine as a service and works out the uncovered rectangle from the
 * scene's current canvas size on each call.
 */
#include "engine/app/SafeArea.h"

#include <algorithm>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace zob::engine {

SafeArea& SafeArea::Of(Engine& engine) {
    if (auto* s = engine.GetService<SafeArea>()) return *s;
    engine.SetService<SafeArea>(std::make_shared<SafeArea>(engine));
    return *engine.GetService<SafeArea>();
}

Rect SafeArea::Area() const {
    const Vec2 canvas = _engine.GetScene().CanvasSize();
    // Insets wider than the canvas give zero, not a negative width: 100 - 60 - 50 becomes 0.
    const float w = std::max(0.0f, canvas.x - _insets.left - _insets.right);
    const float h = std::max(0.0f, canvas.y - _insets.bottom - _insets.top);
    return {_insets.left, _insets.bottom, w, h};
}

}  // namespace zob::engine

#include "engine/ui/Graphic.h"

#include "engine/core/RectTransform.h"

namespace zob::engine {

bool Graphic::IsRaycastHit(Vec2 world) const {
    const auto& t = Transform();
    // A zero scale collapses the rectangle: nothing can be inside it.
    if (t.LocalToWorldMatrix().Determinant() == 0) return false;
    return t.Rect().Contains(t.WorldToLocal(world));
}

}  // namespace zob::engine

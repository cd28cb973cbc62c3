#pragma once

#include <algorithm>

#include "engine/core/Component.h"

namespace zob::engine {

// Alpha, interactivity and pointer blocking for a whole subtree. Alphas multiply down the tree;
// a group that is not interactable makes every button under it non-interactable; a group that
// does not block raycasts lets the pointer pass through everything under it.
class CanvasGroup : public Component {
public:
    float Alpha() const { return _alpha; }
    void SetAlpha(float a) { _alpha = std::clamp(a, 0.f, 1.f); }
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool v) { _interactable = v; }
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool v) { _blocksRaycasts = v; }

private:
    float _alpha = 1;
    bool _interactable = true;
    bool _blocksRaycasts = true;
};

}  // namespace zob::engine

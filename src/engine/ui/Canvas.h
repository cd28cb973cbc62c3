#pragma once

#include "engine/core/Component.h"

namespace zob::engine {

// A drawing surface. Canvases at the top of a layer (or with overrideSorting) are drawn and hit
// in their layer by sortingOrder, then in tree order; a disabled canvas draws nothing and gets no
// pointer events. Layers come from the scene: screens below panels below popups.
class Canvas : public Component {
public:
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    // A canvas nested in another one sorts on its own only with this set.
    bool OverrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool v) { _overrideSorting = v; }

private:
    int _sortingOrder = 0;
    bool _overrideSorting = false;
};

}  // namespace zob::engine

#pragma once

#include "ui/IViewDataContainer.h"

namespace zob::engine {
class RectTransform;
}

namespace zob {

// An item view the circular carousel can show: a component on the root of the item template.
class ICircleScrollItem {
public:
    virtual ~ICircleScrollItem() = default;

    // The item's frame, turned about the circle's centre.
    virtual engine::RectTransform& RectTransform() = 0;
    // Filled with its first entry when made, and again with another when it wraps round.
    virtual void Initialize(const IViewDataContainer& data) = 0;
    virtual void ReInitialize(const IViewDataContainer& data) = 0;
    // The part kept upright while the frame turns (nullptr: nothing to straighten).
    virtual engine::RectTransform* Content() = 0;
    // Now the centred item, or a side one. Called on every step of a turn, so both must be cheap
    // and safe to repeat.
    virtual void Enable() = 0;
    virtual void Disable() = 0;
};

}  // namespace zob

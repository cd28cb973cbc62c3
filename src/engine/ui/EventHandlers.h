#pragma once

#include "engine/ui/PointerEventData.h"

namespace zob::engine {

// Components implement these to receive pointer events. The event goes to the first node, from the
// hit graphic upwards, that has a component implementing the interface; every such component on that
// node is called.
struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
// e.pressPosition is where the pointer went down, e.position where it is now.
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
// e.pressPosition is where the pointer went down, e.position where it was released.
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
// A drag handler that also implements this sets how far (canvas pixels) the pointer must move before
// its drag starts, in place of the event system's threshold; 0 starts it on any movement.
struct IDragThresholdHandler {
    virtual ~IDragThresholdHandler() = default;
    virtual float DragThreshold() const = 0;
};
// A turn of the mouse wheel with the pointer over the node (what is drawn on top there takes it):
// e.scrollDelta holds the notches, y positive away from the user.
struct IScrollHandler {
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};

}  // namespace zob::engine

#pragma once

#include "engine/base/Math.h"
#include "engine/base/Object.h"

namespace zob::engine {

class Node;

// One pointer's state as handlers see it. Positions are canvas pixels (origin bottom-left, y up).
struct PointerEventData {
    int pointerId = 0;
    Vec2 position;  // now
    Vec2 delta;  // since the previous event of this pointer
    Vec2 pressPosition;  // where it went down
    Vec2 scrollDelta;  // wheel notches of this event (scroll events only)
    Ref<Node> pointerEnter;  // the node under the pointer (the hit graphic)
    Ref<Node> pointerPress;  // the node that took the press
    Ref<Node> pointerDrag;  // the node that takes the drag
    Ref<Node> rawPointerPress;  // the hit graphic at the press
    bool dragging = false;
    bool eligibleForClick = false;
    double clickTime = 0;
    int clickCount = 0;
    // A handler may mark the event used; the system does not look at it.
    bool used = false;
};

}  // namespace zob::engine

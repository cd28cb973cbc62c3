#pragma once

#include <map>
#include <optional>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Object.h"
#include "engine/input/InputEvent.h"
#include "engine/ui/PointerEventData.h"

namespace zob::engine {

class Engine;
class Graphic;
class Node;

// Routes pointer input to the topmost graphic under the pointer and from there to the nearest
// handler up the tree. Canvases are tried from the top (popups, panels, screens; higher
// sortingOrder first; later siblings first). A graphic can be hit when its node is active, it is a
// raycast target, the point lies in its (rotated, scaled) rectangle and inside every RectMask
// above it, and no CanvasGroup above it stops raycasts, no Raycaster above it is disabled and no
// canvas above it is disabled.
// Press, release and click follow the usual rules: the click goes to the node that took the press
// if the release is over it; a drag starts once the pointer has moved dragThreshold canvas pixels,
// and a drag taken by another node than the pressed one cancels that press. A drag handler may set
// its own threshold (IDragThresholdHandler).
class EventSystem {
public:
    explicit EventSystem(Engine& engine) : _engine(engine) {}
    // The engine's event system, made on first use.
    static EventSystem& Of(Engine& engine);

    // Switched off, pointer input is dropped and any press in progress ends without a click.
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);

    float DragThreshold() const { return _dragThreshold; }
    void SetDragThreshold(float pixels) { _dragThreshold = pixels; }

    struct Hit {
        Graphic* graphic;
        Node* node;
    };
    // Every graphic under the point, topmost first.
    std::vector<Hit> RaycastAll(Vec2 canvasPoint);
    // The topmost graphic's node, or nullptr.
    Node* Raycast(Vec2 canvasPoint);
    // A point where a tap would reach `node` (its topmost graphic there is the node or one of its
    // children): the first of a grid over its rectangle, or none when every part is covered or
    // cannot be hit. Automation taps here, as a player taps what is visible.
    std::optional<Vec2> ReachablePoint(const Node& node);

    // Handles this frame's input (backends call it once per frame with Input's FrameEvents).
    void Process(const std::vector<InputEvent>& events);
    void ProcessEvent(const InputEvent& e);
    void ProcessScroll(const InputEvent& e);

    // The node a handler of type I would be found on, walking up from `from`.
    template <class I>
    static Node* FindHandler(Node* from);

    const PointerEventData* Pointer(int id) const;
    bool IsPointerOverGameObject(int pointerId = 0) const;

private:
    struct PointerState {
        PointerEventData data;
        bool pressed = false;
        std::vector<Ref<Node>> hovered;  // from the hit node up to the root
    };
    void UpdateHover(PointerState& p, Node* hit);
    // The drag node's own threshold (IDragThresholdHandler) where it has one, else the system's.
    bool MovedPastThreshold(const Node& dragNode, float distance) const;
    void Cancel(PointerState& p);

    Engine& _engine;
    bool _enabled = true;
    float _dragThreshold = 20;
    std::map<int, PointerState> _pointers;
};

}  // namespace zob::engine

/*
 * Turns input events into calls on the pointer handler interfaces of scene nodes. A position is
 * raycast to the topmost graphic, FindHandler climbs from there to the nearest node with a live
 * handler, and Execute calls the handlers on that node. Press, drag and hover state is kept per
 * pointer id between events, so events must be processed in the order they happened. Handlers may
 * destroy nodes, which is why that state holds Refs that are read again before use.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasOrder.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/RectMask.h"

namespace zob::engine {

namespace {
bool HasLiveHandler(const Node& node, auto isHandler) {
    for (const auto& c : node.Components())
        if (c->IsActiveAndEnabled() && isHandler(c.get())) return true;
    return false;
}

// Calls fn on every live component of the node implementing I. A handler may destroy anything,
// so the list is taken first and each component is checked before its call.
template <class I, class Fn>
void Execute(Node* node, Fn fn) {
    if (!node) return;
    std::vector<std::pair<Ref<Component>, I*>> targets;
    for (const auto& c : node->Components())
        if (auto* h = dynamic_cast<I*>(c.get()); h && c->IsActiveAndEnabled())
            targets.emplace_back(Ref<Component>(c.get()), h);
    for (auto& [ref, handler] : targets) {
        if (!ref || !ref->IsActiveAndEnabled()) continue;
        I* target = handler;  // structured bindings cannot be captured by every compiler we build with
        Guarded("pointer handler on '" + node->Name() + "'", [&] { fn(*target); });
    }
}

// Whether the subtree of this node can take the pointer at this point.
bool SubtreeAccepts(const Node& node, Vec2 p) {
    for (const auto& c : node.Components()) {
        if (auto* rc = dynamic_cast<Raycaster*>(c.get()); rc && !rc->Enabled()) return false;
        if (auto* cv = dynamic_cast<Canvas*>(c.get()); cv && !cv->Enabled()) return false;
        if (auto* g = dynamic_cast<CanvasGroup*>(c.get()); g && g->Enabled() && !g->BlocksRaycasts()) return false;
        if (auto* m = dynamic_cast<RectMask*>(c.get()); m && m->Enabled()) {
            const auto& t = node.Transform();
            // The point is in world space and the rect in local space. A zero determinant, as with
            // a scale of 0, means the matrix has no inverse, so it is tested before WorldToLocal
            // and such a mask lets nothing through.
            if (t.LocalToWorldMatrix().Determinant() == 0 || !t.Rect().Contains(t.WorldToLocal(p))) return false;
        }
    }
    return true;
}

// Gathers hits topmost first, in the reverse of drawing order. For a node with children A and B
// that is B's subtree, then A's, then the node's own graphics from last to first.
void CollectHits(Node& node, const CanvasRoot& root, Vec2 p, std::vector<EventSystem::Hit>& out) {
    if (!node.ActiveInHierarchy() || !SubtreeAccepts(node, p)) return;
    const auto& children = node.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Node& child = **it;
        // A separate canvas has its own entry in the root list; descending here would report its
        // graphics at the wrong depth.
        if (IsSeparateCanvas(child, root)) continue;
        CollectHits(child, root, p, out);
    }
    const auto& comps = node.Components();
    for (auto it = comps.rbegin(); it != comps.rend(); ++it)
        if (auto* g = dynamic_cast<Graphic*>(it->get());
            g && g->IsActiveAndEnabled() && g->RaycastTarget() && g->IsRaycastHit(p))
            out.push_back({g, &node});
}
}  // namespace

// The first component on the node that implements IDragThresholdHandler decides, and later ones
// are not asked. With a threshold of 0, a distance of 0 gives false and 0.5 gives true.
bool EventSystem::MovedPastThreshold(const Node& dragNode, float distance) const {
    float threshold = _dragThreshold;
    for (const auto& c : dragNode.Components())
        if (auto* h = dynamic_cast<const IDragThresholdHandler*>(c.get())) {
            threshold = h->DragThreshold();
            break;
        }
    // A pointer that went down and came back has not moved, whatever the threshold.
    return distance > 0 && distance >= threshold;
}

EventSystem& EventSystem::Of(Engine& engine) {
    if (auto* e = engine.GetService<EventSystem>()) return *e;
    engine.SetService<EventSystem>(std::make_shared<EventSystem>(engine));
    return *engine.GetService<EventSystem>();
}

// A node whose matching components are all inactive or disabled is passed over, and the climb goes
// on to its parent.
template <class I>
Node* EventSystem::FindHandler(Node* from) {
    for (Node* n = from; n; n = n->Parent())
        if (HasLiveHandler(*n, [](Component* c) { return dynamic_cast<I*>(c) != nullptr; })) return n;
    return nullptr;
}

// The template body lives in this source file, so an interface that other files search for needs
// an explicit instantiation here, or linking fails.
template Node* EventSystem::FindHandler<IPointerEnterHandler>(Node*);
template Node* EventSystem::FindHandler<IPointerExitHandler>(Node*);
template Node* EventSystem::FindHandler<IPointerDownHandler>(Node*);
template Node* EventSystem::FindHandler<IPointerUpHandler>(Node*);
template Node* EventSystem::FindHandler<IPointerClickHandler>(Node*);
template Node* EventSystem::FindHandler<IBeginDragHandler>(Node*);
template Node* EventSystem::FindHandler<IDragHandler>(Node*);
template Node* EventSystem::FindHandler<IEndDragHandler>(Node*);
template Node* EventSystem::FindHandler<IScrollHandler>(Node*);

// Roots arrive in drawing order and are walked backwards, so the hits of the topmost canvas come
// first and Raycast can simply take the front one.
std::vector<EventSystem::Hit> EventSystem::RaycastAll(Vec2 p) {
    std::vector<Hit> hits;
    auto roots = CollectCanvasRoots(_engine.GetScene());
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        // Masks, groups and raycasters above a canvas root still apply to it.
        bool accepted = true;
        // CollectHits tests only from the root downwards, so the ancestors have to be checked
        // separately.
        for (Node* a = it->node->Parent(); a && accepted; a = a->Parent()) accepted = SubtreeAccepts(*a, p);
        if (accepted) CollectHits(*it->node, *it, p, hits);
    }
    return hits;
}

Node* EventSystem::Raycast(Vec2 p) {
    auto hits = RaycastAll(p);
    return hits.empty() ? nullptr : hits.front().node;
}

// Looks for a point, returned in world space, where a raycast lands on the node or a descendant.
// The result is empty when something else, or nothing, is hit at every sample, so a gap smaller
// than the grid spacing can be missed.
std::optional<Vec2> EventSystem::ReachablePoint(const Node& node) {
    const auto& t = node.Transform();
    const Rect r = t.Rect();
    constexpr int Steps = 5;
    // Centre first, then the grid: an uncovered button is tapped where a player aims.
    std::vector<Vec2> points{r.Center()};
    for (int y = 0; y < Steps; ++y)
        for (int x = 0; x < Steps; ++x)
            points.push_back({r.x + r.width * (x + 0.5f) / Steps, r.y + r.height * (y + 0.5f) / Steps});
    for (Vec2 local : points) {
        const Vec2 at = t.LocalToWorld(local);
        Node* hit = Raycast(at);
        if (hit && (hit == &node || hit->IsDescendantOf(node))) return at;
    }
    return std::nullopt;
}

const PointerEventData* EventSystem::Pointer(int id) const {
    auto it = _pointers.find(id);
    return it == _pointers.end() ? nullptr : &it->second.data;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = _pointers.find(pointerId);
    return it != _pointers.end() && it->second.data.pointerEnter.Get() != nullptr;
}

// Once disabled, ProcessEvent drops everything, releases included, so held presses and drags are
// ended here.
void EventSystem::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (!enabled)
        for (auto& [id, p] : _pointers) Cancel(p);
}

// Ends a press without a click: handlers get their up and, if dragging, their end of drag while
// the data still names the targets. Only then is the state cleared, and the null hover sends the
// exits.
void EventSystem::Cancel(PointerState& p) {
    if (p.pressed) {
        Execute<IPointerUpHandler>(p.data.pointerPress.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
        if (p.data.dragging)
            Execute<IEndDragHandler>(p.data.pointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(p.data); });
    }
    p.pressed = false;
    p.data.dragging = false;
    p.data.eligibleForClick = false;
    p.data.pointerPress.Reset();
    p.data.pointerDrag.Reset();
    p.data.rawPointerPress.Reset();
    UpdateHover(p, nullptr);
}

// Hover covers the hit node and its ancestors, and only the difference from the previous chain is
// reported. Moving from A/B/C to A/B/D exits C and enters D, while A and B hear nothing. Exits run
// innermost first, enters outermost first.
void EventSystem::UpdateHover(PointerState& p, Node* hit) {
    std::vector<Ref<Node>> chain;
    for (Node* n = hit; n; n = n->Parent()) chain.emplace_back(n);
    auto contains = [](const std::vector<Ref<Node>>& v, const Ref<Node>& n) {
        return std::any_of(v.begin(), v.end(), [&](const Ref<Node>& x) { return x == n; });
    };
    const auto old = p.hovered;
    // The new chain is stored before any handler runs, so a handler that asks what is hovered sees
    // the new state.
    p.hovered = chain;
    p.data.pointerEnter = hit;
    for (const auto& n : old)
        if (n && !contains(chain, n))
            Execute<IPointerExitHandler>(n.Get(), [&](IPointerExitHandler& h) { h.OnPointerExit(p.data); });
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (*it && !contains(old, *it))
            Execute<IPointerEnterHandler>(it->Get(), [&](IPointerEnterHandler& h) { h.OnPointerEnter(p.data); });
}

void EventSystem::Process(const std::vector<InputEvent>& events) {
    for (const auto& e : events) ProcessEvent(e);
}

void EventSystem::ProcessScroll(const InputEvent& e) {
    // The wheel turns where the pointer last was; the event carries only the notches.
    PointerState& p = _pointers[e.pointerId];
    p.data.pointerId = e.pointerId;
    // For a wheel event the position field holds the notches, so it must not overwrite the
    // pointer's position. The delta is cleared after the call so that later events do not carry
    // it.
    p.data.scrollDelta = e.position;
    p.data.used = false;
    Node* target = FindHandler<IScrollHandler>(Raycast(p.data.position));
    Execute<IScrollHandler>(target, [&](IScrollHandler& h) { h.OnScroll(p.data); });
    p.data.scrollDelta = {};
}

void EventSystem::ProcessEvent(const InputEvent& e) {
    if (!_enabled) return;
    // Key events leave before the lookup below, which would create a pointer entry for them.
    if (e.type == InputEvent::Type::KeyDown || e.type == InputEvent::Type::KeyUp) return;
    if (e.type == InputEvent::Type::Scroll) return ProcessScroll(e);
    PointerState& p = _pointers[e.pointerId];
    PointerEventData& d = p.data;
    d.pointerId = e.pointerId;
    // Must be computed before the position is overwritten on the next line.
    d.delta = e.position - d.position;
    d.position = e.position;
    d.used = false;

    switch (e.type) {
        case InputEvent::Type::PointerMove: {
            UpdateHover(p, Raycast(e.position));
            if (!p.pressed) break;
            Node* dragNode = d.pointerDrag.Get();
            // Distance is measured from the press position, not the previous event, so slow
            // movement adds up: with a threshold of 10, straight moves of 4 start the drag on the
            // third, at 12.
            if (dragNode && !d.dragging && MovedPastThreshold(*dragNode, Vec2::Distance(d.position, d.pressPosition))) {
                Execute<IBeginDragHandler>(dragNode, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
                d.dragging = true;
                // When the drag belongs to another node, such as a list around a pressed button,
                // the pressed node gets its up now and loses the click. When one node takes both,
                // the press goes on and can still end in a click.
                if (d.pointerPress.Get() != d.pointerDrag.Get()) {
                    Execute<IPointerUpHandler>(d.pointerPress.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
                    d.eligibleForClick = false;
                    d.pointerPress.Reset();
                }
            }
            // The move that begins a drag also delivers its first OnDrag. The target is read from
            // the Ref again because the begin handler may have destroyed it.
            if (d.dragging) Execute<IDragHandler>(d.pointerDrag.Get(), [&](IDragHandler& h) { h.OnDrag(d); });
            break;
        }
        case InputEvent::Type::PointerDown: {
            if (p.pressed) Cancel(p);  // a lost release: start clean
            Node* hit = Raycast(e.position);
            UpdateHover(p, hit);
            d.pressPosition = e.position;
            // A new touch may land far from the last known position, and that jump is not a
            // movement.
            d.delta = {};
            d.rawPointerPress = hit;
            d.eligibleForClick = true;
            d.dragging = false;
            Node* press = FindHandler<IPointerDownHandler>(hit);
            Node* click = FindHandler<IPointerClickHandler>(hit);
            // The press belongs to the nearer of the two: a down handler above a button must not steal it.
            if (!press || (click && click->IsDescendantOf(*press))) press = click;
            d.pointerPress = press;
            Node* drag = FindHandler<IDragHandler>(hit);
            // The drag goes to the nearest node with any of the three drag interfaces, so a
            // component that handles only begin or end is not bypassed in favour of an ancestor
            // with OnDrag.
            for (Node* alt : {FindHandler<IBeginDragHandler>(hit), FindHandler<IEndDragHandler>(hit)})
                if (alt && (!drag || alt->IsDescendantOf(*drag))) drag = alt;
            d.pointerDrag = drag;
            // Set before the handler runs, so that if OnPointerDown disables the event system,
            // Cancel sees a press to end.
            p.pressed = true;
            Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
            break;
        }
        case InputEvent::Type::PointerUp: {
            // The press was already cancelled, for example by disabling the system while the
            // pointer was held, so there is nothing to release or click.
            if (!p.pressed) {
                UpdateHover(p, Raycast(e.position));
                break;
            }
            Node* hit = Raycast(e.position);
            Node* press = d.pointerPress.Get();
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
            // A click needs the release to resolve to the same node as the press. Sliding off a
            // button and back still clicks, unless a drag on another node has taken the press in
            // between; releasing elsewhere does not.
            if (press && d.eligibleForClick && FindHandler<IPointerClickHandler>(hit) == press)
                Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
            if (d.dragging) Execute<IEndDragHandler>(d.pointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
            // Cleared only after up, click and end of drag have run in that order, so those
            // handlers can still read the press and drag data.
            p.pressed = false;
            d.dragging = false;
            d.eligibleForClick = false;
            d.pointerPress.Reset();
            d.pointerDrag.Reset();
            d.rawPointerPress.Reset();
            // A lifted finger no longer hovers anything; the mouse (pointer 0) stays where it is.
            UpdateHover(p, e.pointerId == 0 ? hit : nullptr);
            break;
        }
        default: break;
    }
}

}  // namespace zob::engine

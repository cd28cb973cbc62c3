/*
 * Shows a wrapping list on three reused items that turn about a common centre. A drag picks the
 * new active slot and starts a routine, which turns the arc in small movements; each movement
 * recycles the item that went out of sight and refreshes which one is enabled. An item's own local
 * rotation is the record of its place on the arc, so it must not be changed for looks.
 */
#include "ui/CircleScrollView.h"

#include <cmath>
#include <string>

#include "engine/anim/Tweens.h"
#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/templates/Templates.h"

namespace zob {

using namespace engine;

namespace {
// One movement of the step animation, in degrees.
constexpr float kStepDegrees = 2;

// Into (-180, 180].
float SignedAngle(float degrees) {
    // fmod keeps the sign and stays within 360 degrees, so one correction is enough: 300 becomes
    // -60, and -180 becomes 180.
    float h = std::fmod(degrees, 360.0f);
    if (h > 180) h -= 360;
    if (h <= -180) h += 360;
    return h;
}
}  // namespace

void CircleScrollView::BindTemplate(TemplateBinder& binder) {
    binder.Fields(ZOB_VIEW_FIELD(_container), ZOB_VIEW_FIELD(_center), ZOB_VIEW_VALUE(_angle),
                  ZOB_VIEW_VALUE(_recycleAngle), ZOB_VIEW_VALUE(_radius), ZOB_VIEW_VALUE(_rotateItems),
                  ZOB_VIEW_VALUE(_swipeStep));
}

void CircleScrollView::Initialize(std::vector<ViewData> data, const TemplateRef& itemTemplate) {
    Rebuild(std::move(data), [&itemTemplate](Node& parent) -> Node& { return itemTemplate.Instantiate(parent); });
}

void CircleScrollView::Initialize(std::vector<ViewData> data, std::string_view itemTemplateName) {
    Templates& templates = Templates::Of(GetEngine());
    Rebuild(std::move(data), [&](Node& parent) -> Node& { return templates.Instantiate(itemTemplateName, parent); });
}

void CircleScrollView::Rebuild(std::vector<ViewData> data, const MakeItem& make) {
    // A turn still running would move the fresh items.
    if (_animation) StopRoutine(_animation);
    _animation = {};
    for (auto& slot : _collection)
        if (Node* n = slot.node.Get()) GetEngine().Destroy(*n);
    _collection.clear();

    // Null entries are dropped here and in UpdateData, as the items are given dereferenced entries
    // without a further check.
    std::erase_if(data, [](const ViewData& d) { return d == nullptr; });
    _data = std::move(data);
    _activeIndex = 1;
    _position = 0;
    _canSwipe = _data.size() > 1;
    if (_data.empty() || !_container) return;

    if (_data.size() == 1) {
        if (ICircleScrollItem* item = Add(make, *_data[0], 0)) item->Enable();
        return;
    }
    // Slots 0, 1 and 2 take the entries before, at and after the centre. With five entries and an
    // angle of 60 these are entry 4 at +60, entry 0 at 0 and entry 1 at -60. With two entries,
    // both neighbours show entry 1.
    for (int k = 0; k < 3; ++k) Add(make, *_data[Wrap(k - _activeIndex)], -_angle * float(k - _activeIndex));
    EnableActive();
}

ICircleScrollItem* CircleScrollView::Add(const MakeItem& make, const IViewDataContainer& entry, float turn) {
    Node& node = make(*_container);
    auto* item = node.GetComponent<ICircleScrollItem>();
    if (!item) {
        Log::Error("CircleScrollView: the item template's root has no carousel item view");
        GetEngine().Destroy(node);
        return nullptr;
    }
    // The item starts at the top of the circle, and the turn then carries it to its place, so the
    // position has to be set first.
    item->RectTransform().SetAnchoredPosition({0, _radius});
    if (turn != 0) item->RectTransform().RotateAround(CenterPoint(), turn);
    item->Initialize(entry);
    Straighten(*item);
    // The node reference lets Live() notice a destroyed item; the raw item pointer alone could not
    // tell.
    _collection.push_back({Ref<Node>(node), item});
    return item;
}

void CircleScrollView::UpdateData(std::vector<ViewData> data) {
    std::erase_if(data, [](const ViewData& d) { return d == nullptr; });
    _data = std::move(data);
    if (_data.empty()) {
        _position = 0;
        return;
    }
    // The centred entry may lie beyond a shorter list: position 7 in five entries becomes 2.
    _position = Wrap(_position);
}

std::vector<ICircleScrollItem*> CircleScrollView::Collection() const {
    std::vector<ICircleScrollItem*> out;
    // Destroyed items are left out, so an index into the result matches ActiveIndex() only while
    // all slots live.
    for (const auto& slot : _collection)
        if (Live(slot)) out.push_back(slot.item);
    return out;
}

void CircleScrollView::OnScrollRight() {
    if (!_canSwipe) return;
    // The slots follow each other in a ring, 1, 0, 2, 1. The index moves before the turn, so the
    // incoming item is enabled from the first movement on.
    _activeIndex = _activeIndex == 0 ? 2 : _activeIndex - 1;
    OnSwipe(_swipeStep);
}

void CircleScrollView::OnScrollLeft() {
    if (!_canSwipe) return;
    _activeIndex = _activeIndex == 2 ? 0 : _activeIndex + 1;
    OnSwipe(-_swipeStep);
}

void CircleScrollView::OnSwipe(float delta) {
    if (!GetNode().ActiveInHierarchy()) return;
    // The handle is kept so that Rebuild can stop the turn.
    _animation = StartRoutine(AnimateSwipe(delta));
}

Routine CircleScrollView::AnimateSwipe(float delta) {
    _canSwipe = false;
    // Loops on "short of the target", and the last movement takes only what is left, so a step that
    // is no multiple of 2 degrees still ends, exactly on its angle.
    const float target = std::fabs(delta);
    const float sign = delta < 0 ? -1.0f : 1.0f;
    float turned = 0;
    while (turned < target) {
        // A step of 5 degrees moves by 2, 2 and 1.
        const float move = std::fmin(kStepDegrees, target - turned);
        Swipe(sign * move);
        turned += move;
        co_await Wait(0.01);
    }
    for (auto& slot : _collection)
        if (Live(slot)) Tweens::PunchAnchorPos(*slot.node, {7, 7}, 0.2, 10, 1);
    // As long as the punch above, so no new step is accepted while the items still shake.
    co_await Wait(0.2);
    // Counted again, as UpdateData may have changed the list during the turn.
    _canSwipe = _data.size() > 1;
    _animation = {};
}

void CircleScrollView::Swipe(float delta) {
    if (_data.empty()) return;
    const Vec2 centre = CenterPoint();
    for (auto& slot : _collection) {
        if (!Live(slot)) continue;
        ICircleScrollItem& item = *slot.item;
        engine::RectTransform& frame = item.RectTransform();
        // A positive delta turns the items clockwise, which carries the left neighbour to the top.
        frame.RotateAround(centre, -delta);
        frame.SetLocalRotation(SignedAngle(frame.LocalRotation()));
        const float h = frame.LocalRotation();
        // With the default angles, the item at -60 passes the limit at -84, after 12 movements,
        // and three places back put it at +96; the remaining 18 bring it to +60. Testing the
        // direction as well keeps it from being sent straight back, since 96 is beyond the limit
        // on the other side.
        if (delta > 0 && h < -_recycleAngle) {
            // Left on the right: comes back on the far left with the entry before the centred one.
            _position = Wrap(_position - 1);
            frame.RotateAround(centre, 3 * _angle);
            frame.SetLocalRotation(SignedAngle(frame.LocalRotation()));
            // _position has already moved: from entry 0 of five it is now 4, so the new left
            // neighbour shows entry 3.
            item.ReInitialize(*_data[Wrap(_position - 1)]);
        } else if (delta < 0 && h > _recycleAngle) {
            _position = Wrap(_position + 1);
            frame.RotateAround(centre, -3 * _angle);
            frame.SetLocalRotation(SignedAngle(frame.LocalRotation()));
            item.ReInitialize(*_data[Wrap(_position + 1)]);
        }
        Straighten(item);
    }
    EnableActive();
}

void CircleScrollView::Straighten(ICircleScrollItem& item) {
    if (_rotateItems) return;
    // Only the content is set upright; the item keeps its turn, which Swipe reads to decide when
    // to recycle.
    if (engine::RectTransform* content = item.Content()) content->SetRotation(0);
}

// Runs after every movement, 30 times in a 60-degree step, so items must accept repeated Enable
// and Disable calls.
void CircleScrollView::EnableActive() {
    // A one-entry list has a single item, the centred one.
    const int active = _collection.size() == 1 ? 0 : _activeIndex;
    for (int k = 0; k < int(_collection.size()); ++k) {
        if (!Live(_collection[k])) continue;
        if (k == active) _collection[k].item->Enable();
        else _collection[k].item->Disable();
    }
}

void CircleScrollView::OnEndDrag(PointerEventData& e) {
    const Vec2 drag = e.position - e.pressPosition;
    if (std::fabs(drag.x) <= std::fabs(drag.y)) return;  // mostly vertical, or no movement at all
    // The arc follows the finger: a drag to the right brings in the previous entry.
    if (drag.x > 0) OnScrollRight();
    else OnScrollLeft();
}

int CircleScrollView::Wrap(int index) const {
    const int n = int(_data.size());
    if (n == 0) return 0;
    // The remainder of a negative index is negative, hence the second step: -1 of five gives 4.
    return ((index % n) + n) % n;
}

// The pivot falls back to the container and then to this node when no centre is bound.
Vec2 CircleScrollView::CenterPoint() const {
    if (Node* c = _center.Get()) return c->Transform().Position().XY();
    if (Node* c = _container.Get()) return c->Transform().Position().XY();
    return Transform().Position().XY();
}

}  // namespace zob

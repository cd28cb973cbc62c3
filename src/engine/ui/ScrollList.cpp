/*
 * Stacks rows under a content node and scrolls by moving that node. Dragging, the wheel and
 * gliding all change the offset through SetOffset, which clamps it and repositions the content.
 * The drag handlers also estimate a velocity, which Update uses up once the drag has ended. Their
 * timing comes from a clock that Update advances.
 */
#include "engine/ui/ScrollList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/input/Input.h"

namespace zob::engine {

namespace {
constexpr float kStopSpeed = 1.0f;  // px/s: slower than this, gliding ends
}

void ScrollList::BindTemplate(TemplateBinder& binder) {
    binder.Bind(_content, "_content");
    binder.Value(_rowHeight, "_rowHeight");
    binder.Value(_spacing, "_spacing");
    binder.Value(_deceleration, "_deceleration");
    binder.Value(_wheelStep, "_wheelStep");
}

float ScrollList::ViewHeight() const { return GetNode().Transform().Rect().height; }

float ScrollList::MaxOffset() const {
    // There is one gap fewer than rows: 5 rows of 100 with spacing 10 make 540, so a view of 300
    // can scroll by 240.
    const float content = _rows.empty() ? 0.f : _rows.size() * _rowHeight + (_rows.size() - 1) * _spacing;
    return std::max(0.f, content - ViewHeight());
}

void ScrollList::AddRow(Node& row) {
    _rows.emplace_back(&row);
    Layout();
}

void ScrollList::Clear() {
    _rows.clear();
    _offset = 0;
    _velocity = 0;
    Layout();
}

void ScrollList::Layout() {
    // Rows are anchored at the content's top centre, whatever the template said.
    std::erase_if(_rows, [](const Ref<Node>& r) { return !r; });
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        RectTransform& t = _rows[i]->Transform();
        t.SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
        t.SetPivot({0.5f, 1.f});
        t.SetAnchoredPosition({0, RowTop(static_cast<int>(i))});
    }
    if (_content) {
        RectTransform& c = _content->Transform();
        const float height = _rows.empty() ? 0.f : _rows.size() * _rowHeight + (_rows.size() - 1) * _spacing;
        c.SetSizeDelta({c.SizeDelta().x, height});
    }
    // Clamps again, since the range may have shrunk with the rows.
    SetOffset(_offset);
}

void ScrollList::SetOffset(float offset) {
    _offset = std::clamp(offset, 0.f, MaxOffset());
    ApplyOffset();
}

void ScrollList::ApplyOffset() {
    if (!_content) return;
    RectTransform& c = _content->Transform();
    // The content hangs from the viewport's top edge.
    c.SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
    c.SetPivot({0.5f, 1.f});
    c.SetAnchoredPosition({0, _offset});
}

std::pair<int, int> ScrollList::RowsInView() const {
    const float pitch = _rowHeight + _spacing;
    if (_rows.empty() || pitch <= 0) return {0, 0};
    // With a pitch of 110, offset 250 and view 300, this gives floor(2.27) = 2 and ceil(5) = 5, so
    // rows 2 to 4. The clamps keep both ends within the row count.
    const int first = std::clamp(static_cast<int>(std::floor(_offset / pitch)), 0, RowCount());
    const int last = std::clamp(static_cast<int>(std::ceil((_offset + ViewHeight()) / pitch)), first, RowCount());
    return {first, last};
}

void ScrollList::OnBeginDrag(PointerEventData&) {
    _dragging = true;
    _velocity = 0;
    _lastDragTime = _clock;
}

void ScrollList::OnDrag(PointerEventData& e) {
    const float before = _offset;
    SetOffset(_offset + e.delta.y);
    // The speed of the last moves is what a flick leaves behind.
    const double dt = std::max(1.0 / 120, _clock - _lastDragTime);
    // Measured from the clamped offset, so pulling against an end builds up no speed. The minimum
    // dt covers several moves arriving between two updates, when the clock has not advanced.
    const float speed = static_cast<float>((_offset - before) / dt);
    // Each move halves the weight of the earlier ones: two moves at 600 from rest give 300, then
    // 450.
    _velocity = 0.5f * _velocity + 0.5f * speed;
    _lastDragTime = _clock;
}

void ScrollList::OnEndDrag(PointerEventData&) {
    _dragging = false;
    // A pause before letting go is no flick.
    if (_clock - _lastDragTime > 0.1) _velocity = 0;
}

void ScrollList::OnScroll(PointerEventData& e) {
    _velocity = 0;
    // Wheel up shows what is above: the content moves down.
    SetOffset(_offset - e.scrollDelta.y * _wheelStep);
}

void ScrollList::Update(double dt) {
    // Runs during a drag too, because the handlers compare their times against it.
    _clock += dt;
    if (_dragging || _velocity == 0) return;
    SetOffset(_offset + _velocity * static_cast<float>(dt));
    // The power makes the slowdown independent of frame rate: at 0.135, a speed of 1000 falls to
    // 135 after one second, however many updates that takes.
    _velocity *= std::pow(_deceleration, static_cast<float>(dt));
    if (std::fabs(_velocity) < kStopSpeed || _offset <= 0 || _offset >= MaxOffset()) _velocity = 0;
}

}  // namespace zob::engine

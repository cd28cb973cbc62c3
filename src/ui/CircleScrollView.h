#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/base/Object.h"
#include "engine/core/Component.h"
#include "engine/routines/Routine.h"
#include "engine/templates/TemplateBinder.h"
#include "engine/templates/TemplateRef.h"
#include "engine/ui/EventHandlers.h"
#include "ui/ICircleScrollItem.h"
#include "ui/IViewDataContainer.h"

namespace zob {

// A list of any length shown on three item views standing on an arc: the centred one on top of the
// circle and a neighbour on each side. A swipe turns the arc one place in 2-degree steps, one per
// frame; an item that turns out of sight on one side jumps to the other and shows the next entry,
// so the list wraps round without end.
//
// Angles are turns about `_center`, anticlockwise positive (y up): the item turned +_angle stands
// up and to the left of the top. `_position` is always the entry of the centred item.
// An empty list shows nothing; a one-entry list shows one item and refuses steps.
class CircleScrollView : public engine::Component,
                         public engine::ITemplateBound,
                         public engine::IBeginDragHandler,
                         public engine::IDragHandler,
                         public engine::IEndDragHandler {
public:
    // Authored.
    engine::Ref<engine::Node> _container;
    engine::Ref<engine::Node> _center;
    float _angle = 60;
    float _recycleAngle = 83;
    float _radius = 0;
    bool _rotateItems = false;
    float _swipeStep = 60;

    void BindTemplate(engine::TemplateBinder& binder) override;

    // Replaces the items with fresh copies of the item template (whose root component implements
    // ICircleScrollItem), entry 0 in the centre.
    void Initialize(std::vector<ViewData> data, const engine::TemplateRef& itemTemplate);
    void Initialize(std::vector<ViewData> data, std::string_view itemTemplateName);
    // The items show the new entries only as they wrap round.
    void UpdateData(std::vector<ViewData> data);

    std::vector<ICircleScrollItem*> Collection() const;
    int ActiveIndex() const { return _activeIndex; }
    int Position() const { return _position; }
    bool CanSwipe() const { return _canSwipe; }

    // One step to the next (left) or the previous (right) entry; refused while a step runs.
    void OnScrollLeft();
    void OnScrollRight();
    // Turns the arc by `delta` degrees with the step animation, unchecked and without moving the
    // centred slot.
    void OnSwipe(float delta);
    // One immediate turn of `delta` degrees.
    void Swipe(float delta);

    void OnBeginDrag(engine::PointerEventData&) override {}
    void OnDrag(engine::PointerEventData&) override {}
    void OnEndDrag(engine::PointerEventData& e) override;

private:
    struct Slot {
        engine::Ref<engine::Node> node;
        ICircleScrollItem* item = nullptr;
    };

    using MakeItem = std::function<engine::Node&(engine::Node& parent)>;
    void Rebuild(std::vector<ViewData> data, const MakeItem& make);
    ICircleScrollItem* Add(const MakeItem& make, const IViewDataContainer& entry, float turn);
    void Straighten(ICircleScrollItem& item);
    void EnableActive();
    bool Live(const Slot& slot) const { return slot.node && slot.item; }
    int Wrap(int index) const;
    engine::Vec2 CenterPoint() const;
    engine::Routine AnimateSwipe(float delta);

    int _activeIndex = 1;
    std::vector<Slot> _collection;
    int _position = 0;
    std::vector<ViewData> _data;
    bool _canSwipe = true;
    engine::RoutineHandle _animation;
};

}  // namespace zob

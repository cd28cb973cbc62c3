#pragma once

#include <functional>

#include "engine/ui/Button.h"

namespace zob {

// A star of the rating row: reports its index when a pointer enters it or goes down on it.
class RateUsStarButton : public engine::Button {
public:
    void Init(int index, std::function<void(int)> onPointerEnter);
    int Index() const { return _index; }

    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerDown(engine::PointerEventData& e) override;

    std::function<void(int)> OnPointerEnterAction;
    std::function<void(int)> OnPointerUpAction;  // kept for the layout's sake; nothing sets it

private:
    int _index = 0;
};

}  // namespace zob

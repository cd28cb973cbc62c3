#include "ui/popups/RateUsStarButton.h"

namespace zob {

void RateUsStarButton::Init(int index, std::function<void(int)> onPointerEnter) {
    _index = index;
    OnPointerEnterAction = std::move(onPointerEnter);
}

void RateUsStarButton::OnPointerEnter(engine::PointerEventData& e) {
    Button::OnPointerEnter(e);
    if (OnPointerEnterAction) OnPointerEnterAction(_index);
}

// A touch screen has no hover: the touch going down is the enter.
void RateUsStarButton::OnPointerDown(engine::PointerEventData& e) {
    Button::OnPointerDown(e);
    if (OnPointerEnterAction) OnPointerEnterAction(_index);
}

}  // namespace zob

#pragma once

#include <functional>

#include "engine/reactive/Subscription.h"
#include "ui/BasePopup.h"

namespace zob::engine {
class Button;
}

namespace zob {

// A fixed notice from its template (the server-maintenance notice) with one button that closes it;
// without a button nothing could ever take it off the screen. The button is guarded.
class SimplePopup : public BasePopup {
public:
    void BindTemplate(engine::TemplateBinder& binder) override;
    void Initialise(std::function<void()> onClose);

    void SetCloseButtonInteractable(bool interactable) override;
    engine::Button* MainButton() const override { return _closeButton.Get(); }

private:
    engine::Ref<engine::Button> _closeButton;
    engine::Subscription _closeListener;
};

}  // namespace zob

#pragma once

#include <functional>

#include "engine/reactive/Subscription.h"
#include "ui/BasePanel.h"

namespace zob::engine {
class Button;
}

namespace zob {

// The rules of the game for players, in a scrolling text; the back button closes the panel.
class RulesPanel : public BasePanel {
public:
    void BindTemplate(engine::TemplateBinder& binder) override;
    void Initialize(std::function<void()> onBack);
    engine::Button& BackButton() const { return *_backButton; }

private:
    engine::Ref<engine::Button> _backButton;
    engine::Subscription _backListener;
};

}  // namespace zob

/*
 * Binds the authored back button and passes its presses to the callback given to Initialize; an
 * empty callback leaves them without effect.
 */
#include "settings/RulesPanel.h"

#include "engine/ui/Button.h"

namespace zob {

void RulesPanel::BindTemplate(engine::TemplateBinder& binder) {
    BasePanel::BindTemplate(binder);
    binder.Fields(ZOB_VIEW_FIELD(_backButton));
}

void RulesPanel::Initialize(std::function<void()> onBack) {
    _backListener = _backButton->AddListener([onBack = std::move(onBack)] {
        if (onBack) onBack();
    });
}

}  // namespace zob

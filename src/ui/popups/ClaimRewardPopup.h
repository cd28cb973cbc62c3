#pragma once

#include <functional>
#include <string>

#include "engine/reactive/Subscription.h"
#include "ui/BasePopup.h"

namespace zob::engine {
class Button;
class Text;
}  // namespace zob::engine

namespace zob {

// A reward to claim: a title and the coins ("### ###"). The claim button is guarded.
class ClaimRewardPopup : public BasePopup {
public:
    void BindTemplate(engine::TemplateBinder& binder) override;
    void Initialise(const std::string& titleText, int coinsCount, std::function<void()> onClaim);

    void SetCloseButtonInteractable(bool interactable) override;
    engine::Button* MainButton() const override { return _claimButton.Get(); }

private:
    engine::Ref<engine::Button> _claimButton;
    engine::Ref<engine::Text> _coinsCountText;
    engine::Ref<engine::Text> _titleText;
    engine::Subscription _claimListener;
};

}  // namespace zob

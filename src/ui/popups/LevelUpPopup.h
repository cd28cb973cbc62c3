#pragma once

#include <functional>
#include <vector>

#include "engine/reactive/Subscription.h"
#include "engine/routines/Routine.h"
#include "ui/BasePopup.h"

namespace zob::engine {
class Button;
class Text;
}  // namespace zob::engine

namespace zob {

// A level reached and its coins. When shown, the level punches and the stars spin in one by one.
// The claim button is guarded.
class LevelUpPopup : public BasePopup {
public:
    static constexpr double StarGapSeconds = 0.3;

    void BindTemplate(engine::TemplateBinder& binder) override;
    void Initialise(int level, int coinsCount, std::function<void()> onClaim);

    void SetCloseButtonInteractable(bool interactable) override;
    engine::Button* MainButton() const override { return _claimButton.Get(); }
    const std::vector<engine::Ref<engine::Node>>& Stars() const { return _starList; }

protected:
    void OnShown() override;

private:
    engine::Routine LevelUpAnimation();

    engine::Ref<engine::Button> _claimButton;
    engine::Ref<engine::Text> _coinsCountText;
    engine::Ref<engine::Text> _titleText;
    engine::Ref<engine::Text> _levelText;
    std::vector<engine::Ref<engine::Node>> _starList;
    engine::Subscription _claimListener;
};

}  // namespace zob

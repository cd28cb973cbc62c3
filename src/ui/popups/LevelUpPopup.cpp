/*
 * Shows the level reached and its coins, and passes a press of the claim button to the caller.
 * Initialise fills the bound fields and locks that button; OnShown then starts the animation as a
 * routine of the popup.
 */
#include "ui/popups/LevelUpPopup.h"

#include <string>

#include "engine/anim/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/NumberFormat.h"

namespace zob {

using namespace engine;

void LevelUpPopup::BindTemplate(TemplateBinder& binder) {
    BasePopup::BindTemplate(binder);
    binder.Fields(ZOB_VIEW_FIELD(_claimButton), ZOB_VIEW_FIELD(_coinsCountText), ZOB_VIEW_FIELD(_titleText),
                  ZOB_VIEW_FIELD(_levelText), ZOB_VIEW_FIELD(_starList));
}

void LevelUpPopup::Initialise(int level, int coinsCount, std::function<void()> onClaim) {
    SetCloseButtonInteractable(false);
    _coinsCountText->SetText(NumberFormat::Thousands(coinsCount));
    _claimListener = _claimButton->AddListener([onClaim = std::move(onClaim)] {
        if (onClaim) onClaim();
    });
    _levelText->SetText(std::to_string(level));
}

void LevelUpPopup::SetCloseButtonInteractable(bool interactable) {
    if (_claimButton) _claimButton->SetInteractable(interactable);
}

void LevelUpPopup::OnShown() { StartRoutine(LevelUpAnimation()); }

Routine LevelUpPopup::LevelUpAnimation() {
    Node& level = _levelText->GetNode();
    // Back to full size first, so the punch starts from 1 whatever scale the node was left with.
    level.Transform().SetLocalScale({1, 1, 1});
    Tweens::PunchScale(level, {1.3f, 1.3f, 1.3f}, 0.5, 2, 1);
    // The loop is suspended between stars, so _starList must not change while it runs. Three stars
    // start at about 0, 0.3 and 0.6 s; as each scales for 0.7 s, their motions overlap. An empty
    // entry is skipped without costing a gap.
    for (const auto& star : _starList) {
        if (!star) continue;
        Tweens::ScaleTo(*star, 1.0f, 0.7).SetEase(Ease::OutElastic);
        // A full turn ends at the angle it began with, so the mode has to allow the whole way
        // round instead of the shortest one.
        Tweens::LocalRotateTo(*star, -360.0f, 1.0, RotateMode::FastBeyond360).SetEase(Ease::InOutElastic);
        co_await Wait(StarGapSeconds);
    }
}

}  // namespace zob

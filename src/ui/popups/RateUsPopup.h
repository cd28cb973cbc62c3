#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/reactive/Subscription.h"
#include "ui/BasePopup.h"

namespace zob::engine {
class Button;
class Sprite;
}  // namespace zob::engine

namespace zob {

class RateUsStarButton;

// Asks for a rating: touching a star fills it and those before it; the rate button reports how
// many are filled (0 when none was touched). Its two buttons are guarded like the other popups'.
class RateUsPopup : public BasePopup {
public:
    void BindTemplate(engine::TemplateBinder& binder) override;
    void Initialise(std::function<void(int)> onRate, std::function<void()> onClose);

    void FillStars(int index);
    int RateStarsCount() const { return _rateStarsCount; }
    const std::vector<engine::Ref<RateUsStarButton>>& StarButtons() const { return _starButtons; }

    void SetCloseButtonInteractable(bool interactable) override;
    engine::Button* MainButton() const override { return _rateUsButton.Get(); }
    engine::Button* AutoplayButton() const override { return _closeButton.Get(); }
    engine::Button* CancelButton() const override { return _closeButton.Get(); }

private:
    engine::Ref<engine::Button> _closeButton;
    engine::Ref<engine::Button> _rateUsButton;
    std::vector<engine::Ref<RateUsStarButton>> _starButtons;
    std::shared_ptr<engine::Sprite> _activeStarSprite;
    std::shared_ptr<engine::Sprite> _inactiveStarSprite;
    int _rateStarsCount = 0;
    engine::Subscription _closeListener;
    engine::Subscription _rateListener;
};

}  // namespace zob

#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/reactive/Subscription.h"
#include "engine/templates/TemplateBinder.h"
#include "ui/BasePanel.h"
#include "ui/CountDownTimer.h"

namespace zob::engine {
class Button;
class Image;
class Sprite;
class Text;
}  // namespace zob::engine

namespace zob {

class CountDownCard;
class IconsLoaderView;

// Between the permission to play and the players' information: the table's stake, rolling
// placeholders at the free seats and a count-down of numbered cards flying off one per second. The
// cancel button shows once the count-down has run out; the panel itself waits as long as it takes.
class WaitingPlayersPanel : public BasePanel {
public:
    static constexpr double SlideInSeconds = 0.8;

    void BindTemplate(engine::TemplateBinder& binder) override;
    void Initialize(bool showAnimationEnable, Callback onCancel, float timerSeconds, int rateAmount, int playersCount,
                    Callback onTick);

    // ---- read by tests and automation
    std::size_t CardsLeft() const { return _countDownCards.size(); }
    engine::Button* CancelButton() const { return _cancelButton.Get(); }

protected:
    void ShowAnimation(Callback done) override;
    void HideAnimation(Callback done) override;
    void OnDestroy() override;

private:
    void StartCountDown();
    void OnCount();
    void OnCountDownComplete();

    engine::TemplateRef _countDownCard;
    engine::Ref<engine::Button> _cancelButton;
    engine::Ref<engine::Image> _waitingCircleImage;
    engine::Ref<engine::Text> _rateAmountText;
    std::vector<engine::Ref<IconsLoaderView>> _iconsLoaders;
    std::shared_ptr<engine::Sprite> _twoPlayersCircle;
    std::shared_ptr<engine::Sprite> _fourPlayersCircle;

    float _timerSeconds = 10;
    std::vector<engine::Ref<CountDownCard>> _countDownCards;  // the back is the top
    Callback _onTick;
    bool _showAnimationEnalbe = true;
    std::unique_ptr<CountDownTimer> _timer;
    engine::Subscription _cancel;
};

}  // namespace zob

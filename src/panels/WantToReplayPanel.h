#pragma once

#include <functional>
#include <memory>

#include "engine/reactive/Subscription.h"
#include "engine/templates/TemplateBinder.h"
#include "ui/BasePanel.h"
#include "ui/CountDownTimer.h"

namespace zob::engine {
class Button;
class CanvasGroup;
class Text;
}  // namespace zob::engine

namespace zob {

// The offer to play again after a game: the result, a replay button and a count-down after which the
// player goes back to the lobby. One tap asks for the replay; the button then waits for the answer.
class WantToReplayPanel : public BasePanel {
public:
    using Localize = std::function<std::string(std::string_view key)>;

    void BindTemplate(engine::TemplateBinder& binder) override;
    void Initialize(bool doesPlayerWon, Callback onCountDownDone, Callback onReplay, float timerSeconds,
                    const Localize& localize = {});

    Callback OnCountDownDone;

    // ---- read by tests and automation
    engine::Button* ReplayButton() const { return _replayButton.Get(); }
    bool CountDownStarted() const { return _timer != nullptr; }
    bool ReplayAsked() const { return _replayAsked; }

protected:
    void ShowAnimation(Callback done) override;
    void HideAnimation(Callback done) override;
    void OnDestroy() override;

private:
    void OnCountDownComplete();

    engine::Ref<engine::Node> _countDownPanel;
    engine::Ref<engine::Button> _replayButton;
    engine::Ref<engine::Text> _countDownText;
    engine::Ref<engine::Text> _playerResultText;
    engine::Ref<engine::Text> _wantToReplayText;
    float _timerSeconds = 5;
    std::unique_ptr<CountDownTimer> _timer;
    Callback _onReplay;
    engine::Subscription _replayClick;
    bool _replayAsked = false;
};

}  // namespace zob

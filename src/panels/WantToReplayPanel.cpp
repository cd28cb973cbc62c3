/*
 * Runs the end-of-game offer as one chain of tweens: the panel slides in, the result text moves,
 * then the question appears and the count-down starts. Two ways lead out, the replay callback from
 * the button and OnCountDownDone from the timer. Both are handed over in Initialize, which has to
 * come before the panel is shown. Hiding stops the timer.
 */
#include "panels/WantToReplayPanel.h"

#include <cmath>
#include <sstream>

#include "engine/anim/Tweens.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace zob {

using namespace engine;

namespace {
// The remaining seconds in their shortest decimal form ("4", "2.5").
std::string Shortest(float seconds) {
    std::ostringstream out;
    // Rounding to thousandths hides small float errors: 2.49996 becomes 2500 / 1000 and prints as
    // 2.5, while 3.9999 prints as 4 because the stream writes no trailing zeros.
    out << std::round(seconds * 1000) / 1000;
    return out.str();
}
}  // namespace

void WantToReplayPanel::BindTemplate(TemplateBinder& b) {
    BasePanel::BindTemplate(b);
    b.Fields(ZOB_VIEW_FIELD(_countDownPanel), ZOB_VIEW_FIELD(_replayButton), ZOB_VIEW_FIELD(_countDownText),
             ZOB_VIEW_FIELD(_playerResultText), ZOB_VIEW_FIELD(_wantToReplayText), ZOB_VIEW_VALUE(_timerSeconds));
}

void WantToReplayPanel::Initialize(bool doesPlayerWon, Callback onCountDownDone, Callback onReplay, float timerSeconds,
                                   const Localize& localize) {
    _onReplay = std::move(onReplay);
    if (auto* button = _replayButton.Get()) {
        _replayClick = button->AddListener([this] {
            // One request per offer: the answer (a new table) or the count-down ends the panel.
            if (_replayAsked) return;
            _replayAsked = true;
            if (auto* b = _replayButton.Get()) b->SetInteractable(false);
            if (_onReplay) _onReplay();
        });
    }
    OnCountDownDone = std::move(onCountDownDone);
    _timerSeconds = timerSeconds;
    const char* key = doesPlayerWon ? "game-end-win" : "game-end-lose";
    // Without a localizer the key itself is shown, such as game-end-win.
    if (auto* t = _playerResultText.Get()) t->SetText(localize ? localize(key) : std::string(key));
}

void WantToReplayPanel::ShowAnimation(Callback done) {
    Tweens::LocalMoveY(GetNode(), 0, 0.2).SetEase(Ease::OutExpo).OnComplete([this, done = std::move(done)] {
        if (done) done();
        if (auto* result = _playerResultText.Get()) {
            _isActive = true;
            // The count-down waits for this move: 0.2 s of slide plus 1 s here, so the player's
            // seconds begin about 1.2 s after the showing starts.
            Tweens::LocalMoveY(result->GetNode(), 650, 1).OnComplete([this] {
                if (auto* question = _wantToReplayText.Get()) {
                    Node& q = question->GetNode();
                    Tweens::FadeTo(*question, 1.0f, 0.5);
                    Tweens::ScaleTo(q, 1.0f, 0.5);
                    Tweens::LocalMoveY(q, -100, 0.5);
                }
                if (auto* panel = _countDownPanel.Get()) panel->SetActive(true);
                _timer = std::make_unique<CountDownTimer>(
                    _timerSeconds, 1.0f, *this,
                    [this](float remaining) {
                        if (auto* t = _countDownText.Get()) t->SetText(Shortest(remaining));
                    },
                    [this] { OnCountDownComplete(); });
                _timer->Start();
            });
        }
    });
}

// The timer is stopped but kept, so CountDownStarted still answers true after the hide.
void WantToReplayPanel::HideAnimation(Callback done) {
    // No animation; a granted replay must not also run the count-down's way to the lobby.
    if (_timer) _timer->Stop();
    if (done) done();
}

void WantToReplayPanel::OnDestroy() {
    // The timer's callbacks capture this, so the timer must not outlive the panel.
    _timer.reset();
    _replayClick.Dispose();
}

void WantToReplayPanel::OnCountDownComplete() {
    if (OnCountDownDone) OnCountDownDone();
}

}  // namespace zob

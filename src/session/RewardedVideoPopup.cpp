/*
 * Counts a video down in whole seconds and reports once, through the callback given to Play,
 * whether it ran out or was closed early.
 */
#include "session/RewardedVideoPopup.h"

#include <cmath>
#include <string>

#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace zob {

void RewardedVideoPopup::BindTemplate(engine::TemplateBinder& binder) {
    BasePopup::BindTemplate(binder);
    binder.Bind(_countText, "_countText");
    binder.Bind(_closeButton, "_closeButton");
}

void RewardedVideoPopup::Play(double seconds, std::function<void(bool watched)> onEnd) {
    _seconds = seconds;
    _onEnd = std::move(onEnd);
    if (auto* text = _countText.Get()) text->SetText(std::to_string(static_cast<int>(std::ceil(seconds - 1e-9))));
    if (auto* close = _closeButton.Get()) _disposables.Add(close->AddListener([this] { End(false); }));
}

void RewardedVideoPopup::OnShown() {
    // Without a callback from Play, _started stays false, so a later showing can still begin the
    // count.
    if (_started || !_onEnd) return;
    _started = true;
    StartRoutine(Run(_seconds));
}

engine::Routine RewardedVideoPopup::Run(double seconds) {
    double remaining = seconds;
    while (remaining > 1e-9) {
        const double whole = std::ceil(remaining - 1e-9);
        if (auto* text = _countText.Get()) text->SetText(std::to_string(static_cast<int>(whole)));
        // From 2.5, shows 3 for 0.5 s, then 2 and 1 for a second each.
        const double step = remaining - (whole - 1);  // down to the next whole second
        co_await engine::Wait(step);
        remaining -= step;
    }
    End(true);
}

void RewardedVideoPopup::End(bool watched) {
    // Emptied before the call, so a later End, from the button or the count, reports nothing; a
    // moved-from std::function need not be empty.
    auto onEnd = std::move(_onEnd);
    _onEnd = nullptr;
    if (onEnd) onEnd(watched);
}

}  // namespace zob

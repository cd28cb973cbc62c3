/*
 * Counts down in a routine, then removes its node and reports. Closing early clears the callback
 * before the node is destroyed, so nothing is reported.
 */
#include "session/RewardedVideoPopup.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace zob {

void RewardedVideoPopup::BindTemplate(engine::TemplateBinder& binder) {
    binder.Bind(_countText, "_countText");
    binder.Bind(_closeButton, "_closeButton");
}

void RewardedVideoPopup::Play(double seconds, std::function<void()> onComplete) {
    _onComplete = std::move(onComplete);
    if (auto* close = _closeButton.Get()) _disposables.Add(close->AddListener([this] { Close(); }));
    StartRoutine(Run(seconds));
}

engine::Routine RewardedVideoPopup::Run(double seconds) {
    double remaining = seconds;
    while (remaining > 1e-9) {
        // 2.5 seconds show 3 for half a second, then 2 and 1 for a second each; the 1e-9 absorbs
        // rounding.
        const double whole = std::ceil(remaining - 1e-9);
        if (auto* text = _countText.Get()) text->SetText(std::to_string(static_cast<int>(whole)));
        const double step = remaining - (whole - 1);  // down to the next whole second
        co_await engine::Wait(step);
        remaining -= step;
    }
    // Taken out first, since Close clears `_onComplete`.
    auto done = std::move(_onComplete);
    Close();
    if (done) done();
}

void RewardedVideoPopup::Close() {
    _onComplete = nullptr;
    GetEngine().Destroy(GetNode());
}

}  // namespace zob

#include "ui/popups/RewardedVideoPopup.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/templates/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/PopupsManager.h"

namespace zob {

void RewardedVideoPopup::BindTemplate(engine::TemplateBinder& binder) {
    BasePopup::BindTemplate(binder);
    binder.Fields(ZOB_VIEW_FIELD(_countText), ZOB_VIEW_FIELD(_closeButton));
}

// Has to come before the popup is shown, because OnShown starts nothing without a callback.
void RewardedVideoPopup::Play(double seconds, std::function<void(bool watched)> onEnd) {
    _seconds = seconds;
    _onEnd = std::move(onEnd);
    // Rounded up, so 4.2 shows 5; the small subtraction keeps a tiny excess over 5 from showing 6.
    if (auto* text = _countText.Get()) text->SetText(std::to_string(static_cast<int>(std::ceil(seconds - 1e-9))));
    if (auto* close = _closeButton.Get()) _disposables.Add(close->AddListener([this] { End(false); }));
}

void RewardedVideoPopup::OnShown() {
    // The callback is already gone if the popup was closed before it was fully shown, and then no
    // countdown starts.
    if (_started || !_onEnd) return;
    _started = true;
    StartRoutine(Run(_seconds));
}

// The first wait takes the fraction, the others a whole second: 2.5 shows 3 for 0.5 s, then 2 and
// 1 for a second each. Zero or less counts as watched at once.
engine::Routine RewardedVideoPopup::Run(double seconds) {
    double remaining = seconds;
    while (remaining > 1e-9) {
        const double whole = std::ceil(remaining - 1e-9);
        if (auto* text = _countText.Get()) text->SetText(std::to_string(static_cast<int>(whole)));
        const double step = remaining - (whole - 1);  // down to the next whole second
        co_await engine::Wait(step);
        remaining -= step;
    }
    End(true);
}

void RewardedVideoPopup::End(bool watched) {
    // Emptied before the call, so a second ending, such as the countdown running out after a
    // close, finds nothing to report.
    auto onEnd = std::move(_onEnd);
    _onEnd = nullptr;
    if (onEnd) onEnd(watched);
}

// The returned function keeps a reference to the engine and the bare manager pointer, so both must
// outlive it. A null manager is allowed: the popup then shows and hides itself.
std::function<bool(double, std::function<void(bool)>)> RewardedVideoPlayer(engine::Engine& engine,
                                                                           PopupsManager* popups) {
    return [&engine, popups](double seconds, std::function<void(bool)> onEnd) {
        engine::Node& layer = engine.GetScene().Layer(engine::SceneLayer::Popups);
        RewardedVideoPopup* popup = nullptr;
        try {
            popup = &engine::Templates::Of(engine).Instantiate<RewardedVideoPopup>("RewardedVideoPopup", layer);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("Rewarded video: ") + e.what());
            // False means that nothing was shown and onEnd will not be called.
            return false;
        }
        engine::Ref<RewardedVideoPopup> shown(popup);
        popup->Play(seconds, [popups, shown, onEnd = std::move(onEnd)](bool watched) {
            // The video is the popup on screen while it plays.
            if (popups) popups->HidePopup();
            else if (shown) shown->Hide({}, {});
            // Called after the hiding has been asked for, so the caller's next step does not come
            // ahead of it.
            if (onEnd) onEnd(watched);
        });
        if (popups) popups->ShowCustomPopup(*popup);
        else popup->Show({}, {});
        return true;
    };
}

}  // namespace zob

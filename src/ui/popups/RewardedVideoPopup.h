#pragma once

#include <functional>

#include "engine/reactive/CompositeDisposable.h"
#include "ui/BasePopup.h"

namespace zob::engine {
class Button;
class Engine;
class Text;
}  // namespace zob::engine

namespace zob {

class PopupsManager;

// The desktop's rewarded video: a count-down over the whole screen, a popup like the others (it
// waits its turn in the popup queue, Esc presses its close button). The count starts once the
// popup is fully shown; `onEnd` runs once, with true when the count reached zero and false when
// the close button ended it early. It does not hide itself: whoever showed it does.
class RewardedVideoPopup : public BasePopup {
public:
    void BindTemplate(engine::TemplateBinder& binder) override;
    void Play(double seconds, std::function<void(bool watched)> onEnd);

    engine::Button* MainButton() const override { return nullptr; }
    engine::Button* CancelButton() const override { return _closeButton.Get(); }
    // Automation watches to the end.
    engine::Button* AutoplayButton() const override { return nullptr; }

protected:
    void OnShown() override;
    bool Guarded() const override { return false; }
    void OnDestroy() override { _disposables.Dispose(); }

private:
    engine::Routine Run(double seconds);
    void End(bool watched);

    engine::Ref<engine::Text> _countText;
    engine::Ref<engine::Button> _closeButton;
    double _seconds = 0;
    std::function<void(bool)> _onEnd;
    bool _started = false;
    engine::CompositeDisposable _disposables;
};

// The desktop's video player: each video is this popup, waiting its turn in the popup queue when
// there is one (shown at once otherwise) and hidden when it ends. False when the popup cannot be made.
std::function<bool(double seconds, std::function<void(bool watched)> onEnd)> RewardedVideoPlayer(engine::Engine& engine,
                                                                                                 PopupsManager* popups);

}  // namespace zob

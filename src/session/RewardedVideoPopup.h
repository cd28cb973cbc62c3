#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/templates/TemplateBinder.h"

namespace zob::engine {
class Button;
class Text;
}  // namespace zob::engine

namespace zob {

// The desktop's rewarded video: a count-down over the whole screen. It reports completion when the
// count reaches zero; the close button ends it early without a report. It removes itself either way.
class RewardedVideoPopup : public engine::Component, public engine::ITemplateBound {
public:
    void BindTemplate(engine::TemplateBinder& binder) override;
    void Play(double seconds, std::function<void()> onComplete);

protected:
    void OnDestroy() override { _disposables.Dispose(); }

private:
    engine::Routine Run(double seconds);
    void Close();

    engine::Ref<engine::Text> _countText;
    engine::Ref<engine::Button> _closeButton;
    std::function<void()> _onComplete;
    engine::CompositeDisposable _disposables;
};

}  // namespace zob

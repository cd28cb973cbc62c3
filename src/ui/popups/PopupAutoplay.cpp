/*
 * Times the current popup frame by frame and clicks its autoplay button once the delay is over.
 * The state belongs to one popup at a time and starts afresh when another takes its place.
 */
#include "ui/popups/PopupAutoplay.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/Autoplay.h"
#include "ui/PopupsManager.h"

namespace zob {

using namespace engine;

void PopupAutoplay::Update(double dt) {
    // While popups are held, or during an animation, the time does not count.
    if (auto* autoplay = GetEngine().GetService<Autoplay>(); autoplay && autoplay->PopupsHeld()) return;
    BasePopup* popup = _popups.CurrentPopup();
    if (!popup || popup->IsAnimating()) return;
    if (_seen.Get() != popup) {
        _seen = popup;
        _shownFor = 0;
        _pressed = false;
    }
    _shownFor += dt;
    // With updates of 0.2 s the sum goes 0.2, 0.4, 0.6, so the press comes on the third.
    if (_pressed || _shownFor < PressAfterSeconds) return;
    Button* button = popup->AutoplayButton();
    if (!button) return;
    // A refusal does not set _pressed, so the label is asked about again on the next update.
    if (auto* label = button->GetNode().GetComponentInChildren<Text>(true);
        label && _refuses && _refuses(label->GetText()))
        return;
    _pressed = true;
    button->Click();
}

}  // namespace zob

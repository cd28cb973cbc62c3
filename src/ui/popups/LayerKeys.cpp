/*
 * Routes key presses to the popup or panel on top, from a frame hook set up in Awake. A popup is
 * looked at first and ends the frame's handling; a panel gets its turn only when no popup is up,
 * and with neither the keys are left alone.
 */
#include "ui/popups/LayerKeys.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "ui/PanelsManager.h"
#include "ui/PopupsManager.h"

namespace zob {

using namespace engine;

void LayerKeys::Awake() {
    _hook = GetEngine().AddFrameHook([this](double) { OnFrame(); });
}

void LayerKeys::OnFrame() {
    Input& input = Input::Of(GetEngine());
    if (!input.AnyKeyDown()) return;
    // Both are read before anything is consumed, because the choices below still need them.
    const bool escape = input.GetKeyDown(Key::Escape);
    const bool enter = input.GetKeyDown(Key::Return);
    if (BasePopup* popup = _popups.CurrentPopup()) {
        // Taken even while the popup animates, so a press made then is dropped rather than passed
        // to the layers below.
        input.ConsumeAllKeysDown();
        if (popup->IsAnimating()) return;
        Button* button = escape ? popup->CancelButton() : enter ? popup->MainButton() : nullptr;
        if (button) button->Click();
        return;
    }
    BasePanel* panel = _panels.CurrentPanel();
    if (!panel) return;
    // The panel has to see the keys before the loop takes them away.
    if (!panel->IsHiding()) panel->OnKeysDown(input);
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
        const Key key = static_cast<Key>(k);
        if (key != Key::Up && key != Key::Down) input.ConsumeKeyDown(key);
    }
    if (!escape || panel->IsHiding()) return;
    if (Button* close = panel->CloseButton()) {
        // A close button that is locked or hidden swallows Escape; EscapeCloses is asked only of
        // panels without one.
        if (close->Interactable() && close->GetNode().ActiveInHierarchy()) close->Click();
    } else if (panel->EscapeCloses()) {
        _panels.HidePanel();
    }
}

}  // namespace zob

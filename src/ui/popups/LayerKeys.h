#pragma once

#include "engine/core/Component.h"
#include "engine/reactive/Subscription.h"

namespace zob {

class PanelsManager;
class PopupsManager;

// Keyboard (and a phone's back button, which arrives as Escape) for the two layers above the
// screens. While a popup is up it takes every key press: Escape presses its cancel button, Enter its
// main one (a guarded button that is not yet pressable ignores the key, as it ignores a tap). While a
// panel holds the slot, Escape closes it (through its own close button where it has one) and the
// keys of the screens below (Enter, arrows, letters) are kept from them; Up and Down stay for the
// panel's own scrolling.
// It runs before any component's update each frame, so the screens never see what it took.
class LayerKeys : public engine::Component {
public:
    LayerKeys(PanelsManager& panels, PopupsManager& popups) : _panels(panels), _popups(popups) {}

protected:
    void Awake() override;
    void OnDestroy() override { _hook.Dispose(); }

private:
    void OnFrame();

    PanelsManager& _panels;
    PopupsManager& _popups;
    engine::Subscription _hook;
};

}  // namespace zob

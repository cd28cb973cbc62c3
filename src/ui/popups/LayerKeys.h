#pragma once

#include "engine/core/Component.h"

namespace zob {

class PanelsManager;
class PopupsManager;

// Keyboard (and a phone's back button, which arrives as Escape) for the two layers: Escape presses
// the top popup's cancel button, or else closes the current panel; Enter presses the top popup's
// main button. A guarded button that is not yet pressable ignores the key, as it ignores a tap.
class LayerKeys : public engine::Component {
public:
    LayerKeys(PanelsManager& panels, PopupsManager& popups) : _panels(panels), _popups(popups) {}

protected:
    void Update(double dt) override;

private:
    PanelsManager& _panels;
    PopupsManager& _popups;
};

}  // namespace zob

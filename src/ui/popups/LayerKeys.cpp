#include "ui/popups/LayerKeys.h"

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "ui/PanelsManager.h"
#include "ui/PopupsManager.h"

namespace zob {

using namespace engine;

void LayerKeys::Update(double) {
    Input& input = Input::Of(GetEngine());
    const bool escape = input.GetKeyDown(Key::Escape);
    const bool enter = input.GetKeyDown(Key::Return);
    if (!escape && !enter) return;
    if (BasePopup* popup = _popups.CurrentPopup()) {
        if (popup->IsAnimating()) return;
        Button* button = escape ? popup->CancelButton() : popup->MainButton();
        if (button) button->Click();
        return;
    }
    if (escape && _panels.CurrentPanel()) _panels.HidePanel();
}

}  // namespace zob

#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace zob {

class PopupsManager;
class BasePopup;

// Automation: presses what a player would on each popup once it has been up a moment (OK, claim,
// "no" to leaving the table, "later" to the rating), once per popup. A button whose label `refuses`
// (the RETRY of the start-up's failures) is never pressed: the run must end there.
class PopupAutoplay : public engine::Component {
public:
    static constexpr double PressAfterSeconds = 0.5;

    PopupAutoplay(PopupsManager& popups, std::function<bool(const std::string&)> refuses)
        : _popups(popups), _refuses(std::move(refuses)) {}

protected:
    void Update(double dt) override;

private:
    PopupsManager& _popups;
    std::function<bool(const std::string&)> _refuses;
    engine::Ref<BasePopup> _seen;
    double _shownFor = 0;
    bool _pressed = false;
};

}  // namespace zob

#pragma once

#include <functional>

#include "engine/core/Component.h"

namespace zob {

// A view that comes and goes through its own show and hide routines.
class BaseView : public engine::Component {
public:
    using Callback = std::function<void()>;

    // Start the routine on this view and return at once; either callback may be empty.
    // Refused (logged) while the view's node is inactive, as nothing would run the routine.
    void Show(Callback beforeShow = {}, Callback afterShow = {}) {
        StartRoutine(show(std::move(beforeShow), std::move(afterShow)));
    }
    void Hide(Callback beforeHide = {}, Callback afterHide = {}) {
        StartRoutine(hide(std::move(beforeHide), std::move(afterHide)));
    }

protected:
    virtual engine::Routine show(Callback beforeShow, Callback afterShow) = 0;
    virtual engine::Routine hide(Callback beforeHide, Callback afterHide) = 0;
};

}  // namespace zob

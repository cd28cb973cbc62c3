#pragma once

#include "engine/core/Component.h"
#include "engine/templates/TemplateBinder.h"

namespace zob {

// A spinner: turns its node steadily while active. Authored "_degreesPerSecond" (default 270,
// clockwise).
class Loader : public engine::Component, public engine::ITemplateBound {
public:
    void BindTemplate(engine::TemplateBinder& binder) override { binder.Value(_degreesPerSecond, "_degreesPerSecond"); }

protected:
    void Update(double dt) override;

private:
    float _degreesPerSecond = 270;
};

}  // namespace zob

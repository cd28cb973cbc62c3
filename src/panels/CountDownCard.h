#pragma once

#include "engine/base/Object.h"
#include "engine/core/Component.h"
#include "engine/templates/TemplateBinder.h"

namespace zob::engine {
class Text;
}

namespace zob {

// One numbered card of the waiting panel's count-down.
class CountDownCard : public engine::Component, public engine::ITemplateBound {
public:
    engine::Ref<engine::Text> countText;

    // Authored as "countText".
    void BindTemplate(engine::TemplateBinder& binder) override;
    void Init(int count);
};

}  // namespace zob

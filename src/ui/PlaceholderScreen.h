#pragma once

#include <string>

#include "engine/templates/TemplateBinder.h"
#include "ui/BaseScreen.h"

namespace zob::engine {
class Text;
}

namespace zob {

// Stands in for a screen whose own view does not exist yet: says where the player would be.
class PlaceholderScreen : public BaseScreen, public engine::ITemplateBound {
public:
    void BindTemplate(engine::TemplateBinder& binder) override;
    void SetMessage(const std::string& message);

private:
    engine::Ref<engine::Text> _message;
};

}  // namespace zob

/*
 * Binds one text element from the template and writes the given message to it if present.
 */
#include "ui/PlaceholderScreen.h"

#include "engine/ui/Text.h"

namespace zob {

void PlaceholderScreen::BindTemplate(engine::TemplateBinder& binder) { binder.Bind(_message, "_message"); }

void PlaceholderScreen::SetMessage(const std::string& message) {
    if (auto* text = _message.Get()) text->SetText(message);
}

}  // namespace zob

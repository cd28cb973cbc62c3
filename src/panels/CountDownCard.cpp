/*
 * Writes a number into the card's bound text, and does nothing when no text is bound.
 */
#include "panels/CountDownCard.h"

#include <string>

#include "engine/ui/Text.h"

namespace zob {

void CountDownCard::BindTemplate(engine::TemplateBinder& binder) { binder.Bind(countText, "countText"); }

void CountDownCard::Init(int count) {
    if (countText) countText->SetText(std::to_string(count));
}

}  // namespace zob

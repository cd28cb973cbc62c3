/*
 * Scrolls a text taller than its view by drag, wheel and the Up and Down keys. Each input goes
 * through ScrollBy, which keeps the content's offset between 0 and MaxOffset. Update fits the
 * content to the text before it reads the keys.
 */
#include "settings/DragScrollView.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"

namespace zob {

using namespace engine;

void DragScrollView::BindTemplate(TemplateBinder& binder) {
    binder.Fields(ZOB_VIEW_FIELD(_content), ZOB_VIEW_FIELD(_text));
}

float DragScrollView::Offset() const { return _content ? _content->Transform().AnchoredPosition().y : 0; }

float DragScrollView::TextHeight() {
    const float width = _text->GetNode().Transform().Size().x;
    // Measures again only when text, font or width changed, since Update asks on every call.
    // Callers check _text first.
    if (_text->GetText() != _measuredText || _text->FontName() != _measuredFont || width != _measuredWidth) {
        _measuredText = _text->GetText();
        _measuredFont = _text->FontName();
        _measuredWidth = width;
        _height = _text->PreferredHeight();
    }
    return _height;
}

float DragScrollView::MaxOffset() {
    if (!_content || !_text) return 0;
    const float viewport = GetNode().Transform().Size().y;
    // Text 500 tall in a view of 300 gives 200; text that fits gives 0.
    return std::max(0.0f, TextHeight() - viewport);
}

void DragScrollView::ScrollBy(float dy) {
    if (!_content) return;
    auto& t = _content->Transform();
    // At offset 180 with a maximum of 200, a step of 50 stops at 200.
    const float y = std::clamp(t.AnchoredPosition().y + dy, 0.0f, MaxOffset());
    t.SetAnchoredPosition({t.AnchoredPosition().x, y});
}

void DragScrollView::OnBeginDrag(PointerEventData&) {}
void DragScrollView::OnDrag(PointerEventData& e) { ScrollBy(e.delta.y); }
void DragScrollView::OnEndDrag(PointerEventData&) {}
// Wheel away from the user shows what is above.
void DragScrollView::OnScroll(PointerEventData& e) { ScrollBy(-e.scrollDelta.y * KeyStep); }

void DragScrollView::Update(double) {
    if (!_content || !_text) return;
    // Keep the text's box as tall as the text, so all of it is laid out and can be reached.
    auto& ct = _content->Transform();
    const float height = std::max(TextHeight(), GetNode().Transform().Size().y);
    if (ct.SizeDelta().y != height) ct.SetSizeDelta({ct.SizeDelta().x, height});
    Input& input = Input::Of(GetEngine());
    if (input.GetKeyDown(Key::Down)) ScrollBy(KeyStep);
    if (input.GetKeyDown(Key::Up)) ScrollBy(-KeyStep);
    // Shorter text or a taller view can leave the offset past the end; a zero step clamps it back.
    if (Offset() > MaxOffset()) ScrollBy(0);
}

}  // namespace zob

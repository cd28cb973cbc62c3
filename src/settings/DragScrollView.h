#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/templates/TemplateBinder.h"
#include "engine/ui/EventHandlers.h"

namespace zob::engine {
class Text;
}

namespace zob {

// A vertical scroll of one long text inside a masked viewport (this node): dragging moves the
// content, Up and Down keys and the mouse wheel step it; it never scrolls past either end. The content's height
// follows the text, so a language change that lengthens it still scrolls to its end.
// Authored "_content" (the node that moves, anchored at the viewport's top) and "_text".
class DragScrollView : public engine::Component,
                       public engine::ITemplateBound,
                       public engine::IBeginDragHandler,
                       public engine::IDragHandler,
                       public engine::IEndDragHandler,
                       public engine::IScrollHandler {
public:
    static constexpr float KeyStep = 120;  // also one wheel notch

    void BindTemplate(engine::TemplateBinder& binder) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void OnScroll(engine::PointerEventData& e) override;

    // How far the content is scrolled (0 at the top) and how far it can go.
    float Offset() const;
    float MaxOffset();
    void ScrollBy(float dy);

protected:
    void Update(double dt) override;

private:
    // Measuring lays the whole text out: done again only when the text, its font or width change.
    float TextHeight();

    engine::Ref<engine::Node> _content;
    engine::Ref<engine::Text> _text;
    std::string _measuredText;
    std::string _measuredFont;
    float _measuredWidth = -1;
    float _height = 0;
};

}  // namespace zob

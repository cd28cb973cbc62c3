#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/templates/TemplateBinder.h"
#include "engine/ui/EventHandlers.h"

namespace zob::engine {

class Node;

// A vertical list of rows in a masked viewport: drag it (it keeps gliding after a flick and slows
// down), turn the mouse wheel over it, or let it follow the rows it is given. Rows are the caller's
// nodes under `_content`; the list only stacks and moves them.
//  - Rows stand top to bottom in order, each `_rowHeight` tall with `_spacing` between; the content
//    is as tall as its rows and never scrolls past its ends (nor at all when it fits).
//  - Rows are made when the caller adds them (nothing is made ahead); RowsInView says which are
//    on screen, for a caller that fills rows lazily.
//  - Knows nothing of what the rows show. Main thread only.
class ScrollList : public Component,
                   public ITemplateBound,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    // Authored.
    Ref<Node> _content;  // the moving parent of the rows, a child of the (masked) viewport
    float _rowHeight = 100;
    float _spacing = 0;
    float _deceleration = 0.135f;  // velocity kept per second of gliding
    float _wheelStep = 120;  // canvas pixels per wheel notch

    void BindTemplate(TemplateBinder& binder) override;

    // Places `row` (already a child of `_content`) after the others and grows the content.
    void AddRow(Node& row);
    // Forgets every row (the caller destroys them) and goes back to the top.
    void Clear();
    int RowCount() const { return static_cast<int>(_rows.size()); }

    // How far the content has moved up from the top, in canvas pixels; 0 at the top.
    float Offset() const { return _offset; }
    void SetOffset(float offset);
    float MaxOffset() const;
    // First and one-past-last row index at least partly in view.
    std::pair<int, int> RowsInView() const;
    // Top y of row i inside the content (0 for the first, negative downwards).
    float RowTop(int index) const { return -index * (_rowHeight + _spacing); }

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

protected:
    void Update(double dt) override;

private:
    float ViewHeight() const;
    void Layout();
    void ApplyOffset();

    std::vector<Ref<Node>> _rows;
    float _offset = 0;
    float _velocity = 0;  // canvas pixels per second, positive upwards
    bool _dragging = false;
    double _lastDragTime = 0;
    double _clock = 0;
};

}  // namespace zob::engine

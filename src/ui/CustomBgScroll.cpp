/*
 * Slides a background so that a chosen page comes to the anchor, by moving the pivot to the page's
 * place and the anchored x to zero together. The pages' own anchored positions are the input.
 */
#include "ui/CustomBgScroll.h"

#include "engine/anim/Tweens.h"
#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"

namespace zob {

using namespace engine;

void CustomBgScroll::BindTemplate(TemplateBinder& binder) {
    binder.Fields(ZOB_VIEW_FIELD(_pagesList), ZOB_VIEW_FIELD(_bgRectTransform), ZOB_VIEW_VALUE(_scrollSeconds),
                  ZOB_VIEW_VALUE(_scrollEase));
}

void CustomBgScroll::ScrollToPage(int pageIndex) {
    Node* bg = _bgRectTransform.Get();
    if (!bg) return;
    if (pageIndex < 0 || pageIndex >= static_cast<int>(_pagesList.size()) || !_pagesList[pageIndex]) {
        Log::Warning("CustomBgScroll: no page " + std::to_string(pageIndex));
        return;
    }
    RectTransform& t = bg->Transform();
    const float width = t.Rect().width;
    // Guards the division below.
    if (width <= 0) return;
    const float x = _pagesList[pageIndex]->Transform().AnchoredPosition().x;
    // Takes x as an offset from the background's centre: with a width of 2000, a page at 0 gives
    // 0.5 and a page at 500 gives 0.75.
    const float pivotX = (x + width * 0.5f) / width;
    // A new scroll replaces one still running instead of fighting it.
    _pivotTween.Kill();
    _positionTween.Kill();
    _pivotTween = Tweens::PivotXTo(*bg, pivotX, _scrollSeconds).SetEase(_scrollEase);
    _positionTween = Tweens::AnchorPosX(*bg, 0.0f, _scrollSeconds).SetEase(_scrollEase);
}

}  // namespace zob

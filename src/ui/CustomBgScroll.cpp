#include "ui/CustomBgScroll.h"

#include <iterator>

#include "engine/anim/TweenManager.h"
#include "engine/core/Engine.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"

namespace zob {

using namespace engine;

namespace {

constexpr const char* EaseNames[] = {
    "Linear",    "InSine",    "OutSine",    "InOutSine",    "InQuad",    "OutQuad",    "InOutQuad",    "InCubic",
    "OutCubic",  "InOutCubic", "InQuart",   "OutQuart",     "InOutQuart", "InQuint",   "OutQuint",     "InOutQuint",
    "InExpo",    "OutExpo",   "InOutExpo",  "InCirc",       "OutCirc",   "InOutCirc",  "InBack",       "OutBack",
    "InOutBack", "InElastic", "OutElastic", "InOutElastic", "InBounce",  "OutBounce",  "InOutBounce",
};
static_assert(std::size(EaseNames) == kEaseCount);

}  // namespace

void CustomBgScroll::BindTemplate(TemplateBinder& binder) {
    binder.Bind(_pagesList, "_pagesList");
    binder.Bind(_bgRectTransform, "_bgRectTransform");
    binder.Value(_scrollSeconds, "_scrollSeconds");
    std::string ease;
    binder.Value(ease, "_scrollEase");
    if (ease.empty()) return;
    for (int i = 0; i < kEaseCount; ++i)
        if (ease == EaseNames[i]) {
            _scrollEase = static_cast<Ease>(i);
            return;
        }
    binder.Fail("_scrollEase", "unknown easing \"" + ease + "\"");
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
    if (width <= 0) return;
    const float x = _pagesList[pageIndex]->Transform().AnchoredPosition().x;
    const float pivotX = (x + width * 0.5f) / width;
    // A new scroll replaces one still running instead of fighting it.
    _pivotTween.Kill();
    _positionTween.Kill();
    TweenManager& tweens = GetEngine().Tweens();
    _pivotTween = tweens
                      .To<float>(bg, [&t] { return t.Pivot().x; },
                                 [&t](float v) { t.SetPivot({v, t.Pivot().y}); }, pivotX, _scrollSeconds)
                      .SetEase(_scrollEase);
    _positionTween = tweens
                         .To<float>(bg, [&t] { return t.AnchoredPosition().x; },
                                    [&t](float v) { t.SetAnchoredPosition({v, t.AnchoredPosition().y}); }, 0.0f,
                                    _scrollSeconds)
                         .SetEase(_scrollEase);
}

}  // namespace zob

#pragma once

#include <vector>

#include "engine/anim/Easing.h"
#include "engine/anim/Tween.h"
#include "engine/base/Object.h"
#include "engine/core/Component.h"
#include "engine/templates/TemplateBinder.h"

namespace zob::engine {
class RectTransform;
}

namespace zob {

// A wide background behind paged content that slides so the chosen page's area is centred.
class CustomBgScroll : public engine::Component, public engine::ITemplateBound {
public:
    std::vector<engine::Ref<engine::Node>> _pagesList;
    engine::Ref<engine::Node> _bgRectTransform;
    engine::Ease _scrollEase = engine::Ease::OutQuad;
    float _scrollSeconds = 0.3f;

    // Authored as: "_pagesList": [nodes], "_bgRectTransform": node, "_scrollEase": "OutQuad",
    // "_scrollSeconds": 0.3.
    void BindTemplate(engine::TemplateBinder& binder) override;

    // An index outside the pages does nothing.
    void ScrollToPage(int pageIndex);

private:
    engine::Tween _pivotTween;
    engine::Tween _positionTween;
};

}  // namespace zob

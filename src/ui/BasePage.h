#pragma once

#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/BaseView.h"

namespace zob {

// A sub-page of a screen (the store's gold and free pages) that animates its own position and
// alpha; each page defines its show and hide routines. The page's node carries a CanvasGroup
// (added when the template has none).
class BasePage : public BaseView {
public:
    engine::RectTransform& Rect() { return GetNode().Transform(); }
    engine::CanvasGroup& Group() { return *canvasGroup; }

protected:
    void Awake() override {
        canvasGroup = GetNode().GetComponent<engine::CanvasGroup>();
        if (!canvasGroup) canvasGroup = &GetNode().AddComponent<engine::CanvasGroup>();
    }

    engine::Ref<engine::CanvasGroup> canvasGroup;
};

}  // namespace zob

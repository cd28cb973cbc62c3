/*
 * Fades a full screen in and out through its CanvasGroup and switches drawing and touch around the
 * fade. Awake collects the three components that the routines work on. The canvas is on before the
 * first step in and off after the last step out, while the raycaster is on only when the fade in
 * is complete.
 */
#include "ui/BaseScreen.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Raycaster.h"

namespace zob {

using namespace engine;

void BaseScreen::Awake() {
    Node& node = GetNode();
    _canvas = node.GetComponent<Canvas>();
    _canvasGroup = node.GetComponent<CanvasGroup>();
    _raycaster = node.GetComponent<Raycaster>();
    _container = &node.Transform();
    // Missing parts would make the fades spin for ever: give the screen what it needs instead.
    if (!_canvas) {
        Log::Warning("BaseScreen " + node.Name() + ": no Canvas, adding one");
        _canvas = &node.AddComponent<Canvas>();
    }
    if (!_canvasGroup) {
        Log::Warning("BaseScreen " + node.Name() + ": no CanvasGroup, adding one");
        _canvasGroup = &node.AddComponent<CanvasGroup>();
    }
    if (!_raycaster) {
        Log::Warning("BaseScreen " + node.Name() + ": no Raycaster, adding one");
        _raycaster = &node.AddComponent<Raycaster>();
    }
}

Routine BaseScreen::show(Callback beforeShow, Callback afterShow) {
    if (beforeShow) beforeShow();
    if (_canvas) _canvas->SetEnabled(true);
    // From 0, 33 steps give about 0.99 and the next about 1.02, so the exit test counts on the
    // group limiting its alpha to 1. The group is looked up again after each wait, as it may have
    // been destroyed meanwhile.
    while (_canvasGroup && _canvasGroup->Alpha() != 1.f) {
        _canvasGroup->SetAlpha(_canvasGroup->Alpha() + FadeInStep);
        co_await Wait(FadeWait);
    }
    if (afterShow) afterShow();
    if (_raycaster) _raycaster->SetEnabled(true);
}

Routine BaseScreen::hide(Callback /*beforeHide*/, Callback afterHide) {
    if (_raycaster) _raycaster->SetEnabled(false);
    // 0.5 is exact in a float, so a full alpha goes to 0.5 and then to exactly 0.
    while (_canvasGroup && _canvasGroup->Alpha() != 0.f) {
        _canvasGroup->SetAlpha(_canvasGroup->Alpha() - FadeOutStep);
        co_await Wait(FadeWait);
    }
    if (afterHide) afterHide();
    if (_canvas) _canvas->SetEnabled(false);
}

}  // namespace zob

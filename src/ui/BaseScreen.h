#pragma once

#include "engine/core/Object.h"
#include "net/bodies/AnswerBodies.h"
#include "ui/BaseView.h"

namespace zob::engine {
class Canvas;
class CanvasGroup;
class Raycaster;
class RectTransform;
}  // namespace zob::engine

namespace zob {

// A full screen: fades in by 0.03 of alpha every 0.01 s and takes touches only once fully shown;
// stops taking touches the moment it starts hiding and fades out in two steps of 0.5.
// The screen's own node carries a Canvas, a CanvasGroup and a Raycaster (taken in Awake).
class BaseScreen : public BaseView {
public:
    // Called by the screen manager when the screen is prepared, and when it is let go.
    virtual void Initialize() {}
    virtual void Deinitialize() {}
    // The lobby is prepared with the rooms answer; other screens ignore it.
    virtual void InitializeRooms(const RoomsResponse& /*rooms*/) { Initialize(); }

    engine::Canvas* GetCanvas() const { return _canvas.Get(); }
    engine::CanvasGroup* GetCanvasGroup() const { return _canvasGroup.Get(); }
    engine::Raycaster* GetRaycaster() const { return _raycaster.Get(); }

    static constexpr float FadeInStep = 0.03f;
    static constexpr float FadeOutStep = 0.5f;
    static constexpr double FadeWait = 0.01;

protected:
    void Awake() override;
    engine::Routine show(Callback beforeShow, Callback afterShow) override;
    engine::Routine hide(Callback beforeHide, Callback afterHide) override;

    engine::Ref<engine::Canvas> _canvas;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    engine::Ref<engine::Raycaster> _raycaster;
    engine::RectTransform* _container = nullptr;  // the screen node's own transform
};

}  // namespace zob

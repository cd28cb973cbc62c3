/*
 * Runs a panel's show and hide as one protocol around replaceable animations. Each start takes a
 * new generation number, and the callback at the animation's end acts only while that number is
 * still the latest. The steps after a hide, down to destroying the node, hang on that callback.
 */
#include "ui/BasePanel.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"

namespace zob {

using namespace engine;

void BasePanel::BindTemplate(TemplateBinder& binder) {
    binder.Fields(ZOB_VIEW_VALUE(_requiresDimmer), ZOB_VIEW_VALUE(_destroyAfterHide));
    // Without the field the panel keeps its default, Bottom; an unknown word fails the binding.
    if (binder.Has("_orientation")) {
        std::string o;
        binder.Value(o, "_orientation");
        if (o == "Left") _orientation = PanelOrientation::Left;
        else if (o == "Right") _orientation = PanelOrientation::Right;
        else if (o == "Top") _orientation = PanelOrientation::Top;
        else if (o == "Bottom") _orientation = PanelOrientation::Bottom;
        else binder.Fail("_orientation", "expected Left, Right, Top or Bottom");
    }
    if (binder.Has("_panelTransform")) binder.BindOptional(_panelTransform, "_panelTransform");
}

Node& BasePanel::SlidingArea() const { return _panelTransform ? *_panelTransform : GetNode(); }

void BasePanel::Show(Callback /*beforeShow*/, Callback afterShow) {
    _hiding = false;
    _isAnimating = true;
    const int generation = ++_generation;
    ShowAnimation([this, generation, afterShow = std::move(afterShow)] {
        // If this Show took 1 and a Hide then took 2, a late end of the show finds 2 and does
        // nothing.
        if (generation != _generation) return;
        if (afterShow) afterShow();
        _isAnimating = false;
    });
}

void BasePanel::Hide(Callback /*beforeHide*/, Callback afterHide) {
    if (_hiding) return;
    _hiding = true;
    _isAnimating = true;
    const int generation = ++_generation;
    HideAnimation([this, generation, afterHide = std::move(afterHide)] {
        if (generation != _generation) return;
        // Sliding panels report first, then settle; the caller may show the next panel at once.
        Ref<BasePanel> self(this);
        if (afterHide) afterHide();
        // afterHide may have destroyed the panel, and its members must not be touched then.
        if (!self) return;
        _isAnimating = false;
        _hiding = false;
        if (_destroyAfterHide) GetEngine().Destroy(GetNode(), GetEngine().DeltaTime());
    });
}

void BasePanel::ShowAnimation(Callback done) {
    Node& area = SlidingArea();
    Tweens::Kill(area);
    Tweens::AnchorPosY(area, 0.0f, SlideInSeconds).SetEase(Ease::OutExpo).OnComplete(std::move(done));
}

void BasePanel::HideAnimation(Callback done) {
    Node& area = SlidingArea();
    const float height = area.Transform().Size().y;
    // Left and Right leave downwards like Bottom: at a height of 400 they go to -400, and Top goes
    // to 400.
    const float target = _orientation == PanelOrientation::Top ? height : -height;
    Tweens::Kill(area);
    Tweens::AnchorPosY(area, target, SlideOutSeconds).SetEase(Ease::OutSine).OnComplete(std::move(done));
}

}  // namespace zob

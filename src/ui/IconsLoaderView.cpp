#include "ui/IconsLoaderView.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Image.h"
#include "ui/Utils.h"

namespace zob {

using namespace engine;

void IconsLoaderView::StartAnim(float delay) { StartRoutine(Loader(delay)); }

void IconsLoaderView::BindTemplate(TemplateBinder& binder) {
    binder.Fields(ZOB_VIEW_FIELD(_icons));
    TemplateRef prefab;
    binder.Bind(prefab, "_iconPrefab");
    _iconPrefab = [prefab](Node& parent) -> Node& { return prefab.Instantiate(parent); };
    binder.Fields(ZOB_VIEW_FIELD(_mask));
}

Routine IconsLoaderView::Loader(float delay) {
    co_await Wait(Utils::Seconds(delay));
    Engine& engine = GetEngine();
    // Runs while the view is active: deactivating or destroying it ends the routine.
    for (;;) {
        Node* mask = _mask.Get();
        if (!mask || !_iconPrefab) co_return;
        Node& icon = _iconPrefab(*mask);
        // The prefab is authored inactive beside the view; each copy falls into sight.
        icon.SetActive(true);
        if (!_icons.empty()) {
            if (auto* image = icon.GetComponent<Image>()) {
                std::uniform_int_distribution<std::size_t> pick(0, _icons.size() - 1);
                image->SetSprite(_icons[pick(_rng)]);
            }
        }
        RectTransform& t = icon.Transform();
        t.SetAnchoredPosition({t.AnchoredPosition().x, TopY});
        Tweens::AnchorPosY(icon, 0, FallSeconds);
        co_await Wait(FallSeconds);

        Ref<Node> self(icon);
        Ref<Node> view(GetNode());
        Tweens::AnchorPosY(icon, BottomY, FallSeconds).SetDelay(PauseSeconds).OnComplete([this, self, view, &engine] {
            if (!view) return;
            // The icon recorded last shrinks away, as it always has.
            if (Node* prev = _previous.Get(); prev && !prev->IsDestroying()) {
                Ref<Node> prevRef(*prev);
                Tweens::ScaleTo(*prev, 0.0f, ShrinkSeconds).OnComplete([prevRef, &engine] {
                    if (Node* n = prevRef.Get()) engine.Destroy(*n);
                });
            }
            // An icon that has left the mask is gone for good, so none piles up out of sight.
            if (Node* n = self.Get(); n && !n->IsDestroying()) engine.Destroy(*n);
        });
        _previous = icon;
    }
}

}  // namespace zob

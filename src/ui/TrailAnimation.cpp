/*
 * Sends copies off one at a time from a routine that the container owns. Each copy gets a linear
 * move tween that destroys it on arrival, while the routine only spaces the launches and then
 * reports completion.
 */
#include "ui/TrailAnimation.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "ui/Utils.h"

namespace zob {

using namespace engine;

TrailAnimation::TrailAnimation(Prefab prefab, Node& container, Scale scale)
    : _prefab(std::move(prefab)), _container(container), _scale(scale) {}

RoutineHandle TrailAnimation::StartTrailAnimation(Vec3 startPoint, Vec3 endPoint, int count, float duration,
                                                  std::function<void()> onComplete) {
    Node* container = _container.Get();
    // The empty handle means no flight began, and onComplete is not called.
    if (!container || !_prefab) return {};
    // Owned by the container: if it goes, the flight stops and nothing is called back.
    return container->GetEngine().Routines().Start(Trail(startPoint, endPoint, count, duration, std::move(onComplete)),
                                                   container);
}

Routine TrailAnimation::Trail(Vec3 startPoint, Vec3 endPoint, int count, float duration,
                              std::function<void()> onComplete) {
    // Copies of what the routine needs: the animation object may be gone before the flight ends.
    Prefab prefab = _prefab;
    // Checked again on each pass, because the container can go away during a wait.
    Ref<Node> container = _container;
    const Scale scale = _scale;
    for (int i = 0; i < count; ++i) {
        Node* parent = container.Get();
        if (!parent) co_return;
        Node& copy = prefab(*parent);
        Engine& engine = copy.GetEngine();
        copy.Transform().SetPosition(startPoint);
        // The tween callback holds a Ref, not the bare reference, so a copy destroyed before
        // arrival is not destroyed again.
        Ref<Node> flying(copy);
        Tweens::MoveTo(copy, endPoint, FlightSeconds).SetEase(Ease::Linear).OnComplete([flying, &engine] {
            if (Node* n = flying.Get()) engine.Destroy(*n);
        });
        if (scale == Scale::ShrinkOnArrival) Tweens::ScaleTo(copy, ArrivalScale, FlightSeconds).SetEase(Ease::Linear);
        // With 10 copies over 1 s the gap is 0.1 s: the last copy leaves at 0.9 s and lands at 1.1
        // s, while onComplete runs at 1.0 s. A count of zero never reaches this division and
        // completes at once.
        co_await Wait(Utils::Seconds(duration) / count);
    }
    if (onComplete) onComplete();
}

}  // namespace zob

#include "ui/TrailAnimation.h"

#include "engine/anim/TweenManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "ui/Utils.h"

namespace zob {

using namespace engine;

TrailAnimation::TrailAnimation(Prefab prefab, Node& container, bool changeScale)
    : _prefab(std::move(prefab)), _container(container), _changeScale(changeScale) {}

RoutineHandle TrailAnimation::StartTrailAnimation(Vec3 startPoint, Vec3 endPoint, int count, float duration,
                                                  std::function<void()> onComplete) {
    Node* container = _container.Get();
    if (!container || !_prefab) return {};
    // Owned by the container: if it goes, the flight stops and nothing is called back.
    return container->GetEngine().Routines().Start(Trail(startPoint, endPoint, count, duration, std::move(onComplete)),
                                                   container);
}

Routine TrailAnimation::Trail(Vec3 startPoint, Vec3 endPoint, int count, float duration,
                              std::function<void()> onComplete) {
    // Copies of what the routine needs: the animation object may be gone before the flight ends.
    Prefab prefab = _prefab;
    Ref<Node> container = _container;
    const bool changeScale = _changeScale;
    for (int i = 0; i < count; ++i) {
        Node* parent = container.Get();
        if (!parent) co_return;
        Node& copy = prefab(*parent);
        Engine& engine = copy.GetEngine();
        RectTransform& t = copy.Transform();
        t.SetPosition(startPoint);
        Ref<Node> flying(copy);
        engine.Tweens()
            .To<Vec3>(&copy, [&t] { return t.Position(); }, [&t](Vec3 p) { t.SetPosition(p); }, endPoint,
                      FlightSeconds)
            .SetEase(Ease::Linear)
            .OnComplete([flying, &engine] {
                if (Node* n = flying.Get()) engine.Destroy(*n);
            });
        if (changeScale)
            engine.Tweens()
                .To<Vec3>(&copy, [&t] { return t.LocalScale(); }, [&t](Vec3 s) { t.SetLocalScale(s); },
                          Vec3{ArrivalScale, ArrivalScale, ArrivalScale}, FlightSeconds)
                .SetEase(Ease::Linear);
        co_await Wait(Utils::Seconds(duration) / count);
    }
    if (onComplete) onComplete();
}

}  // namespace zob

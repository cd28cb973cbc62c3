/*
 * Advances the program frame by frame and carries out destruction. Step fixes the order: input,
 * queued work, hooks, component updates, routines, tweens, deferred destruction, then rendering.
 * Run calls Step repeatedly and paces it against a steady clock. Destroy only queues its target,
 * which normally survives until the destruction stage of a frame, while DestroyImmediate acts at
 * once. Weak handles in the queues let a target die earlier by another route.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "engine/anim/TweenManager.h"
#include "engine/base/Log.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace zob::engine {
namespace {
// Means "not registered" and must match the initial value of Component::_updateSlot.
constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
// Absorbs the rounding error of summing many frame times, so a delay is not missed by a frame for
// falling a hair short.
constexpr double kTimeEpsilon = 1e-9;
// Destruction callbacks may ask for more destruction; this many rounds run in the same frame.
constexpr int kDestroyRounds = 16;
}  // namespace

Engine::Engine() : _tweens(std::make_unique<TweenManager>()), _scene(std::make_unique<Scene>(*this)) {}

Engine::~Engine() {
    // The scene and scheduler are cleared while the queue and both backends still exist, so code
    // run by that teardown can still reach them. Work left in the queue is dropped unrun.
    _scene->Clear();
    _scheduler.Clear();
    _scene.reset();
    _queue.Clear();
    _render.reset();
    _input.reset();
}

void Engine::SetInputBackend(std::unique_ptr<IInputBackend> backend) { _input = std::move(backend); }
void Engine::SetRenderBackend(std::unique_ptr<IRenderBackend> backend) { _render = std::move(backend); }

Subscription Engine::AddFrameHook(std::function<void(double)> hook) { return _frameHooks.Add(std::move(hook)); }

void Engine::NotifyFocusChanged(bool hasFocus) {
    if (hasFocus == _hasFocus) return;
    _hasFocus = hasFocus;
    FocusChanged.Invoke(hasFocus);
}

void Engine::NotifyQuitRequested() {
    QuitRequested.Invoke();
    RequestQuit();
}

void Engine::Step(double dt) {
    // Written as !(dt >= 0) so that NaN is caught too; dt < 0 would let it through, and _time
    // would stay NaN from then on.
    if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
    _deltaTime = dt;
    _time += dt;
    ++_frameCount;
    _scheduler.BeginFrame(_time, _frameCount);

    if (_input) Guarded("input polling", [&] { _input->Poll(*this); });
    _queue.Drain();
    _frameHooks.Invoke(dt);
    RunUpdates(dt);
    _scheduler.Update();
    Guarded("tween update", [&] { _tweens->Update(dt); });
    // Placed after everything that may call Destroy in a normal frame, and before rendering, so
    // nodes destroyed this frame are not drawn.
    RunDeferredDestruction();
    if (_render) Guarded("rendering", [&] { _render->Render(*this); });
}

std::uint64_t Engine::Run(const RunOptions& options) {
    using Clock = std::chrono::steady_clock;
    const double step = options.targetFps > 0 ? 1.0 / options.targetFps : 1.0 / 60.0;
    const auto stepDuration = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(step));
    const auto backgroundStep = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(options.backgroundFps > 0 ? 1.0 / options.backgroundFps : step));
    auto last = Clock::now();
    auto next = last;
    std::uint64_t frames = 0;
    while (!_quitRequested && (options.maxFrames == 0 || frames < options.maxFrames)) {
        double dt = step;
        // The first frame has no earlier one to measure from and takes the nominal step. Later
        // ones use the measured time, capped so that a long stall does not become one huge step.
        if (!options.fixedStep && frames > 0) {
            const auto now = Clock::now();
            dt = std::min(std::chrono::duration<double>(now - last).count(), options.maxDeltaTime);
            last = now;
        } else {
            last = Clock::now();
        }
        Step(dt);
        ++frames;
        // Fixed-step runs never sleep: simulated time advances by the same step however fast the
        // frames complete.
        if (options.fixedStep) continue;
        // Adding to the previous deadline rather than to the present time keeps small delays from
        // accumulating. Without focus the longer interval wins: 60 fps with a background rate of
        // 10 waits 100 ms, while a background rate of 120 changes nothing.
        next += _hasFocus || options.backgroundFps <= 0 ? stepDuration : std::max(stepDuration, backgroundStep);
        const auto now = Clock::now();
        if (next + stepDuration < now) next = now;  // fell behind: do not try to catch up with a burst of frames
        else std::this_thread::sleep_until(next);
    }
    return frames;
}

void Engine::RegisterUpdate(Component& component) {
    if (component._updateSlot != kNoSlot) return;
    component._updateSlot = _updatables.size();
    _updatables.push_back(&component);
}

void Engine::UnregisterUpdate(Component& component) {
    if (component._updateSlot == kNoSlot) return;
    // The slot is emptied, not erased, because a pass may be walking the list by index and other
    // components remember their positions. RunUpdates closes the gaps afterwards.
    _updatables[component._updateSlot] = nullptr;
    component._updateSlot = kNoSlot;
    ++_updatableHoles;
}

void Engine::RunUpdates(double dt) {
    ++_updating;
    // Components enabled during this pass start and update from the next frame on.
    const std::size_t count = _updatables.size();
    // Every pending Start runs before the first Update, so an Update can count on its peers having
    // started. Slots are read afresh at each step, since an earlier callback may have emptied
    // them.
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = _updatables[i];
        if (!c || c->_started) continue;
        // Set before the call, so a Start that throws is not tried again.
        c->_started = true;
        Guarded("Start", [&] { c->Start(); });
    }
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = _updatables[i];
        if (!c || !c->_started) continue;
        Guarded("Update", [&] { c->Update(dt); });
    }
    --_updating;
    // Closes the gaps in place and keeps the order: [A, null, C] becomes [A, C], with C's slot
    // going from 2 to 1.
    if (_updatableHoles > 0) {
        std::size_t out = 0;
        for (Component* c : _updatables) {
            if (!c) continue;
            c->_updateSlot = out;
            _updatables[out++] = c;
        }
        _updatables.resize(out);
        _updatableHoles = 0;
    }
}

void Engine::Destroy(Node& node) {
    // The queued flag keeps a node from entering the queue twice.
    if (node._destroyQueued || node._destroying || !node.IsAlive()) return;
    node._destroyQueued = true;
    _destroyQueue.emplace_back(node);
}

void Engine::Destroy(Node& node, double delaySeconds) {
    if (delaySeconds <= 0) {
        Destroy(node);
        return;
    }
    // Due on the engine's own clock, the sum of the frame steps, so capped frames postpone it in
    // real time.
    _delayedDestroy.push_back({Ref<Node>(node), _time + delaySeconds});
}

void Engine::Destroy(Component& component) {
    if (!component.IsAlive()) return;
    // A component queued twice does no harm: its handle reads empty once the first entry has been
    // handled.
    _componentDestroyQueue.emplace_back(component);
}

void Engine::DestroyImmediate(Node& node) { DestroyNow(node); }

void Engine::RunDeferredDestruction() {
    if (!_delayedDestroy.empty()) {
        for (auto& d : _delayedDestroy) {
            Node* node = d.node.Get();
            if (node && _time + kTimeEpsilon >= d.due) {
                Destroy(*node);
                d.node.Reset();
            }
        }
        // Removes both the entries just reset and those whose node died before its time.
        std::erase_if(_delayedDestroy, [](const Delayed& d) { return !d.node; });
    }
    for (int round = 0; round < kDestroyRounds && (!_destroyQueue.empty() || !_componentDestroyQueue.empty());
         ++round) {
        // Taken out before the loop, so that callbacks asking for more destruction add to a fresh
        // queue instead of the one being walked. Whatever remains after the last round waits for
        // the next frame.
        auto components = std::move(_componentDestroyQueue);
        _componentDestroyQueue.clear();
        for (auto& c : components)
            if (Component* p = c.Get()) DestroyComponentNow(*p);
        auto nodes = std::move(_destroyQueue);
        _destroyQueue.clear();
        for (auto& n : nodes)
            if (Node* p = n.Get()) DestroyNow(*p);
    }
}

void Engine::DestroyNow(Node& node) {
    if (node._destroying || !node.IsAlive()) return;
    // Also refuses a node without a parent, as the parent's child list is where ownership is
    // released below.
    if (!node._parent || &node == &_scene->Root() || node._parent == &_scene->Root()) {
        Log::Error("the scene root and its layers cannot be destroyed");
        return;
    }
    // Set before deactivation, so an OnDisable callback can neither re-enter this function for the
    // node nor start a routine on it.
    node._destroying = true;
    if (node._activeInHierarchy) node.PropagateActive(false);

    // Visits a node's components before its children. The lambda receives itself to recurse, and
    // the loops use indices because a callback that grows either list would invalidate iterators.
    auto callOnDestroy = [](Node& n, auto& self) -> void {
        n._destroying = true;
        for (std::size_t i = 0; i < n._components.size(); ++i) {
            Component& c = *n._components[i];
            if (c._awake && c.IsAlive()) Guarded("OnDestroy", [&] { c.OnDestroy(); });
        }
        for (std::size_t i = 0; i < n._children.size(); ++i) self(*n._children[i], self);
    };
    callOnDestroy(node, callOnDestroy);

    // Weak handles read empty from here on; routines, timers and tweens of the subtree end quietly.
    std::vector<ObjectId> dead = std::move(_deadIds);
    dead.clear();
    auto markDead = [&dead](Node& n, auto& self) -> void {
        n.MarkDead();
        dead.push_back(n.Id());
        for (auto& c : n._components) {
            c->MarkDead();
            dead.push_back(c->Id());
        }
        for (auto& child : n._children) self(*child, self);
    };
    markDead(node, markDead);
    // Runs only after the whole subtree is marked dead, so nothing called from here sees it half
    // alive.
    for (ObjectId id : dead) Guarded("tween kill", [&] { _tweens->KillTarget(id); });
    _deadIds = std::move(dead);
    _scheduler.SweepDead();

    auto& siblings = node._parent->_children;
    // Looked up only now, as the callbacks above may have changed the sibling list.
    auto it = std::find_if(siblings.begin(), siblings.end(), [&node](const auto& c) { return c.get() == &node; });
    if (it == siblings.end()) return;
    // Ownership leaves the list before the node is deleted, so destructors run when the list is
    // already consistent.
    std::unique_ptr<Node> owned = std::move(*it);
    siblings.erase(it);
    owned.reset();
}

void Engine::DestroyComponentNow(Component& component) {
    if (!component.IsAlive()) return;
    Node& node = *component._node;
    // Same order as for nodes: disable, OnDestroy, mark dead, end tweens and routines, then free.
    // OnDestroy thus still runs while handles to the component are valid.
    if (component._live) node.ComponentBecameDisabled(component);
    if (component._awake) Guarded("OnDestroy", [&] { component.OnDestroy(); });
    component.MarkDead();
    Guarded("tween kill", [&] { _tweens->KillTarget(component.Id()); });
    _scheduler.SweepDead();
    auto& list = node._components;
    auto it = std::find_if(list.begin(), list.end(), [&component](const auto& c) { return c.get() == &component; });
    if (it == list.end()) return;
    std::unique_ptr<Component> owned = std::move(*it);
    list.erase(it);
    owned.reset();
}

}  // namespace zob::engine

#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/base/MainThreadQueue.h"
#include "engine/base/Object.h"
#include "engine/reactive/Event.h"
#include "engine/routines/Scheduler.h"

namespace zob::engine {

class Component;
class Engine;
class Node;
class Scene;
class TweenManager;

// Polls the platform once per frame, first thing: input, window and application events. It raises
// Engine::NotifyFocusChanged / NotifyQuitRequested for the window events.
class IInputBackend {
public:
    virtual ~IInputBackend() = default;
    virtual void Poll(Engine& engine) = 0;
};

// Draws the scene once per frame, last thing.
class IRenderBackend {
public:
    virtual ~IRenderBackend() = default;
    virtual void Render(Engine& engine) = 0;
};

struct RunOptions {
    double targetFps = 60;
    // Advance exactly 1/targetFps per frame as fast as the machine allows (automation, tests).
    bool fixedStep = false;
    // Stop after this many frames (0: until quit is requested).
    std::uint64_t maxFrames = 0;
    // A long stall (debugger, suspended laptop) counts as at most this much game time.
    double maxDeltaTime = 1.0 / 3.0;
    // Frames per second while the application has no focus (minimised, hidden, in the background):
    // queued work, sockets and timers still run, at a fraction of the cost.
    double backgroundFps = 10;
};

// The main loop and what it drives. One frame (Step) runs, in this order:
//   poll input and window events -> drain the main-thread queue -> frame hooks -> Start/Update of
//   active components -> timers and routines -> tweens -> deferred destruction -> render.
// Everything here is main thread only, except Queue().Post.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- clock (game time, advanced by Step) ---
    double Time() const { return _time; }
    double DeltaTime() const { return _deltaTime; }
    std::uint64_t FrameCount() const { return _frameCount; }
    // The real clock, in seconds (steady wall time; stepping does not move it). Every wait on a peer
    // reads it or uses Routines().AfterRealTime; only differences between two readings mean anything.
    double RealTime() const { return _scheduler.RealNow(); }
    // Tests drive the real clock themselves; empty: the steady clock.
    void SetRealClock(std::function<double()> now) { _scheduler.SetRealClock(std::move(now)); }

    MainThreadQueue& Queue() { return _queue; }
    Scheduler& Routines() { return _scheduler; }
    TweenManager& Tweens() { return *_tweens; }
    Scene& GetScene() { return *_scene; }

    void SetInputBackend(std::unique_ptr<IInputBackend> backend);
    void SetRenderBackend(std::unique_ptr<IRenderBackend> backend);
    IInputBackend* InputBackend() const { return _input.get(); }
    IRenderBackend* RenderBackend() const { return _render.get(); }

    // Runs fn(dt) every frame right after the queue is drained, before component updates.
    [[nodiscard]] Subscription AddFrameHook(std::function<void(double)> hook);

    // --- application events ---
    Event<bool> FocusChanged;  // true: focus regained
    Event<> QuitRequested;  // the window is being closed
    // Raised by the input backend; FocusChanged fires only on a change.
    void NotifyFocusChanged(bool hasFocus);
    bool HasFocus() const { return _hasFocus; }
    // Raises QuitRequested, then asks the loop to stop.
    void NotifyQuitRequested();
    void RequestQuit() { _quitRequested = true; }
    bool QuitRequestedFlag() const { return _quitRequested; }

    // --- loop ---
    void Step(double dt);
    // Real-time loop until quit (or maxFrames); sleeps between frames. Returns the frame count run.
    std::uint64_t Run(const RunOptions& options = {});

    // --- destruction ---
    // Deferred to the end of the current frame (or of the frame that is next, between frames).
    void Destroy(Node& node);
    void Destroy(Node& node, double delaySeconds);
    void Destroy(Component& component);
    // At once: OnDisable, OnDestroy, routines and tweens end, weak handles read empty. Not for a node
    // whose own callbacks are on the stack (use Destroy).
    void DestroyImmediate(Node& node);

    // --- services shared by engine parts (resources, event system, audio) ---
    template <class T>
    void SetService(std::shared_ptr<T> service) {
        _services[std::type_index(typeid(T))] = std::move(service);
    }
    template <class T>
    T* GetService() const {
        auto it = _services.find(std::type_index(typeid(T)));
        return it == _services.end() ? nullptr : static_cast<T*>(it->second.get());
    }

private:
    friend class Node;
    friend class Component;

    void RegisterUpdate(Component& component);
    void UnregisterUpdate(Component& component);
    void RunUpdates(double dt);
    void RunDeferredDestruction();
    void DestroyNow(Node& node);
    void DestroyComponentNow(Component& component);

    double _time = 0;
    double _deltaTime = 0;
    std::uint64_t _frameCount = 0;
    bool _hasFocus = true;
    bool _quitRequested = false;

    MainThreadQueue _queue;
    Scheduler _scheduler;
    std::unique_ptr<TweenManager> _tweens;
    std::unique_ptr<IInputBackend> _input;
    std::unique_ptr<IRenderBackend> _render;
    Event<double> _frameHooks;

    std::vector<Component*> _updatables;
    std::size_t _updatableHoles = 0;
    int _updating = 0;

    struct Delayed {
        Ref<Node> node;
        double due;
    };
    std::vector<Ref<Node>> _destroyQueue;
    std::vector<Ref<Component>> _componentDestroyQueue;
    std::vector<Delayed> _delayedDestroy;
    std::vector<ObjectId> _deadIds;  // reused between destructions

    std::unordered_map<std::type_index, std::shared_ptr<void>> _services;
    std::unique_ptr<Scene> _scene;  // last: torn down first
};

}  // namespace zob::engine

#include "engine/app/Application.h"

#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

#ifndef ZOB_VERSION
#define ZOB_VERSION "0.0.0"
#endif

namespace zob::engine {

Application::Application(Engine& engine, std::unique_ptr<IUrlLauncher> launcher)
    : _engine(engine), _launcher(launcher ? std::move(launcher) : std::make_unique<XdgUrlLauncher>()),
      _device(DeviceInfo::Query()) {}

// The engine may already be gone (the application can be one of its services), so only
// what the start-up built is let go here; the owner unloads the scene first.
Application::~Application() { _context.reset(); }

Subscription Application::OnFocusChanged(std::function<void(bool)> handler) {
    return _engine.FocusChanged.Add(std::move(handler));
}

bool Application::HasFocus() const { return _engine.HasFocus(); }

void Application::Quit() { _engine.RequestQuit(); }

bool Application::OpenUrl(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        Log::Error("Application: refused to open a non-web address");
        return false;
    }
    if (!_launcher->Launch(std::string(url))) {
        Log::Error("Application: could not start the browser");
        return false;
    }
    return true;
}

std::string_view Application::Version() { return ZOB_VERSION; }

void Application::RegisterScene(std::string name, SceneStartUp startUp) {
    _scenes[std::move(name)] = std::move(startUp);
}

bool Application::LoadScene(std::string_view name) {
    if (!_scenes.contains(name)) {
        Log::Error("Application: no scene named \"" + std::string(name) + "\"");
        return false;
    }
    const bool alreadyQueued = !_pendingScene.empty();
    _pendingScene = name;
    if (alreadyQueued) return true;
    Ref<Application> self(this);
    // Through the queue: the frame that asked finishes first, and no view is torn down
    // while one of its own callbacks is on the stack.
    _engine.Queue().Post([this, self] {
        if (!self) return;
        std::string next = std::move(_pendingScene);
        _pendingScene.clear();
        if (!DoLoad(next)) _engine.RequestQuit();
    });
    return true;
}

bool Application::LoadSceneNow(std::string_view name) {
    if (!_scenes.contains(name)) {
        Log::Error("Application: no scene named \"" + std::string(name) + "\"");
        return false;
    }
    return DoLoad(std::string(name));
}

void Application::UnloadScene() {
    // Views first (they let go of their controllers), then what the start-up built.
    _engine.GetScene().Clear();
    _context.reset();
    _activeScene.clear();
}

bool Application::DoLoad(const std::string& name) {
    auto it = _scenes.find(name);
    if (it == _scenes.end()) return false;
    UnloadScene();
    _activeScene = name;
    _engine.GetScene().SetName(name);
    Log::Info("Application: loading scene \"" + name + "\"");
    _lastLoadError.clear();
    try {
        _context = it->second(_engine);
    } catch (const std::exception& e) {
        _lastLoadError = e.what();
    } catch (...) {
        _lastLoadError = "unknown exception";
    }
    if (!_lastLoadError.empty()) {
        // Half a scene is worse than none: what was built goes, and the reason is told.
        Log::Error("Application: the scene \"" + name + "\" could not start: " + _lastLoadError);
        UnloadScene();
        return false;
    }
    SceneLoaded.Invoke(_activeScene);
    return true;
}

}  // namespace zob::engine

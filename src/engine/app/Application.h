#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/app/DeviceInfo.h"
#include "engine/app/Platform.h"
#include "engine/app/UrlLauncher.h"
#include "engine/base/Object.h"
#include "engine/reactive/Event.h"

namespace zob::engine {

class Engine;

// The application as the game sees it: focus, quit, web addresses, who and where we are,
// and scenes loaded (and reloaded) by name. Main thread only.
class Application : public Object {
public:
    // What a scene's start-up builds and keeps alive until the scene goes (services, controllers).
    using SceneLife = std::shared_ptr<void>;
    using SceneStartUp = std::function<SceneLife(Engine&)>;

    // Without a launcher, addresses go to the desktop's browser.
    explicit Application(Engine& engine, std::unique_ptr<IUrlLauncher> launcher = nullptr);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // true when focus comes back, false when it goes (window minimised or hidden, app in the background).
    [[nodiscard]] Subscription OnFocusChanged(std::function<void(bool)> handler);
    bool HasFocus() const;
    // Stops the main loop at the end of this frame.
    void Quit();

    // Only http and https addresses are opened; anything else is refused and logged.
    bool OpenUrl(std::string_view url);
    // The system clipboard's text (kept here too where there is no window system).
    void SetClipboardText(std::string_view text);
    const std::string& ClipboardText() const;

    static constexpr Platform GetPlatform() { return CurrentPlatform(); }
    static constexpr std::string_view PlatformString() { return PlatformName(CurrentPlatform()); }
    static std::string_view Version();
    const DeviceInfo& Device() const { return _device; }

    void SetTargetFrameRate(int fps) { _targetFrameRate = fps > 0 ? fps : 60; }
    int TargetFrameRate() const { return _targetFrameRate; }

    // --- scenes ---
    void RegisterScene(std::string name, SceneStartUp startUp);
    // Tears the current scene down and runs the named start-up, before the next frame's updates.
    // Several requests in one frame load the last one once. False for an unknown name.
    bool LoadScene(std::string_view name);
    // The same, at once; for the first scene (not from inside a view's callback). False also when
    // the start-up failed (a damaged template, say): the scene is then empty and
    // LastLoadError() says why. A later load that fails the same way asks the engine to quit.
    bool LoadSceneNow(std::string_view name);
    const std::string& LastLoadError() const { return _lastLoadError; }
    const std::string& ActiveSceneName() const { return _activeScene; }
    // Raised after a scene's start-up has run, with its name.
    Event<const std::string&> SceneLoaded;
    // Ends the current scene without loading another; call before the engine goes.
    void UnloadScene();

private:
    bool DoLoad(const std::string& name);

    Engine& _engine;
    std::unique_ptr<IUrlLauncher> _launcher;
    DeviceInfo _device;
    int _targetFrameRate = 60;
    std::map<std::string, SceneStartUp, std::less<>> _scenes;
    std::string _activeScene;
    std::string _pendingScene;
    std::string _lastLoadError;
    std::string _clipboard;
    SceneLife _context;
};

}  // namespace zob::engine

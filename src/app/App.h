#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "engine/reactive/Subscription.h"

namespace zob::engine {
class Application;
class AudioService;
class Engine;
class HttpClient;
class Preferences;
class RenderSurface;
}  // namespace zob::engine

namespace zob {

class ConnectionKeeper;

// The composition root of the client process: settings, log, engine, platform services,
// then the first scene; runs the main loop and reports the exit status.
class App {
public:
    // Parses the command line (and the config file and environment) and runs.
    static int Main(int argc, char** argv);

    explicit App(AppSettings settings);
    ~App();

    // Sets everything up; false (with the reason in Error()) when the client cannot start.
    bool Start();
    // Runs until quit or the frame limit; returns the exit status.
    int Run();
    // The exit status of a run whose autoplayer gave up (its reason is in the log).
    static constexpr int AutoplayFailedStatus = 3;

    const std::string& Error() const { return _error; }
    const AppSettings& Settings() const { return _settings; }
    engine::Engine& GetEngine() { return *_engine; }
    engine::Application& GetApplication() { return *_application; }
    engine::RenderSurface* Surface() { return _surface; }
    // Where this client's preferences and log live (a folder per local account with --user).
    const std::filesystem::path& UserDataDir() const { return _userDataDir; }

    // Canvas of the client, portrait.
    static constexpr int CanvasWidth = 1080;
    static constexpr int CanvasHeight = 1920;
    static constexpr int WindowWidth = 540;
    static constexpr int WindowHeight = 960;

private:
    bool PrepareDataDir();
    bool CreateRendering();

    AppSettings _settings;
    std::string _error;
    std::filesystem::path _userDataDir;
    std::unique_ptr<engine::Engine> _engine;
    std::shared_ptr<engine::Preferences> _preferences;
    std::shared_ptr<engine::AudioService> _audio;
    std::shared_ptr<engine::Application> _application;
    std::shared_ptr<engine::HttpClient> _http;
    std::shared_ptr<ConnectionKeeper> _keeper;
    engine::Subscription _httpDrive;
    engine::RenderSurface* _surface = nullptr;  // owned by the engine's render backend
    bool _started = false;
};

}  // namespace zob

/*
 * Turns settings into a running client and the run's outcome into a process exit status. Main
 * loads the settings and hands them to an App; Start then builds the data folder, log, engine,
 * rendering, services and first scene, in that order because later steps use earlier ones.
 * Services are shared through the engine, so scene code finds them there and not through App.
 * Setup failures travel back as false with the reason in _error, which Main prints. Run drives the
 * frames, writes the requested dumps while the scene is still alive, then unloads it.
 */
#include "app/App.h"

#include "net/Lumbermill.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/SceneContextInstaller.h"
#include "app/SceneRendering.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioService.h"
#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/net/HttpClient.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/RenderSurface.h"
#include "engine/resources/Resources.h"
#include "engine/templates/Templates.h"
#include "session/ConnectionKeeper.h"
#include "session/LocalAccount.h"
#include "ui/Autoplay.h"
#include "ui/SharedViews.h"
#include "ui/UiDump.h"
#include "ui/Utils.h"

#ifdef __EMSCRIPTEN__
#include "engine/web/BrowserUrlLauncher.h"
#endif

namespace zob {

namespace {

constexpr const char* MainScene = "Main";

// An environment variable that is set but empty counts as unset, so the path compiled into the
// program is used.
std::filesystem::path SourceDir() {
    if (const char* dir = std::getenv("ZOB_SOURCE_DIR"); dir && *dir) return dir;
    return ZOB_SOURCE_DIR;
}

}  // namespace

// Exit statuses: 0 for help or a good run, 1 when starting or writing an output fails, 2 for bad
// settings, and AutoplayFailedStatus when the autoplayer gave up.
int App::Main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const char* configEnv = std::getenv("ZOB_CONFIG");
    // An empty ZOB_CONFIG falls back to the default path. The file need not exist: Load goes on
    // without it.
    const std::filesystem::path config =
        configEnv && *configEnv ? std::filesystem::path(configEnv) : SourceDir() / "config" / "client.json";
    AppSettings settings;
    auto parsed = settings.Load(
        config, [](const char* name) { return std::getenv(name); }, args);
    if (parsed.outcome == AppSettings::Outcome::Help) {
        std::cout << parsed.message;
        return 0;
    }
    if (parsed.outcome == AppSettings::Outcome::Error) {
        std::cerr << "zobzob: " << parsed.message << "\n";
        return 2;
    }
    App app(std::move(settings));
    if (!app.Start()) {
        std::cerr << "zobzob: " << app.Error() << "\n";
        return 1;
    }
    return app.Run();
}

App::App(AppSettings settings) : _settings(std::move(settings)) {}

// Also runs after a failed Start, when _application or _engine may still be null, hence the
// checks. The scene goes first, while the services it can look up still exist; after a full Run
// this is a second unload.
App::~App() {
    if (_application) _application->UnloadScene();
    _keeper.reset();
    // Utils was given a bare pointer to our HTTP client, so it has to be cleared before the client
    // is released.
    Utils::SetImageHttpClient(nullptr);
    // The network log reads its switch from our preferences, which die with the engine.
    Lumbermill::Bind(nullptr);
    _httpDrive.Dispose();
    if (_engine) {
        _engine->SetRenderBackend(nullptr);
        _engine->SetInputBackend(nullptr);
    }
    engine::Log::SetFile({});
}

bool App::PrepareDataDir() {
    _userDataDir = _settings.dataDir.empty() ? AppSettings::DefaultDataDir() : _settings.dataDir;
    if (!_settings.user.empty()) {
        std::string why;
        if (!LocalAccount::IsUsableName(_settings.user, why)) {
            _error = "--user: " + why;
            return false;
        }
        // Each local account keeps its own session token and settings.
        _userDataDir = _userDataDir / "users" / LocalAccount::FileNameFor(_settings.user);
    }
    std::error_code ec;
    // A folder that already exists is no error here. The error_code form turns a failure into a
    // message instead of an exception.
    std::filesystem::create_directories(_userDataDir, ec);
    if (ec) {
        _error = "cannot create the data folder " + _userDataDir.string() + ": " + ec.message();
        return false;
    }
    return true;
}

// Calling it again after success does nothing. _started is set at the very end, so a start that
// failed halfway doesn't count as started.
bool App::Start() {
    using namespace engine;
    if (_started) return true;
    if (!PrepareDataDir()) return false;
    // Level and file are set before the first message, so the starting line already follows both.
    Log::SetLevel(_settings.logLevel);
    Log::SetFile(_userDataDir / "zobzob.log");
    Log::Info("zobzob " + std::string(Application::Version()) + " starting (" +
              (_settings.headless ? "headless" : "windowed") + ")");

    _engine = std::make_unique<Engine>();
    // Layout works in canvas units, not window pixels: the 1080x1920 canvas is exactly twice the
    // 540x960 window on each axis.
    _engine->GetScene().SetCanvasSize({static_cast<float>(CanvasWidth), static_cast<float>(CanvasHeight)});
    if (!CreateRendering()) return false;

    const std::filesystem::path assets = _settings.assetsDir.empty() ? SourceDir() / "assets" : _settings.assetsDir;
    _preferences = std::make_shared<Preferences>(_userDataDir / Preferences::FileName);
    _audio = std::shared_ptr<AudioService>(AudioService::Create(_settings.headless, assets / "sounds"));
    // Stays null in a windowed build outside the browser, and Application is handed that null.
    std::unique_ptr<IUrlLauncher> launcher;
    if (_settings.headless) launcher = std::make_unique<RecordingUrlLauncher>();
#ifdef __EMSCRIPTEN__
    else launcher = std::make_unique<BrowserUrlLauncher>();
#endif
    _application = std::make_shared<Application>(*_engine, std::move(launcher));

    _engine->SetService(std::make_shared<Resources>(assets));
    RegisterSharedViews(Templates::Of(*_engine));
    _engine->SetService(_preferences);
    _engine->SetService(_audio);
    _engine->SetService(_application);
    // This is a copy, so later changes to _settings would not reach code that reads the service.
    _engine->SetService(std::make_shared<AppSettings>(_settings));

    // One client for pictures (avatars, offers); callbacks land on the main thread each frame.
    HttpClientSettings http;
    http.caFile = _settings.caFile.string();
    // Seconds become whole milliseconds: 2.5 gives 2500.
    http.totalTimeoutMs = static_cast<long>(_settings.httpTimeoutSeconds * 1000);
    http.lowSpeedBytesPerSecond = static_cast<long>(_settings.httpLowSpeedBytes);
    // libcurl counts the slow window in whole seconds.
    http.lowSpeedSeconds = static_cast<long>(std::ceil(_settings.httpLowSpeedSeconds));
    // A byte limit of 0 means no slow-transfer check, so the window is zeroed with it.
    if (http.lowSpeedBytesPerSecond <= 0) http.lowSpeedSeconds = 0;
    _http = std::make_shared<HttpClient>(http);
    _httpDrive = _http->DriveFrom(*_engine);
    _engine->SetService(_http);
    Utils::SetImageHttpClient(_http.get());

    _keeper = std::make_shared<ConnectionKeeper>(*_engine, *_application, MainScene);
    _engine->SetService(_keeper);
    // Registered even when autoplay is off; the flag is passed in, and Run asks this service
    // afterwards whether it gave up.
    _engine->SetService(std::make_shared<Autoplay>(*_engine, _settings.autoplay, _settings.roomType,
                                                   _settings.quitAfterGames,
                                                   Autoplay::WayFromName(_settings.autoplayInput)));

    // StartUp receives nothing but the engine, so a service the first scene needs must be
    // registered above this point.
    _application->RegisterScene(MainScene, [](Engine& e) { return SceneContextInstaller::StartUp(e); });
    if (!_application->LoadSceneNow(MainScene)) {
        _error = "the first scene could not be loaded";
        if (!_application->LastLoadError().empty()) _error += ": " + _application->LastLoadError();
        return false;
    }
    _started = true;
    return true;
}

// The surface pointer is borrowed and must not be deleted here.
bool App::CreateRendering() {
    auto rendering = SceneRendering::Create(*_engine, _settings.headless, WindowWidth, WindowHeight);
    if (!rendering.error.empty()) {
        _error = rendering.error;
        return false;
    }
    _surface = rendering.surface;
    return true;
}

int App::Run() {
    using namespace engine;
    if (!_started && !Start()) return 1;
    RunOptions options;
    options.targetFps = _application->TargetFrameRate();
    options.fixedStep = _settings.fixedStep;
    // Counts read by AppSettings are never negative, so this cast to unsigned cannot wrap.
    options.maxFrames = static_cast<std::uint64_t>(_settings.frames);
    const auto frames = _engine->Run(options);
    Log::Info("zobzob: stopped after " + std::to_string(frames) + " frames");
    // Each output is tried even if the other failed. The autoplayer check comes last, so its
    // status replaces a 1 from a failed dump or screenshot.
    int status = 0;
    if (!_settings.dumpUi.empty()) {
        std::string error;
        if (!UiDump::Write(*_engine, _settings.dumpUi, &error)) {
            Log::Error("cannot write the screen dump " + _settings.dumpUi.string() + ": " + error);
            status = 1;
        }
    }
    if (!_settings.screenshot.empty()) {
        std::string error;
        if (!_surface || !_surface->SaveScreenshot(_settings.screenshot, &error)) {
            Log::Error("cannot write the screenshot " + _settings.screenshot.string() + ": " + error);
            status = 1;
        }
    }
    // A scripted run whose autoplayer gave up fails, so a stuck screen cannot pass for a finished run.
    if (auto* autoplay = _engine->GetService<Autoplay>(); autoplay && !autoplay->Failure().empty()) {
        Log::Error("zobzob: the autoplayer gave up: " + autoplay->Failure());
        status = AutoplayFailedStatus;
    }
    // Has to follow the dump, which reads the nodes of the live scene.
    _application->UnloadScene();
    return status;
}

}  // namespace zob

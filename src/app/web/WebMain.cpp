// The client's start in a page. The browser drives the frames (requestAnimationFrame; a timer while
// the page is hidden, so the socket and timers keep going), so nothing here may block: the stored
// files are read back from IndexedDB first, then the same App as the desktop's starts, with the
// page's own origin as its server. The page passes a few options from its address (index.html);
// the server's address is never one of them.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "engine/app/Application.h"
#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/web/BrowserStorage.h"
#include "ui/UiDump.h"

namespace {

// Where the build packs the assets and the config (WebClient.cmake), and where IndexedDB is mounted.
constexpr const char* PackedRoot = "/zob";
constexpr const char* DataFolder = "/data";

struct PageRun {
    std::vector<std::string> args;
    std::unique_ptr<zob::App> app;
    double lastFrameMs = 0;
    bool ended = false;
};

PageRun* g_run = nullptr;

// The page's origin, as the API's and the socket's base ("http://host:port").
std::string PageOrigin() {
    char* origin = reinterpret_cast<char*>(EM_ASM_INT({ return allocateUTF8(location.origin); }));
    std::string text = origin ? origin : "";
    std::free(origin);
    return text;
}

void Ended(int status) {
    EM_ASM(
        {
            if (Module.onClientEnded) Module.onClientEnded($0, UTF8ToString($1));
        },
        status, g_run->app ? g_run->app->Error().c_str() : "");
}

bool StartApp(PageRun& run) {
    const std::string origin = PageOrigin();
    const bool secure = origin.rfind("https://", 0) == 0;
    std::vector<std::string> args = run.args;
    args.insert(args.end(), {"--api-url", origin + "/api", "--socket-url",
                             (secure ? "wss://" : "ws://") + origin.substr(origin.find("://") + 3) +
                                 "/socket/socketcluster/?token=",
                             "--data-dir", DataFolder});
    zob::AppSettings settings;
    const auto parsed = settings.Load(
        std::string(PackedRoot) + "/config/client.json", [](const char*) -> const char* { return nullptr; }, args);
    if (parsed.outcome != zob::AppSettings::Outcome::Run) {
        zob::engine::Log::Error("zobzob: " + parsed.message);
        return false;
    }
    run.app = std::make_unique<zob::App>(std::move(settings));
    if (!run.app->Start()) {
        zob::engine::Log::Error("zobzob: " + run.app->Error());
        return false;
    }
    // The browser's console is the page's log: a log file in the data folder would go to IndexedDB,
    // whole and ever longer, with every save.
    zob::engine::Log::SetFile({});
    std::error_code ec;
    std::filesystem::remove(run.app->UserDataDir() / "zobzob.log", ec);
    EM_ASM({
        if (Module.onClientStarted) Module.onClientStarted();
    });
    return true;
}

void Frame() {
    PageRun& run = *g_run;
    if (run.ended) return;
    if (!run.app) {
        if (!zob::engine::web::StorageReady()) return;  // the stored files are still being read back
        if (!StartApp(run)) {
            run.ended = true;
            emscripten_cancel_main_loop();
            Ended(1);
            return;
        }
        run.lastFrameMs = emscripten_get_now();
    }
    zob::engine::Engine& engine = run.app->GetEngine();
    const double now = emscripten_get_now();
    // A long stall (a hidden tab, a debugger) counts as a third of a second, as on the desktop.
    const double dt = std::clamp((now - run.lastFrameMs) / 1000.0, 0.0, 1.0 / 3.0);
    run.lastFrameMs = now;
    engine.Step(dt);
    if (engine.QuitRequestedFlag()) {
        run.ended = true;
        emscripten_cancel_main_loop();
        run.app->GetApplication().UnloadScene();
        Ended(0);
        run.app.reset();
    }
}

// A hidden page gets no animation frames: a timer keeps the socket's work and the timers running.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (g_run && !g_run->ended) {
        if (e->hidden) emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, 100);
        else emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    }
    return EM_FALSE;
}

}  // namespace

// What is on screen as JSON (the desktop's --dump-ui), for the page's tests; "[]" before the start.
// The caller frees the text.
extern "C" EMSCRIPTEN_KEEPALIVE char* zob_ui_dump() {
    std::string json = g_run && g_run->app ? zob::UiDump::ToJson(zob::UiDump::Collect(g_run->app->GetEngine())) : "[]";
    char* out = static_cast<char*>(std::malloc(json.size() + 1));
    std::memcpy(out, json.c_str(), json.size() + 1);
    return out;
}

int main(int argc, char** argv) {
    g_run = new PageRun();  // lives as long as the page: the frames outlast main
    g_run->args.assign(argv + 1, argv + argc);
    setenv("ZOB_SOURCE_DIR", PackedRoot, 1);
    zob::engine::web::MountStorage(DataFolder);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &OnVisibility);
    emscripten_set_main_loop(&Frame, 0, EM_FALSE);
    return 0;
}

// The include layering of src/, checked on the source tree. Every quoted include of a .h or .cpp
// under src/ must go to its own folder or to one its row below allows; any other fails naming the
// file and the line. A folder is engine/<part> inside the engine and the top folder elsewhere
// (net/socket belongs to net, ui/popups to ui).
//
// The order, bottom up: the engine's parts; net; then the game: localization and sound, session,
// ui (shared views, the screen, panel and popup managers), panels and settings, the four screens
// (lobby, table, store, leaderboard), which never include one another; and app, the composition
// root, which nothing includes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Folders = std::set<std::string>;

Folders Join(std::initializer_list<Folders> parts) {
    Folders all;
    for (const auto& p : parts) all.insert(p.begin(), p.end());
    return all;
}

// Who may include whom, besides itself.
const std::map<std::string, Folders>& Allowed() {
    static const std::map<std::string, Folders> table = [] {
        std::map<std::string, Folders> t;
        const Folders lowest{"engine/base", "engine/reactive", "engine/routines"};
        t["engine/base"] = {};
        t["engine/reactive"] = {"engine/base"};
        t["engine/routines"] = {"engine/base", "engine/reactive"};
        t["engine/core"] = lowest;
        const Folders core = Join({lowest, {"engine/core"}});
        t["engine/anim"] = core;
        t["engine/audio"] = {"engine/base"};
        t["engine/prefs"] = {"engine/base"};
        t["engine/resources"] = Join({core, {"engine/prefs"}});
        t["engine/app"] = core;
        t["engine/net"] = core;
        t["engine/render"] = Join({core, {"engine/resources"}});
        t["engine/input"] = Join({core, {"engine/render"}});
        t["engine/templates"] = Join({core, {"engine/anim", "engine/resources", "engine/render"}});
        t["engine/ui"] =
            Join({core, {"engine/anim", "engine/resources", "engine/render", "engine/input", "engine/templates"}});
        // The browser's platform: it implements the app's, the transports' and the files' interfaces.
        t["engine/web"] = Join({core, {"engine/app", "engine/net", "engine/resources", "engine/prefs"}});

        // The game never reaches the browser's platform; only the composition root picks it.
        Folders engine;
        for (const auto& [folder, _] : t)
            if (folder != "engine/web") engine.insert(folder);
        t["net"] = {"engine/base", "engine/reactive", "engine/net", "engine/prefs"};
        const Folders below = Join({engine, {"net"}});
        t["localization"] = engine;
        t["sound"] = engine;
        t["session"] = Join({below, {"localization", "sound"}});
        t["ui"] = Join({below, {"localization", "sound", "session"}});
        const Folders shared = Join({below, {"localization", "sound", "session", "ui"}});
        t["panels"] = shared;
        t["settings"] = shared;
        const Folders screens = Join({shared, {"panels", "settings"}});
        for (const char* s : {"lobby", "table", "store", "leaderboard"}) t[s] = screens;
        Folders everything;
        for (const auto& [folder, _] : t) everything.insert(folder);
        t["app"] = everything;
        return t;
    }();
    return table;
}

// The folder a path under src/ belongs to; empty when the table does not know it.
std::string FolderOf(const std::string& path) {
    const auto slash = path.find('/');
    if (slash == std::string::npos) return {};
    std::string folder = path.substr(0, slash);
    if (folder == "engine") {
        const auto next = path.find('/', slash + 1);
        if (next == std::string::npos) return {};
        folder = path.substr(0, next);
    }
    return Allowed().contains(folder) ? folder : std::string();
}

struct Include {
    std::string file;  // under src/
    int line;
    std::string target;
    bool operator<(const Include& o) const { return std::tie(file, line, target) < std::tie(o.file, o.line, o.target); }
};

// Includes that break the table, and the allow-list's entries that no longer match one (so the list
// can only shrink). An allow-list entry is "file -> include".
struct Findings {
    std::vector<std::string> breaking;
    std::vector<std::string> stale;
};

Findings Check(const fs::path& src, const std::set<std::string>& allowList) {
    static const std::regex includeLine(R"re(^\s*#\s*include\s*"([^"]+)")re");
    Findings out;
    std::set<std::string> used;
    std::vector<Include> all;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        const std::string file = fs::relative(entry.path(), src).generic_string();
        std::ifstream in(entry.path());
        std::string text;
        for (int number = 1; std::getline(in, text); ++number) {
            std::smatch m;
            if (std::regex_search(text, m, includeLine)) all.push_back({file, number, m[1]});
        }
    }
    std::sort(all.begin(), all.end());
    for (const Include& inc : all) {
        const std::string from = FolderOf(inc.file);
        const std::string to = FolderOf(inc.target);
        const std::string where = "src/" + inc.file + ":" + std::to_string(inc.line);
        if (from.empty()) {
            out.breaking.push_back(where + " is in a folder the layering table does not know");
            continue;
        }
        // A quoted include that names no folder of src/ (a generated or local header) is not layering.
        if (to.empty() && !fs::exists(src / inc.target)) continue;
        if (to == from || (!to.empty() && Allowed().at(from).contains(to))) continue;
        const std::string key = inc.file + " -> " + inc.target;
        if (allowList.contains(key)) {
            used.insert(key);
            continue;
        }
        out.breaking.push_back(where + " includes \"" + inc.target + "\": " + from + " may not include " +
                               (to.empty() ? inc.target : to));
    }
    for (const auto& entry : allowList)
        if (!used.contains(entry)) out.stale.push_back(entry);
    return out;
}

// Today's exceptions, each to be removed by moving the code to where the table allows it.
const std::set<std::string>& AllowList() {
    static const std::set<std::string> list{
        "engine/core/Engine.cpp -> engine/anim/TweenManager.h",
        "engine/input/ScriptedInputBackend.cpp -> engine/ui/EventSystem.h",
        "engine/prefs/AtomicFile.cpp -> engine/web/BrowserStorage.h",
        "engine/render/SceneRenderer.cpp -> engine/ui/Canvas.h",
        "engine/render/SceneRenderer.cpp -> engine/ui/CanvasGroup.h",
        "engine/render/SceneRenderer.cpp -> engine/ui/CanvasOrder.h",
        "engine/render/SceneRenderer.cpp -> engine/ui/Graphic.h",
        "engine/render/SceneRenderer.cpp -> engine/ui/RectMask.h",
        "engine/render/SceneRenderer.h -> engine/ui/CanvasOrder.h",
        "engine/templates/BuiltInComponents.cpp -> engine/ui/Button.h",
        "engine/templates/BuiltInComponents.cpp -> engine/ui/Canvas.h",
        "engine/templates/BuiltInComponents.cpp -> engine/ui/CanvasGroup.h",
        "engine/templates/BuiltInComponents.cpp -> engine/ui/Image.h",
        "engine/templates/BuiltInComponents.cpp -> engine/ui/Raycaster.h",
        "engine/templates/BuiltInComponents.cpp -> engine/ui/RectMask.h",
        "engine/templates/BuiltInComponents.cpp -> engine/ui/Text.h",
        "engine/templates/BuiltInComponents.cpp -> engine/ui/TweenClip.h",
        "session/UserService.cpp -> ui/Utils.h",
    };
    return list;
}

TEST(Layering, EveryIncludeFollowsTheTable) {
    const fs::path src = fs::path(ZOB_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(src / "engine" / "base")) << src;
    const Findings f = Check(src, AllowList());
    for (const auto& b : f.breaking) ADD_FAILURE() << b;
    for (const auto& s : f.stale)
        ADD_FAILURE() << "the exception \"" << s << "\" no longer happens: remove it from the list";
}

// The check itself on a small tree: a reach up or sideways is caught with its file and line, allowed
// includes and listed exceptions are not, and an exception that no longer happens is reported.
TEST(Layering, TheCheckCatchesAnIncludeAgainstTheTable) {
    const fs::path root = fs::temp_directory_path() /
                          ("zob-layering-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(root);
    const auto write = [&](const std::string& file, const std::string& text) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << text;
    };
    write("engine/base/Log.h", "#include <string>\n#include \"engine/base/Math.h\"\n");
    write("engine/base/Bad.h", "#include \"engine/core/Node.h\"\n");
    write("engine/ui/Button.cpp", "#include \"engine/core/Node.h\"\n  #  include \"net/NetworkService.h\"\n");
    write("net/socket/Socket.cpp",
          "#include \"engine/base/Log.h\"\n#include \"net/Lumbermill.h\"\n#include \"lobby/LobbyScreen.h\"\n");
    write("store/StorePages.cpp",
          "#include \"ui/Utils.h\"\n#include \"lobby/CircleScrollView.h\"\n#include \"table/CountDownTimer.h\"\n");
    write("lobby/LobbyScreen.cpp", "#include \"app/Container.h\"\n#include \"Generated.h\"\n");
    write("tools/Thing.cpp", "#include \"engine/base/Log.h\"\n");
    const Findings f = Check(root, {"store/StorePages.cpp -> table/CountDownTimer.h", "ui/Gone.cpp -> table/Gone.h"});
    fs::remove_all(root);
    EXPECT_EQ(f.breaking,
              (std::vector<std::string>{
                  "src/engine/base/Bad.h:1 includes \"engine/core/Node.h\": engine/base may not include engine/core",
                  "src/engine/ui/Button.cpp:2 includes \"net/NetworkService.h\": engine/ui may not include net",
                  "src/lobby/LobbyScreen.cpp:1 includes \"app/Container.h\": lobby may not include app",
                  "src/net/socket/Socket.cpp:3 includes \"lobby/LobbyScreen.h\": net may not include lobby",
                  "src/store/StorePages.cpp:2 includes \"lobby/CircleScrollView.h\": store may not include lobby",
                  "src/tools/Thing.cpp:1 is in a folder the layering table does not know",
              }));
    EXPECT_EQ(f.stale, (std::vector<std::string>{"ui/Gone.cpp -> table/Gone.h"}));
}

}  // namespace

// The libraries' layering, checked on the source tree: base <- the rest of the engine <- net <- game.
// A quoted include that reaches up a layer fails here, naming the file and the line.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Layer {
    std::string folder;                 // under src/
    std::vector<std::string> mayInclude;  // quoted include prefixes it may use
};

// Everything not listed is game code, which may include anything.
const std::vector<Layer>& Layers() {
    static const std::vector<Layer> layers{
        {"engine/base", {"engine/base/"}},
        {"engine", {"engine/"}},
        {"net", {"engine/", "net/"}},
    };
    return layers;
}

struct Violation {
    std::string file;
    int line;
    std::string include;
};

std::vector<Violation> Check(const fs::path& src) {
    static const std::regex includeLine(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Violation> found;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        const std::string relative = fs::relative(entry.path(), src).generic_string();
        const Layer* layer = nullptr;
        for (const Layer& l : Layers())  // most specific first
            if (relative.rfind(l.folder + "/", 0) == 0) {
                layer = &l;
                break;
            }
        if (!layer) continue;
        std::ifstream in(entry.path());
        std::string text;
        for (int number = 1; std::getline(in, text); ++number) {
            std::smatch m;
            if (!std::regex_search(text, m, includeLine)) continue;
            const std::string target = m[1];
            bool allowed = false;
            for (const auto& prefix : layer->mayInclude) allowed = allowed || target.rfind(prefix, 0) == 0;
            if (!allowed) found.push_back({relative, number, target});
        }
    }
    return found;
}

TEST(Layering, NoLibraryIncludesALayerAboveIt) {
    const fs::path src = fs::path(ZOB_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(src / "engine" / "base")) << src;
    for (const auto& v : Check(src))
        ADD_FAILURE() << "src/" << v.file << ":" << v.line << " includes \"" << v.include << "\" from a layer above";
}

// The check itself: a file of each layer reaching up is caught, and allowed includes are not.
TEST(Layering, TheCheckCatchesAnIncludeThatReachesUp) {
    const fs::path root = fs::temp_directory_path() / ("zob-layering-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(root);
    const auto write = [&](const std::string& file, const std::string& text) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << text;
    };
    write("engine/base/Log.h", "#include <string>\n#include \"engine/base/Math.h\"\n");
    write("engine/base/Bad.h", "#include \"engine/core/Node.h\"\n");
    write("engine/ui/Button.cpp", "#include \"engine/core/Node.h\"\n  #  include \"net/NetworkService.h\"\n");
    write("net/Requests.cpp", "#include \"engine/base/Log.h\"\n#include \"lobby/LobbyController.h\"\n");
    write("lobby/LobbyController.cpp", "#include \"net/NetworkService.h\"\n#include \"ui/Utils.h\"\n");
    std::vector<std::string> got;
    for (const auto& v : Check(root)) got.push_back(v.file + ":" + std::to_string(v.line) + " " + v.include);
    std::sort(got.begin(), got.end());
    fs::remove_all(root);
    EXPECT_EQ(got, (std::vector<std::string>{"engine/base/Bad.h:1 engine/core/Node.h",
                                             "engine/ui/Button.cpp:2 net/NetworkService.h",
                                             "net/Requests.cpp:2 lobby/LobbyController.h"}));
}

}  // namespace

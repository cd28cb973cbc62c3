// A template file of any bytes, read from disk the way a screen or popup is made (its child templates
// are the project's own), either builds a node tree or fails with a TemplateError: no other
// exception, no crash, and a failed copy leaves nothing behind.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/resources/Resources.h"
#include "engine/templates/TemplateError.h"
#include "engine/templates/Templates.h"

using namespace zob::engine;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Engine* engine = new Engine();
    static Node& root = engine->GetScene().CreateRoot("FuzzRoot");
    static const fs::path dir = [] {
        const fs::path d = fs::temp_directory_path() / ("zob-fuzz-template-files-" + std::to_string(::getpid()));
        fs::remove_all(d);
        fs::create_directories(d / "templates");
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(ZOB_FUZZ_SEEDS "/templates", ec))
            fs::copy_file(entry.path(), d / "templates" / entry.path().filename(), fs::copy_options::overwrite_existing,
                          ec);
        return d;
    }();
    {
        std::ofstream out(dir / "templates" / "Fuzz.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Resources resources(dir);  // fresh each time: nothing read before is cached
    Templates templates(*engine, resources);
    const std::size_t before = root.ChildCount();
    try {
        Node& made = templates.Instantiate("Fuzz", root);
        engine->DestroyImmediate(made);
    } catch (const TemplateError&) {
        if (root.ChildCount() != before) std::abort();  // nothing is left behind
    }
    return 0;
}

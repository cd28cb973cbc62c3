// A template document of any shape either builds a node tree or fails with a TemplateError; no
// other exception, crash or leak, and a failed copy leaves nothing behind.

#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzInput.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/templates/TemplateError.h"
#include "engine/templates/Templates.h"

using namespace zob::engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Engine* engine = [] {
        auto* e = new Engine();
        return e;
    }();
    static Templates& templates = Templates::Of(*engine);
    static Node& root = engine->GetScene().CreateRoot("FuzzRoot");

    auto doc = nlohmann::json::parse(std::string_view(reinterpret_cast<const char*>(data), size), nullptr, false);
    if (doc.is_discarded()) return 0;
    auto shared = std::make_shared<const nlohmann::json>(std::move(doc));
    const std::size_t before = root.ChildCount();
    try {
        Node& made = templates.InstantiateFrom(shared, "", "Fuzz", root);
        engine->DestroyImmediate(made);
    } catch (const TemplateError&) {
        if (root.ChildCount() != before) std::abort();  // nothing is left behind
    }
    return 0;
}

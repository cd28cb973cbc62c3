#pragma once

namespace zob::engine {
class Templates;
}

namespace zob {

// Makes the shared view components known to templates by their type names.
void RegisterSharedViews(engine::Templates& templates);

}  // namespace zob

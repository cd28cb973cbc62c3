#pragma once

namespace zob::engine {
class Templates;
}

namespace zob {

// Makes the card, hand and seat view components known to templates by their type names.
void RegisterCardViews(engine::Templates& templates);

}  // namespace zob

#pragma once

namespace zob::engine {
class Templates;
}

namespace zob {

// Makes the player panels' view types known to the templates.
void RegisterPanelsViews(engine::Templates& templates);

}  // namespace zob

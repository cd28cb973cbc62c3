#pragma once

namespace zob::engine {
class Templates;
}

namespace zob {

// The store's and the lucky cards' view types, by template name.
void RegisterStoreViews(engine::Templates& templates);

}  // namespace zob

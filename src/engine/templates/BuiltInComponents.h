#pragma once

namespace zob::engine {

class Templates;

// The engine's own components, registered with their value readers like any other type.
void RegisterBuiltInComponents(Templates& templates);

}  // namespace zob::engine

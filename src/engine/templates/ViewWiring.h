#pragma once

#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/SceneContext.h"
#include "engine/templates/Templates.h"

namespace zob::engine {

// The one way a view receives its controller and services: its template type is registered with
// `wire(view, context)`, which runs as the view is added to its node, before the view wakes, with the
// context of the scene being built. The view takes what it is given (its Inject or Construct) and
// never looks anything up. Without a scene context (a test that only lays out templates) the view
// is made bare. A name already registered is left as it is.
template <class T, class Wire>
void RegisterWiredView(Templates& templates, std::string typeName, Wire wire) {
    if (templates.IsRegistered(typeName)) return;
    templates.Register(std::move(typeName), [wire = std::move(wire)](Node& node) -> Component& {
        T& view = node.AddComponent<T>();
        if (auto* context = node.GetEngine().GetService<SceneContext>()) wire(view, *context);
        return view;
    });
}

}  // namespace zob::engine

#include "app/Container.h"
#include "app/Installers.h"
#include "engine/core/Engine.h"
#include "engine/templates/Templates.h"
#include "store/SandboxPurchasePopup.h"

namespace zob {

using namespace engine;

namespace {

template <class T>
void RegisterOnce(Templates& templates, const char* name) {
    if (!templates.IsRegistered(name)) templates.Register<T>(name);
}

}  // namespace

// Registrations of this subsystem: controller factories, view types, scene-wide views.
void InstallStore(Container& container) {
    Templates& templates = Templates::Of(container.Get<Engine>());
    RegisterOnce<SandboxPurchasePopup>(templates, SandboxPurchasePopup::TemplateName);
}

}  // namespace zob

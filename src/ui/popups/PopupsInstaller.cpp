#include "app/Container.h"
#include "app/Installers.h"

namespace zob {

// Registrations of this subsystem: controller factories, view types, scene-wide views.
void InstallPopups(Container& /*container*/) {}

}  // namespace zob

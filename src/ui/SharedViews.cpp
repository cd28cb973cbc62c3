/*
 * Registers two view components under the names by which templates refer to them.
 */
#include "ui/SharedViews.h"

#include "engine/templates/Templates.h"
#include "ui/CustomBgScroll.h"
#include "ui/IconsLoaderView.h"

namespace zob {

void RegisterSharedViews(engine::Templates& templates) {
    templates.Register<IconsLoaderView>("IconsLoaderView");
    templates.Register<CustomBgScroll>("CustomBgScroll");
}

}  // namespace zob

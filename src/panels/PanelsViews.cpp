/*
 * Registers the five panel view types with the templates under their class names, skipping names
 * already registered so that repeated calls do no harm.
 */
#include "panels/PanelsViews.h"

#include "engine/templates/Templates.h"
#include "panels/AvatarImageView.h"
#include "panels/LevelFieldView.h"
#include "panels/PlayerAvatarPanel.h"
#include "panels/UserCoinsPanel.h"
#include "panels/UserPanel.h"

namespace zob {

void RegisterPanelsViews(engine::Templates& templates) {
    // The null pointer argument only lets the compiler deduce T; it is not dereferenced.
    auto once = [&templates]<class T>(const char* name, T*) {
        if (!templates.IsRegistered(name)) templates.Register<T>(name);
    };
    once("UserCoinsPanel", static_cast<UserCoinsPanel*>(nullptr));
    once("PlayerAvatarPanel", static_cast<PlayerAvatarPanel*>(nullptr));
    once("UserPanel", static_cast<UserPanel*>(nullptr));
    once("LevelFieldView", static_cast<LevelFieldView*>(nullptr));
    once("AvatarImageView", static_cast<AvatarImageView*>(nullptr));
}

}  // namespace zob

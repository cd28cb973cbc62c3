/*
 * Makes the scene's localization controller and binds the same object twice, as itself and as
 * ILocalizationProvider, so users of either type share one language and one set of texts. The
 * debug key is hooked up only on request.
 */
#include "localization/LocalizationInstaller.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/SceneContext.h"
#include "engine/prefs/Preferences.h"
#include "engine/resources/Resources.h"
#include "localization/LocalizationController.h"

namespace zob {

using namespace engine;

void InstallLocalization(SceneContext& c, const LocalizationOptions& options) {
    Engine& engine = c.Get<Engine>();
    auto localization = std::make_shared<LocalizationController>(Resources::Of(engine), c.Get<Preferences>());
    c.Bind(localization);
    c.Bind(std::shared_ptr<ILocalizationProvider>(localization));
    if (options.debugKeys) localization->EnableDebugKeys(engine);
}

}  // namespace zob

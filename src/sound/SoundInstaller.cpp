/*
 * Creates the scene's sound manager and binds it in the context; Load returns an empty catalogue
 * on failure, so the manager is bound even then.
 */
#include "sound/SoundInstaller.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/SceneContext.h"
#include "engine/prefs/Preferences.h"
#include "engine/resources/Resources.h"
#include "sound/SoundManager.h"
#include "sound/SoundScriptableObject.h"

namespace zob {

using namespace engine;

void InstallSound(SceneContext& c) {
    c.Bind(std::make_shared<SoundManager>(SoundScriptableObject::Load(Resources::Of(c.Get<Engine>())),
                                          c.Get<Preferences>()));
}

}  // namespace zob

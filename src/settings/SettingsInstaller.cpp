/*
 * Puts the three settings views into the engine's template registry, each under its class name;
 * the panels are opened by those same strings.
 */
#include "settings/SettingsInstaller.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneContext.h"
#include "engine/templates/Templates.h"
#include "settings/DragScrollView.h"
#include "settings/RulesPanel.h"
#include "settings/SettingsPanel.h"

namespace zob {

using namespace engine;

namespace {

template <class T>
void RegisterOnce(Templates& templates, const char* name) {
    // A name already registered is left as it is, so installing again on the same engine is
    // harmless to it.
    if (!templates.IsRegistered(name)) templates.Register<T>(name);
}

}  // namespace

void RegisterSettingsViews(Templates& templates) {
    RegisterOnce<SettingsPanel>(templates, "SettingsPanel");
    RegisterOnce<RulesPanel>(templates, "RulesPanel");
    RegisterOnce<DragScrollView>(templates, "DragScrollView");
}

void InstallSettings(SceneContext& c) { RegisterSettingsViews(Templates::Of(c.Get<Engine>())); }

}  // namespace zob

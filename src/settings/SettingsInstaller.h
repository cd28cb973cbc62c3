#pragma once

namespace zob::engine {
class SceneContext;
class Templates;
}  // namespace zob::engine

namespace zob {

// The rules and settings panels' views (opened through settings/SettingsPanels.h).
void RegisterSettingsViews(engine::Templates& templates);
void InstallSettings(engine::SceneContext& context);

}  // namespace zob

/*
 * Opens the two panels by template name and initializes each through a callback that receives the
 * created panel. The casts skip a panel of another class, which would then be shown without being
 * initialized.
 */
#include "settings/SettingsPanels.h"

#include <memory>

#include "settings/RulesPanel.h"
#include "settings/SettingsPanel.h"
#include "settings/SettingsPanelController.h"
#include "ui/PanelsManager.h"

namespace zob {

void ShowRulesPanel(PanelsManager& panels) {
    panels.ShowTemplatePanel(
        "RulesPanel",
        [&panels](BasePanel& panel) {
            if (auto* rules = dynamic_cast<RulesPanel*>(&panel)) rules->Initialize([&panels] { panels.HidePanel(); });
        },
        true);
}

void ShowSettingsPanel(PanelsManager& panels) {
    panels.ShowTemplatePanel(
        "SettingsPanel",
        [&panels](BasePanel& panel) {
            // Each opening gets a new controller, owned by the panel.
            if (auto* settings = dynamic_cast<SettingsPanel*>(&panel))
                settings->Initialize(std::make_unique<SettingsPanelController>(panels.Sound(), panels));
        },
        true);
}

}  // namespace zob

#pragma once

namespace zob {

class PanelsManager;

// The rules and the settings through the panel manager's slot (ignored while another panel holds it).
void ShowRulesPanel(PanelsManager& panels);
void ShowSettingsPanel(PanelsManager& panels);

}  // namespace zob

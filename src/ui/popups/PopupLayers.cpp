/*
 * Makes the popup and panel views known to the templates by name, then builds the two layers of a
 * scene from them. Registration comes first, since the layers rely on the registered types. The
 * keyboard handling is attached to the popup layer and serves both managers.
 */
#include "ui/popups/PopupLayers.h"

#include "engine/core/Node.h"
#include "engine/templates/Templates.h"
#include "localization/LocalizedImage.h"
#include "localization/LocalizedText.h"
#include "ui/Loader.h"
#include "ui/PanelsView.h"
#include "ui/PopupView.h"
#include "ui/popups/ClaimRewardPopup.h"
#include "ui/popups/ExitGamePopup.h"
#include "ui/popups/LayerKeys.h"
#include "ui/popups/LevelUpPopup.h"
#include "ui/popups/MessagePopup.h"
#include "ui/popups/NotEnoughGoldPopup.h"
#include "ui/popups/RateUsPopup.h"
#include "ui/popups/RateUsStarButton.h"
#include "ui/popups/SimplePopup.h"

namespace zob {

void RegisterPopupsViews(engine::Templates& templates) {
    // The pointer argument only carries the type, so that T can be deduced; it is null and never
    // read. A name already registered keeps its first registration, which makes a repeated call
    // harmless.
    auto once = [&templates]<class T>(const char* name, T*) {
        if (!templates.IsRegistered(name)) templates.Register<T>(name);
    };
    once("PanelsView", static_cast<PanelsView*>(nullptr));
    once("PopupView", static_cast<PopupView*>(nullptr));
    once("Loader", static_cast<Loader*>(nullptr));
    once("LocalizedText", static_cast<LocalizedText*>(nullptr));
    once("LocalizedImage", static_cast<LocalizedImage*>(nullptr));
    once("MessagePopup", static_cast<MessagePopup*>(nullptr));
    once("ClaimRewardPopup", static_cast<ClaimRewardPopup*>(nullptr));
    once("LevelUpPopup", static_cast<LevelUpPopup*>(nullptr));
    once("RateUsPopup", static_cast<RateUsPopup*>(nullptr));
    once("RateUsStarButton", static_cast<RateUsStarButton*>(nullptr));
    once("NotEnoughGoldPopup", static_cast<NotEnoughGoldPopup*>(nullptr));
    once("ExitGamePopup", static_cast<ExitGamePopup*>(nullptr));
    once("SimplePopup", static_cast<SimplePopup*>(nullptr));
}

// The returned struct owns nothing: its pointers refer to views that belong to the scene and must
// not be used after it is gone.
PopupLayers CreatePopupLayers(engine::Engine& engine, PanelsManager& panels, PopupsManager& popups) {
    PopupLayers layers;
    layers.panels = &PanelsView::Create(engine, panels);
    layers.popups = &PopupView::Create(engine, popups);
    // Living on the popup layer's node, the key handler shares that node's lifetime.
    layers.popups->GetNode().AddComponent<LayerKeys>(panels, popups);
    return layers;
}

}  // namespace zob

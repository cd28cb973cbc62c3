#include "app/Container.h"
#include "app/Installers.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/resources/Resources.h"
#include "engine/templates/Templates.h"
#include "lobby/CircleScrollView.h"
#include "net/NetworkService.h"
#include "session/PavendriSDK.h"
#include "session/ReportingService.h"
#include "session/StoreService.h"
#include "session/UserService.h"
#include "sound/SoundManager.h"
#include "store/FreePageController.h"
#include "store/FreeStoreItem.h"
#include "store/GoldStoreItem.h"
#include "store/LuckyCardItem.h"
#include "store/LuckyCardPanel.h"
#include "store/LuckyCardsViewController.h"
#include "store/OffersPanel.h"
#include "store/OffersPanelController.h"
#include "store/OffersScriptableObject.h"
#include "store/SandboxPurchasePopup.h"
#include "store/StorePageController.h"
#include "store/StorePages.h"
#include "store/StoreScreen.h"
#include "store/StoreScreenController.h"
#include "store/StoreScriptableObject.h"
#include "store/StoreViews.h"
#include "ui/PanelsManager.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenManager.h"

namespace zob {

using namespace engine;

namespace {

template <class T>
void RegisterOnce(Templates& templates, const char* name) {
    if (!templates.IsRegistered(name)) templates.Register<T>(name);
}

}  // namespace

void RegisterStoreViews(Templates& templates) {
    RegisterOnce<SandboxPurchasePopup>(templates, SandboxPurchasePopup::TemplateName);
    RegisterOnce<CircleScrollView>(templates, "CircleScrollView");
    RegisterOnce<StoreScreen>(templates, "StoreScreen");
    RegisterOnce<StorePage>(templates, "StorePage");
    RegisterOnce<FreePage>(templates, "FreePage");
    RegisterOnce<GoldStoreItem>(templates, "GoldStoreItem");
    RegisterOnce<FreeStoreItem>(templates, "FreeStoreItem");
    RegisterOnce<LuckyCardPanel>(templates, LuckyCardPanel::TemplateName);
    RegisterOnce<LuckyCardItem>(templates, "LuckyCardItem");
    RegisterOnce<OffersPanel>(templates, OffersPanel::TemplateName);
    RegisterOnce<OfferItem>(templates, "OfferItem");
}

// Registrations of this subsystem: controller factories, view types, scene-wide views.
void InstallStore(Container& container) {
    Engine& engine = container.Get<Engine>();
    container.Bind(std::make_shared<StoreScriptableObject>(StoreScriptableObject::Load(Resources::Of(engine))));
    container.BindFactory<StoreScreenController>([](Container& c) {
        return std::make_unique<StoreScreenController>(c.Get<UserService>(), c.Get<ScreenManager>(), c.Get<NetworkService>(),
                                                       c.Get<PopupsManager>(), c.Get<SoundManager>(),
                                                       c.Get<ReportingService>());
    });
    container.BindFactory<StorePageController>([](Container& c) {
        return std::make_unique<StorePageController>(c.Get<UserService>(), c.Get<NetworkService>(), c.Get<StoreService>(),
                                                     c.Get<PopupsManager>(), c.Get<PanelsManager>(),
                                                     c.Get<StoreScriptableObject>(), c.Get<ReportingService>());
    });
    container.BindFactory<FreePageController>([](Container& c) {
        return std::make_unique<FreePageController>(c.Get<UserService>(), c.Get<NetworkService>(), c.Get<PopupsManager>(),
                                                    c.Get<StoreScriptableObject>(), c.Get<SoundManager>(),
                                                    c.Get<PavendriSDK>(), c.Get<PanelsManager>(), c.Get<ReportingService>());
    });
    container.BindFactory<LuckyCardsViewController>([](Container& c) {
        return std::make_unique<LuckyCardsViewController>(c.Get<UserService>(), c.Get<NetworkService>(),
                                                          c.Get<PopupsManager>(), c.Get<PanelsManager>(),
                                                          c.Get<SoundManager>());
    });
    container.Bind(std::make_shared<OffersScriptableObject>(OffersScriptableObject::Load(Resources::Of(engine))));
    container.BindFactory<OffersPanelController>([](Container& c) {
        return std::make_unique<OffersPanelController>(c.Get<NetworkService>(), c.Get<UserService>(), c.Get<PanelsManager>(),
                                                       c.Get<SoundManager>(), c.Get<OffersScriptableObject>(),
                                                       c.Get<PavendriSDK>(), c.Get<ReportingService>(),
                                                       c.Get<PopupsManager>());
    });
    RegisterStoreViews(Templates::Of(engine));
    // The rewarded videos both pages hand out take their turn among the popups.
    if (auto* sdk = container.Find<PavendriSDK>()) sdk->UsePopups(container.Find<PopupsManager>());
    // The offers bar over the lobby: made on its first show, shown whenever the lobby comes back.
    if (auto* screens = container.Find<ScreenManager>()) {
        Engine* e = &engine;
        screens->Surroundings().showOffersPanel = [e] {
            if (auto* bar = OffersPanel::FindOrCreate(*e)) bar->ShowBar();
        };
        screens->Surroundings().hideOffersPanel = [e] {
            if (auto* bar = e->GetScene().Layer(SceneLayer::Panels).GetComponentInChildren<OffersPanel>(true)) bar->HideBar();
        };
    }
}

}  // namespace zob

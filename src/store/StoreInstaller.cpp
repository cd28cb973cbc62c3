/*
 * Wires the store into a scene: it binds the picture catalogues and controller factories,
 * registers the view templates, then connects services already in the container to popups and the
 * offers bar. The factories fetch their services only when a controller is made, so a view gets
 * its controller at wiring time. The optional services are looked up with Find, and a link whose
 * service is absent is skipped. The callbacks keep references to the engine and the container, so
 * both must outlive the services that hold them.
 */
#include "store/StoreInstaller.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneContext.h"
#include "engine/resources/Resources.h"
#include "engine/templates/Templates.h"
#include "engine/templates/ViewWiring.h"
#include "localization/Localized.h"
#include "net/NetworkService.h"
#include "session/PavendriSDK.h"
#include "session/ReportingService.h"
#include "session/SandboxStore.h"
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
#include "ui/CircleScrollView.h"
#include "ui/PanelOpeners.h"
#include "ui/PanelsManager.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenManager.h"
#include "ui/popups/RewardedVideoPopup.h"

namespace zob {

using namespace engine;

namespace {

// A name that is already registered keeps its first registration, so a template shared with
// another installer can be listed here too.
template <class T>
void RegisterOnce(Templates& templates, const char* name) {
    if (!templates.IsRegistered(name)) templates.Register<T>(name);
}

// The store's subscriptions, bound after the store so that they go before it.
struct StoreLinks {
    std::vector<Subscription> items;
};

// A view handed a fresh controller of its own from the scene's factory.
template <class View, class Controller>
void RegisterWired(Templates& templates, const char* name) {
    // The factory is looked up when a view is wired, not when it is registered. In a scene without
    // that factory the view is still made, but Inject is not called.
    RegisterWiredView<View>(templates, name, [](View& view, SceneContext& c) {
        if (c.HasFactory<Controller>()) view.Inject(c.Make<Controller>());
    });
}

}  // namespace

// The names are the keys templates are instantiated by, so they must match the ones used there;
// the popup, the lucky cards and the bar share a TemplateName constant for this. Screens, pages
// and panels that need a controller go through RegisterWired, plain items and the popup through
// RegisterOnce.
void RegisterStoreViews(Templates& templates) {
    RegisterOnce<SandboxPurchasePopup>(templates, SandboxPurchasePopup::TemplateName);
    RegisterOnce<CircleScrollView>(templates, "CircleScrollView");
    RegisterWired<StoreScreen, StoreScreenController>(templates, "StoreScreen");
    RegisterWired<StorePage, StorePageController>(templates, "StorePage");
    RegisterWired<FreePage, FreePageController>(templates, "FreePage");
    RegisterOnce<GoldStoreItem>(templates, "GoldStoreItem");
    RegisterOnce<FreeStoreItem>(templates, "FreeStoreItem");
    RegisterWired<LuckyCardPanel, LuckyCardsViewController>(templates, LuckyCardPanel::TemplateName);
    RegisterOnce<LuckyCardItem>(templates, "LuckyCardItem");
    RegisterWired<OffersPanel, OffersPanelController>(templates, OffersPanel::TemplateName);
    RegisterOnce<OfferItem>(templates, "OfferItem");
}

// Registrations of this subsystem: controller factories, view types, scene-wide views.
void InstallStore(SceneContext& container) {
    Engine& engine = container.Get<Engine>();
    // The container owns the catalogue. The page controllers' factories fetch it from there, and
    // StorePageController keeps only a reference, so it must stay bound as long as such a
    // controller lives.
    container.Bind(std::make_shared<StoreScriptableObject>(StoreScriptableObject::Load(Resources::Of(engine))));
    container.BindFactory<StoreScreenController>([](SceneContext& c) {
        return std::make_unique<StoreScreenController>(c.Get<UserService>(), c.Get<ScreenManager>(),
                                                       c.Get<NetworkService>(), c.Get<PopupsManager>(),
                                                       c.Get<SoundManager>(), c.Get<ReportingService>());
    });
    // Each call makes a new controller owned by the caller, while the services passed in stay
    // shared. Get is used for what a controller cannot work without.
    container.BindFactory<StorePageController>([](SceneContext& c) {
        return std::make_unique<StorePageController>(
            c.Get<UserService>(), c.Get<NetworkService>(), c.Get<StoreService>(), c.Get<PopupsManager>(),
            c.Get<PanelsManager>(), c.Get<StoreScriptableObject>(), c.Get<ReportingService>());
    });
    container.BindFactory<FreePageController>([](SceneContext& c) {
        return std::make_unique<FreePageController>(
            c.Get<UserService>(), c.Get<NetworkService>(), c.Get<PopupsManager>(), c.Get<StoreScriptableObject>(),
            c.Get<SoundManager>(), c.Get<PavendriSDK>(), c.Get<PanelsManager>(), c.Get<ReportingService>());
    });
    container.BindFactory<LuckyCardsViewController>([](SceneContext& c) {
        return std::make_unique<LuckyCardsViewController>(c.Get<UserService>(), c.Get<NetworkService>(),
                                                          c.Get<PopupsManager>(), c.Get<PanelsManager>(),
                                                          c.Get<SoundManager>());
    });
    // Held by reference in OffersPanelController, so the container has to keep it alive as well.
    container.Bind(std::make_shared<OffersScriptableObject>(OffersScriptableObject::Load(Resources::Of(engine))));
    container.BindFactory<OffersPanelController>([](SceneContext& c) {
        auto offers = std::make_unique<OffersPanelController>(
            c.Get<NetworkService>(), c.Get<UserService>(), c.Get<PanelsManager>(), c.Get<SoundManager>(),
            c.Get<OffersScriptableObject>(), c.Get<PavendriSDK>(), c.Get<ReportingService>(), c.Get<PopupsManager>());
        // The leaderboard is optional. Its opener is looked up for each new controller, so it may
        // be bound after the store is installed, as long as that happens before the bar is made.
        if (auto* board = c.Find<LeaderboardOpener>()) offers->UseLeaderboard(*board);
        return offers;
    });
    // The services linked below are looked up once, during this call, so they must be bound before
    // the store is installed for their links to be made.
    RegisterStoreViews(Templates::Of(engine));
    // The player confirms each sandbox purchase in the store's popup.
    if (auto* sandbox = container.Find<SandboxStore>())
        sandbox->UseConfirmPrompt(
            [&engine, &container](const PurchaseProduct& product, std::function<void(bool)> answer) {
                // The popup layer and the user are looked up for each purchase, and either may be
                // null. Ask then cancels without a popup layer, or names the pack by its product
                // id without a user.
                SandboxPurchasePopup::Ask(engine, container.Find<PopupsManager>(), container.Find<UserService>(),
                                          product, std::move(answer));
            });
    // What the store has to tell with nobody waiting (a receipt sent again at start-up) is a popup.
    if (auto* store = container.Find<StoreService>()) {
        // The subscription has to outlive this function, so the container keeps it inside
        // StoreLinks.
        auto& links = container.Bind(std::make_shared<StoreLinks>());
        links.items.push_back(store->OnPlayerNotice.Add([&container](const std::string& text) {
            auto* popups = container.Find<PopupsManager>();
            // Without a popup layer the notice is kept in the log instead of being lost.
            if (!popups) return Log::Warning("Store: " + text);
            popups->ShowMessagePopup(
                text, [popups] { popups->HidePopup(); }, Localized("ok-button", "OK"));
        }));
    }
    // The rewarded videos both pages hand out take their turn among the popups.
    if (auto* sdk = container.Find<PavendriSDK>())
        sdk->UseVideoPlayer(RewardedVideoPlayer(engine, container.Find<PopupsManager>()));
    // The offers bar over the lobby: made on its first show, shown whenever the lobby comes back.
    if (auto* screens = container.Find<ScreenManager>()) {
        // Only the engine is captured, and the bar is searched for on each call, so no pointer to
        // it is kept between shows.
        screens->Surroundings().showOffersPanel = [&engine] {
            if (auto* bar = OffersPanel::FindOrCreate(engine)) bar->ShowBar();
        };
        screens->Surroundings().hideOffersPanel = [&engine] {
            // Hiding only searches and does not create: before the first show there is no bar, and
            // nothing happens.
            if (auto* bar = engine.GetScene().Layer(SceneLayer::Panels).GetComponentInChildren<OffersPanel>(true))
                bar->HideBar();
        };
    }
}

}  // namespace zob

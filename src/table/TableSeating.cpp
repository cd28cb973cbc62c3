/*
 * Puts hand and seat views into the places of the table. SeatHand and SeatPlayer follow the same
 * path: get a view for the place, make sure it has a controller, then Initialize it with the
 * user's data. RegisterSeatedViews wires the two hand views from their templates, which is why
 * SeatHand constructs one only if it has no controller yet. HandDealt later marks the data that
 * SeatHand gave to the view.
 */
#include "table/TableSeating.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneContext.h"
#include "engine/templates/Templates.h"
#include "engine/templates/ViewWiring.h"
#include "engine/ui/Image.h"
#include "localization/LocalizationController.h"
#include "net/NetworkService.h"
#include "panels/ScenePanels.h"
#include "session/SignalService.h"
#include "session/UserService.h"
#include "sound/SoundManager.h"
#include "table/DeckScriptableObject.h"
#include "table/HandController.h"
#include "table/OpponentHandView.h"
#include "table/PlayerHandView.h"
#include "table/SeatController.h"
#include "table/SeatView.h"
#include "ui/Autoplay.h"
#include "ui/PanelsManager.h"
#include "ui/Utils.h"

namespace zob {

using namespace engine;

namespace {

// Falls back to the key, so a text is shown even without a localization controller.
std::string Localize(std::string_view key) {
    if (auto* l = LocalizationController::Instance()) return l->GetLocalizedTextByKey(key);
    return std::string(key);
}

std::function<void(int)> PlaySfx(SceneContext& c) {
    SoundManager* sound = c.Find<SoundManager>();
    // Always returns a callable function; without a sound manager it just does nothing, so users
    // need no test for an empty one.
    return [sound](int id) {
        if (sound) sound->PlaySFX(static_cast<SoundType>(id));
    };
}

// The catalogue lives with the container, as long as every view of the scene.
std::shared_ptr<const DeckScriptableObject> Deck(SceneContext& c) {
    const DeckScriptableObject* deck = c.Find<DeckScriptableObject>();
    // The deleter does nothing because the container owns the catalogue. The shared_ptr only
    // satisfies the type the views take and does not keep the catalogue alive.
    return deck ? std::shared_ptr<const DeckScriptableObject>(deck, [](const DeckScriptableObject*) {}) : nullptr;
}

// Each hand gets its own controller, for the player and for opponents alike. Ids are passed as
// functions, so a room joined later is still the one reported.
std::unique_ptr<HandController> MakeHandController(SceneContext& c) {
    auto& engine = c.Get<Engine>();
    auto& network = c.Get<NetworkService>();
    auto& user = c.Get<UserService>();
    HandController::Collaborators k;
    k.mainThread = &engine.Queue();
    k.slots = &network.EventSlots();
    k.sendRoomEvent = [&network](const PlaySendBody& b) { network.SendRoomChannelEvent(b); };
    k.roomId = [&network] { return network.RoomId(); };
    k.localUserId = [&user] { return user.UserId(); };
    k.playSfx = PlaySfx(c);
    k.deck = Deck(c);
    return std::make_unique<HandController>(std::move(k));
}

// A place seated again (a new game or a resumed one on the same screen) starts from a fresh view.
template <class View>
View& FreshView(Node& place, const char* templateName) {
    // Destroyed at once rather than later, so the old view cannot be found by a search of the
    // place once the new one is in it.
    if (auto* old = place.GetComponentInChildren<View>(true)) place.GetEngine().DestroyImmediate(old->GetNode());
    View& view = Templates::Of(place.GetEngine()).Instantiate<View>(templateName, place);
    // Both anchors at the middle with a zero offset centre the view on its place, whatever the
    // template had set.
    view.GetNode().Transform().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    view.GetNode().Transform().SetAnchoredPosition({0, 0});
    return view;
}

}  // namespace

void SeatHand(SceneContext& c, Node& hand, const UserInfo& userInfo, Node& pile, bool isPlayer) {
    // Shared rather than copied: HandDealt changes this same object through the view's Data().
    auto data = std::make_shared<BaseHandView::DataContainer>();
    data->playedCardsTransform = Ref<Node>(&pile);
    data->userInfo = userInfo;
    if (isPlayer) {
        auto& view = FreshView<PlayerHandView>(hand, "PlayerHandView");
        // Skipped when the template's wiring has already given the view a controller; a second
        // Construct would put another one in its place.
        if (!view.Controller()) view.Construct(MakeHandController(c), c.Find<SignalService>(), Localize, Deck(c));
        view.Initialize(std::move(data));
        if (auto* autoplay = c.Find<Autoplay>(); autoplay && autoplay->Enabled()) {
            // The behaviour is handed to the Autoplay service, outside the view, so it holds a Ref
            // and does nothing once the view is gone. This `hand` hides the parameter of the same
            // name.
            Ref<PlayerHandView> hand(&view);
            view.SetAutoplay(autoplay->AddBehaviour([hand](double dt) {
                if (PlayerHandView* h = hand.Get()) h->AutoplayStep(dt);
            }),
                             autoplay->Way());
        }
    } else {
        auto& view = FreshView<OpponentHandView>(hand, "OpponentHandView");
        if (!view.Controller()) view.Construct(MakeHandController(c));
        view.Initialize(std::move(data));
    }
}

void HandDealt(Node& hand) {
    // A place without a view, or a view not yet initialized, is passed over.
    if (auto* view = hand.GetComponentInChildren<BaseHandView>(true); view && view->Data())
        view->Data()->isFirstHandDealt = true;
}

void SeatPlayer(SceneContext& c, Node& seat, const UserInfo& userInfo) {
    // The place's own stand-in picture and name give way to the seat view.
    if (auto* image = seat.GetComponent<Image>()) image->SetEnabled(false);
    if (Node* name = seat.FindChild("Name")) name->SetActive(false);
    auto& engine = c.Get<Engine>();
    auto& network = c.Get<NetworkService>();
    auto& user = c.Get<UserService>();
    SeatController::Collaborators k;
    k.mainThread = &engine.Queue();
    k.slots = &network.EventSlots();
    k.localUserId = [&user] { return user.UserId(); };
    k.playSfx = PlaySfx(c);
    k.localize = Localize;
    if (auto* panels = c.Find<ScenePanels>()) {
        k.showOpponentPanel = [panels](const UserInfo& info) { panels->ShowOpponentPanel(info, {}); };
        // Reads the user's data when the panel is opened, so it shows the current values and not
        // those from seating.
        k.showUserPanel = [panels, &user] { panels->ShowUserPanel(user.AuthData(), user.UserAvatar(), {}); };
    }
    SeatView::Collaborators v;
    SignalService* signals = c.Find<SignalService>();
    v.observeFirstCardDealt = [signals](std::function<void()> f) -> Subscription {
        // Without a signal service the caller gets an empty Subscription, and `f` is never called.
        if (!signals) return {};
        const auto token = signals->Subscribe(Signal::FirstCardDealt, [f](const std::any&) { f(); });
        return Subscription([signals, token] { signals->Unsubscribe(Signal::FirstCardDealt, token); });
    };
    // Bound to the seat: an answer after the seat is gone reaches nobody.
    v.loadImageUrl = [owner = Ref<Node>(seat)](const std::string& url, std::function<void(std::shared_ptr<Sprite>)> ok,
                                               std::function<void(const std::string&)> fail) {
        if (Node* node = owner.Get()) Utils::LoadImageUrl(*node, url, std::move(ok), std::move(fail));
    };
    v.localize = Localize;
    // A SeatView on the seat node itself is kept and reused; otherwise a new one is created below
    // the seat, replacing any earlier one there.
    SeatView* existing = seat.GetComponent<SeatView>();
    SeatView& view = existing ? *existing : FreshView<SeatView>(seat, "SeatView");
    // Unconditional, unlike for the hands: no wiring is registered here for SeatView, and a reused
    // view needs a controller for its new user.
    view.Construct(std::make_unique<SeatController>(std::move(k)), std::move(v), Deck(c));
    view.Initialize(userInfo);
}

// Must run before SeatHand creates views from these templates if they are to arrive with a
// controller; the arguments match those SeatHand passes itself.
void RegisterSeatedViews(Templates& templates) {
    RegisterWiredView<PlayerHandView>(templates, "PlayerHandView", [](PlayerHandView& view, SceneContext& c) {
        view.Construct(MakeHandController(c), c.Find<SignalService>(), Localize, Deck(c));
    });
    RegisterWiredView<OpponentHandView>(templates, "OpponentHandView", [](OpponentHandView& view, SceneContext& c) {
        view.Construct(MakeHandController(c));
    });
}

}  // namespace zob

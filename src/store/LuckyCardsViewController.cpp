/*
 * Leads a draw from the first turned card to the claimed coins. Each accepted press takes the
 * prize at _index, and the last one sends the report to the server after a pause. A recorded draw
 * leads to the claim popup and a fresh catalogue, a refused one to a message, and the player's
 * answer to either ends in Close. Answers can arrive after the panel and this controller are gone,
 * so the callbacks hold a Ref they test first, and plain pointers to the services they need
 * regardless.
 */
#include "store/LuckyCardsViewController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/routines/Scheduler.h"
#include "localization/Localized.h"
#include "net/NetworkService.h"
#include "session/UserService.h"
#include "sound/SoundManager.h"
#include "store/CoinFlight.h"
#include "store/LuckyCardItem.h"
#include "ui/PanelsManager.h"
#include "ui/PopupsManager.h"

namespace zob {

LuckyCardsViewController::LuckyCardsViewController(UserService& userService, NetworkService& networkService,
                                                   PopupsManager& popupsManager, PanelsManager& panelsManager,
                                                   SoundManager& soundManager)
    : _userService(userService), _networkService(networkService), _popupsManager(popupsManager),
      _panelsManager(panelsManager), _soundManager(soundManager) {}

void LuckyCardsViewController::Initialize(std::vector<MagicCardData> data, std::function<void(int)> onComplete) {
    if (data.size() > MaxCards) {
        engine::Log::Error("lucky cards: " + std::to_string(data.size()) +
                           " prizes for nine cards, the first nine count");
        data.resize(MaxCards);
    }
    _data = std::move(data);
    _index = 0;
    _onFinished = std::move(onComplete);
}

void LuckyCardsViewController::OnShown() {
    // _closing lets the message appear once, even if the panel reports itself shown again.
    if (!_data.empty() || _closing) return;
    _closing = true;
    engine::Ref<LuckyCardsViewController> self(this);
    PopupsManager* popups = &_popupsManager;
    _popupsManager.ShowMessagePopup(
        Localized("lucky-cards-empty", "There are no lucky cards for you right now. Please come back later."),
        [popups, self] {
            // Goes through the copied pointer, so the popup is hidden even when the controller no
            // longer exists.
            popups->HidePopup();
            if (self) self->Close(0);
        },
        Localized("ok-button", "OK"));
}

void LuckyCardsViewController::OnCardChoose(LuckyCardItem& item) {
    // Cards beyond the prizes stay closed. With prizes 50, 100 and 150 the third press brings
    // _index to 3 and the sum to 300 and calls AllTurned; a fourth press returns here, so the
    // report is not sent twice.
    if (_index >= static_cast<int>(_data.size())) return;
    const int value = _data[_index].value;
    item.OnCardClick(value);
    _soundManager.PlaySFX(SoundType::CardFlip);
    _finalValue += value;
    ++_index;
    if (_index == static_cast<int>(_data.size())) AllTurned();
}

void LuckyCardsViewController::OnCardDeal() { _soundManager.PlaySFX(SoundType::CardPlace); }

void LuckyCardsViewController::AllTurned() {
    // The last card needs about 2.4 seconds: 0.3 to turn, 0.2 and 1.4 of waiting, 0.5 to fly back.
    // The 2.5 of RevealSeconds lets it finish before a popup covers it.
    _panelsManager.GetEngine().Routines().After(
        RevealSeconds,
        [this] {
            engine::Ref<LuckyCardsViewController> self(this);
            _networkService.MagicCardsOpened(
                [self](const MagicCardOpenedData& data) {
                    if (self) self->OnOpened(data);
                },
                [self](int, const std::string&) {
                    // A failed request brings no cool-down with it, hence 0.
                    if (self) self->OnOpenFailed(0);
                });
        },
        this);
}

void LuckyCardsViewController::OnOpened(const MagicCardOpenedData& data) {
    // Not recorded (the draw was already opened, or is cooling down): nothing was won.
    if (!data.success) return OnOpenFailed(data.remaining);
    engine::Ref<LuckyCardsViewController> self(this);
    _popupsManager.ShowClaimRewardPopup(Localized("claim-button", "Claim"), _finalValue, [self] {
        if (self) self->OnClaim();
    });
    UserService* user = &_userService;
    // The caller hears once, after the catalogue; a close before that reports nothing more.
    std::function<void(int)> finished = std::move(_onFinished);
    // A moved-from std::function has an unspecified content, so it is emptied by hand; Close tests
    // it to know whether the caller still has to hear.
    _onFinished = nullptr;
    const int remaining = data.remaining;
    // Runs beside the claim popup, and the player may claim before the catalogue arrives. The
    // callbacks therefore hold only the user service, the completion and the copied cool-down,
    // nothing of this controller.
    _networkService.GetStoreItems(
        [user, finished, remaining](const StoreItemsResponse& response) {
            user->SetStoreData(response);
            if (finished) finished(remaining);
        },
        [finished, remaining](int, const std::string&) {
            engine::Log::Error("ON STORE FAIL");
            // The offer still starts the cool-down the server reported.
            if (finished) finished(remaining);
        });
}

void LuckyCardsViewController::OnOpenFailed(int remaining) {
    engine::Ref<LuckyCardsViewController> self(this);
    PopupsManager* popups = &_popupsManager;
    _popupsManager.ShowMessagePopup(
        Localized("lucky-cards-not-confirmed",
                  "The draw could not be recorded, so no coins were credited. Please try again later."),
        [popups, self, remaining] {
            popups->HidePopup();
            if (self) self->Close(remaining);
        },
        Localized("ok-button", "OK"));
}

void LuckyCardsViewController::OnClaim() {
    FlyCoinsToBar(_panelsManager, ScreenCentre(_panelsManager), 25, 0.7f);
    UserService* user = &_userService;
    _networkService.UpdateUserInfo([user](const UserUpdateResponseBody& body) { user->UpdateUserCoins(body.gold); },
                                   [](int, const std::string&) {});
    _popupsManager.HidePopup();
    // The 0 reaches nobody: OnOpened has already taken the completion.
    Close(0);
}

// Hiding the panel may destroy it, and the controller with it, since the panel owns it. Everything
// needed afterwards is therefore copied to locals first, and no member is touched after HidePanel.
void LuckyCardsViewController::Close(int remaining) {
    PanelsManager* panels = &_panelsManager;
    // Whoever opened the draw (the offers bar, the free page) hears of every ending, so its
    // buttons come back; after a confirmed draw it has heard already.
    std::function<void(int)> finished = std::move(_onFinished);
    _onFinished = nullptr;
    DeInitialize();
    panels->HidePanel();
    if (finished) finished(remaining);
}

void LuckyCardsViewController::DeInitialize() {
    // With no prizes left, a late press on a card falls out at the first test of OnCardChoose.
    _data.clear();
    _index = 0;
    DeInitializeView.Invoke();
}

}  // namespace zob

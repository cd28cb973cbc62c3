/*
 * Turns the server's free offers into view data and carries out a press on one. Store data comes
 * from UserService into UpdateData, which raises InitScrollView the first time and
 * UpdateScrollView after that. A press returns through OnActionClick, which remembers the item and
 * starts the video or the lucky cards; the outcome then sets that item's cool-down. After a video
 * the catalogue is fetched again and re-enters through UserService. Callbacks given to the items,
 * the ad and the network that call into this object hold a Ref and test it first.
 */
#include "store/FreePageController.h"

#include "engine/core/Log.h"
#include "localization/Localized.h"
#include "net/NetworkService.h"
#include "net/bodies/AnswerBodies.h"
#include "session/PavendriSDK.h"
#include "session/ReportingService.h"
#include "session/UserService.h"
#include "sound/SoundManager.h"
#include "store/CoinFlight.h"
#include "store/FreeRewards.h"
#include "store/FreeStoreItem.h"
#include "store/LuckyCardPanel.h"
#include "store/StoreScriptableObject.h"
#include "ui/NumberFormat.h"
#include "ui/PanelsManager.h"
#include "ui/PopupsManager.h"

namespace zob {

FreePageController::FreePageController(UserService& userService, NetworkService& networkService,
                                       PopupsManager& popupsManager, const StoreScriptableObject& storeScriptableObject,
                                       SoundManager& soundManager, PavendriSDK& sdk, PanelsManager& panelsManager,
                                       ReportingService& reportingService)
    : _userService(userService), _networkService(networkService), _popupsManager(popupsManager),
      _storeScriptableObject(storeScriptableObject), _soundManager(soundManager), _sdk(sdk),
      _panelsManager(panelsManager), _reportingService(reportingService) {}

FreePageController::~FreePageController() = default;

void FreePageController::Initialize() {
    // This lambda holds a bare this, so the subscription must not outlive the page; _disposables
    // keeps it and DeInitialize ends it.
    _disposables += _userService.StoreData().Subscribe(
        [this](const std::shared_ptr<const StoreItemsResponse>& data) { UpdateData(data); });
}

void FreePageController::DeInitialize() {
    _disposables.Dispose();
    // The next data to arrive will be announced through InitScrollView again, as for a newly built
    // page.
    _isScrollViewInitiliazed = false;
}

void FreePageController::UpdateData(const std::shared_ptr<const StoreItemsResponse>& data) {
    // Null data returns before the flag below is touched, so it does not use up the one
    // InitScrollView.
    if (!data) return;
    std::vector<ViewData> list;
    engine::Ref<FreePageController> self(this);
    for (const auto& entry : data->free) {
        // Offers that are not available are left out; should none remain, the event is still
        // raised with an empty list.
        if (!entry.available) continue;
        auto item = std::make_shared<FreeStoreItem::DataContainer>();
        const bool lucky = entry.type == "magicCards";
        item->goldValue = lucky ? Localized("store-free", "FREE") : NumberFormat::Thousands(entry.value);
        item->remaining = entry.remaining;
        // A type without art keeps the container's default sprites.
        if (const auto* art = _storeScriptableObject.GetFreeStoreObjectByType(entry.type)) {
            item->sprite = art->activeSprite;
            item->timerSprite = art->unactiveSprite;
        }
        item->type = entry.type;
        item->_id = entry._id;
        item->onActionClick = [self](const std::string& type, FreeStoreItem& clicked) {
            if (self) self->OnActionClick(type, clicked);
        };
        if (entry.type == "watch") item->buttonText = Localized("lobby-watch-video", "Watch a video");
        else if (lucky) item->buttonText = Localized("claim-button", "Claim");
        list.push_back(std::move(item));
    }
    if (!_isScrollViewInitiliazed) {
        _isScrollViewInitiliazed = true;
        InitScrollView.Invoke(list);
    } else {
        UpdateScrollView.Invoke(list);
    }
}

void FreePageController::OnActionClick(const std::string& type, FreeStoreItem& item) {
    // Kept because the outcome arrives later, in callbacks that carry the remaining time but not
    // the item.
    _clickedItem = &item;
    engine::Ref<FreePageController> self(this);
    if (type == "watch") {
        // No callback is passed for a video closed early, so the reward is requested only after a
        // complete viewing.
        WatchRewardedVideo(_sdk, [self] {
            if (self) self->OnAdsReward();
        });
        _reportingService.SendAnalyticsLog(ReportingService::AnalyticsLogType::watch_video);
    } else if (type == "magicCards") {
        _networkService.GetMagicCardData(
            [self](const MagicCardsResponse& answer) {
                if (!self) return;
                self->OnMagicCards(LuckyCards(answer));
            },
            [](int, const std::string&) {});
        _reportingService.SendAnalyticsLog(ReportingService::AnalyticsLogType::magic_card);
    }
    _soundManager.PlaySFX(SoundType::ButtonClick);
}

void FreePageController::OnAdsReward() {
    engine::Log::Error("On rewarded ");
    engine::Ref<FreePageController> self(this);
    _networkService.VideoViewed(
        [self](const VideoViewedData& data) {
            if (self) self->OnVideoViewed(data);
        },
        [self](int status, const std::string&) {
            // Any status but 429 returns here, so other failures neither show a popup nor fetch
            // the catalogue.
            if (!self || status != TooManyRequests) return;
            // Our count-down was behind the server's: say so and show the server's.
            PopupsManager* popups = &self->_popupsManager;
            // The OK button captures the popups manager instead of self, so it can close the
            // message even after this page is gone.
            popups->ShowMessagePopup(
                Localized("store-video-refused", "The next video is not ready yet. Please come back later."),
                [popups] { popups->HidePopup(); }, Localized("ok-button", "OK"));
            self->RefreshCatalogue();
        });
}

void FreePageController::OnVideoViewed(const VideoViewedData& data) {
    // Only the show: 25 coins fly whatever the reward was. The player's balance is updated from
    // the server's answer on the next line.
    FlyCoinsToBar(_panelsManager, ScreenCentre(_panelsManager), 25, 0.7f);
    _userService.UpdateUserCoins(data.gold);
    // The pressed item takes its new cool-down from this answer at once, without waiting for the
    // catalogue requested next.
    UpdateClicked(data.remaining);
    RefreshCatalogue();
}

void FreePageController::OnMagicCards(const std::vector<MagicCardData>& cards) {
    engine::Ref<FreePageController> self(this);
    LuckyCardPanel::Open(_panelsManager, cards, [self](int remaining) {
        if (self) self->OnMagicCardFinished(remaining);
    });
}

// Unlike after a video, neither the coins nor the catalogue is touched here.
void FreePageController::OnMagicCardFinished(int remaining) { UpdateClicked(remaining); }

void FreePageController::UpdateClicked(int remaining) {
    // The item may have been destroyed while the answer was under way; the Ref then gives null and
    // the update is skipped.
    if (FreeStoreItem* item = _clickedItem.Get()) item->UpdateItem(remaining);
}

void FreePageController::RefreshCatalogue() {
    // Captures the user service and not this, so the new catalogue is stored even when the page
    // has gone; the service must outlive the request.
    UserService* user = &_userService;
    _networkService.GetStoreItems([user](const StoreItemsResponse& response) { user->SetStoreData(response); },
                                  [](int, const std::string&) { engine::Log::Error("ON STORE FAIL"); });
}

}  // namespace zob

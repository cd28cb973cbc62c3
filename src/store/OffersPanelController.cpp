/*
 * Runs the offers bar's talk with the server without touching a button itself: it raises
 * InitItems, ShowItems and HideItems, and the listeners move the buttons. A press starts the offer
 * and hides the buttons. A claimed reward then asks for a fresh list, while a failed request or a
 * video closed early brings the old buttons back. Answers arrive in callbacks that hold a Ref to
 * the controller and test it first, because the controller may be gone by then.
 */
#include "store/OffersPanelController.h"

#include "localization/Localized.h"
#include "net/NetworkService.h"
#include "net/bodies/RequestBodies.h"
#include "session/PavendriSDK.h"
#include "session/UserService.h"
#include "store/CoinFlight.h"
#include "store/FreeRewards.h"
#include "store/LuckyCardPanel.h"
#include "ui/PanelsManager.h"
#include "ui/PopupsManager.h"

namespace zob {

OffersPanelController::OffersPanelController(NetworkService& networkService, UserService& userService,
                                             PanelsManager& panelsManager, SoundManager& soundManager,
                                             const OffersScriptableObject& offersScriptableObject, PavendriSDK& sdk,
                                             ReportingService& reportingService, PopupsManager& popupsManager)
    : _networkService(networkService), _userService(userService), _panelsManager(panelsManager),
      _soundManager(soundManager), _offersScriptableObject(offersScriptableObject), _adsService(sdk),
      _reportingService(reportingService), _popupsManager(popupsManager) {}

void OffersPanelController::RequestOffersAndShow() {
    engine::Ref<OffersPanelController> self(this);
    _networkService.GetAvailableOffers(
        [self](const AvailableOffersResponse& offers) {
            if (self) self->OnOffers(offers);
        },
        // The buttons may be out (an offer was pressed): they come back as they were.
        [self](int, const std::string&) {
            if (self) self->ShowItems.Invoke();
        },
        "lobby");
}

void OffersPanelController::OnOffers(const AvailableOffersResponse& offers) {
    // Keeps the server's order. An entry whose type has no picture in the catalogue is left out,
    // so the bar can be shorter than the answer.
    std::vector<OffersPanelObjectData> list;
    for (const auto& entry : offers)
        if (const auto* art = _offersScriptableObject.GetOfferObjectByType(entry.type)) list.push_back(*art);
    // Raised for an empty list as well, so listeners also hear that there is nothing left to
    // offer.
    InitItems.Invoke(list);
}

void OffersPanelController::OnItemClick(OfferItemType type) {
    engine::Ref<OffersPanelController> self(this);
    switch (type) {
        // Starts with board 1; OnBoard falls back to board 2 when this one is not available.
        case OfferItemType::leaderboard: RequestBoard(1); break;
        case OfferItemType::magicCards:
            _networkService.GetMagicCardData(
                [self](const MagicCardsResponse& answer) {
                    if (!self) return;
                    // The slot may be taken (another panel is up): the buttons come back then.
                    if (!LuckyCardPanel::Open(self->_panelsManager, LuckyCards(answer), [self](int) {
                            // The cards may have changed what is on offer, so closing the panel
                            // asks for a new list instead of showing the old buttons.
                            if (self) self->RequestOffersAndShow();
                        }))
                        self->ShowItems.Invoke();
                },
                [self](int, const std::string&) {
                    if (self) self->ShowItems.Invoke();
                });
            break;
        case OfferItemType::videoView:
            WatchRewardedVideo(
                _adsService,
                [self] {
                    if (self) self->OnAdsReward();
                },
                [self] {
                    if (self) self->ShowItems.Invoke();  // closed early: nothing to claim
                });
            break;
    }
    // Shared by all three offers: the buttons go out while the offer runs, and its callbacks
    // decide whether they return as they were or are rebuilt.
    HideItems.Invoke();
}

// Watching the video to the end credits nothing by itself. The coins are updated only from the
// server's answer to VideoViewed, and a failed report just brings the buttons back.
void OffersPanelController::OnAdsReward() {
    engine::Ref<OffersPanelController> self(this);
    _networkService.VideoViewed(
        [self](const VideoViewedData& data) {
            if (!self) return;
            FlyCoinsToBar(self->_panelsManager, ScreenCentre(self->_panelsManager), 25, 0.7f);
            self->_userService.UpdateUserCoins(data.gold);
            self->RequestOffersAndShow();
        },
        [self](int, const std::string&) {
            if (self) self->ShowItems.Invoke();
        });
}

void OffersPanelController::RequestBoard(int type) {
    engine::Ref<OffersPanelController> self(this);
    LeaderboardRequestBody body;
    body.type = type;
    _networkService.GetLeaderboardData(
        body,
        [self](const LeaderboardData& data) {
            if (self) self->OnBoard(data);
        },
        [self](int, const std::string&) {
            if (self) self->ShowItems.Invoke();
        });
}

// Decides by the type in the answer. If board 1 is unavailable, board 2 is requested; if that is
// unavailable too, the player is told how to unlock it. An available board is opened at once,
// whichever type it is.
void OffersPanelController::OnBoard(const LeaderboardData& data) {
    if (data.available) {
        engine::Ref<OffersPanelController> self(this);
        PanelsManager* panels = &_panelsManager;
        // The opener is tested before it is called, as none may have been set. A missing opener
        // and one that refuses end alike, with the buttons back.
        if (!_leaderboard.open || !_leaderboard.open(data, [panels, self] {
                panels->HidePanel();
                if (self) self->ShowItems.Invoke();
            }))
            ShowItems.Invoke();
        return;
    }
    if (data.type == 1) {
        RequestBoard(2);
        return;
    }
    if (data.type == 2) {
        PopupsManager* popups = &_popupsManager;
        _popupsManager.ShowMessagePopup(
            Localized("offers-leaderboard-locked", UnlockMessage), [popups] { popups->HidePopup(); },
            Localized("ok-button", "OK"));
        // The buttons return together with the message, without waiting for OK.
        ShowItems.Invoke();
    }
}

}  // namespace zob

#include "lobby/LobbyScreenController.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/base/Call.h"
#include "engine/core/Log.h"
#include "lobby/FindRoomGate.h"

namespace zob {

namespace {

using engine::Call;

// Where the claimed bonus coins leave from, and the offset of their landing on the coin display.
constexpr engine::Vec2 kBonusCoinsStart{600, 500};
// Added to the display's position at the claim: a display at (100, 900) makes the coins land at
// (120, 930).
constexpr engine::Vec2 kBonusCoinsLandingOffset{20, 30};

constexpr int kRateUsLevel = 3;
constexpr int kDebugLevel = 25;
constexpr int kDebugLevelCoins = 5000;

}  // namespace

LobbyScreenController::LobbyScreenController(Collaborators collaborators) : _c(std::move(collaborators)) {}

LobbyScreenController::~LobbyScreenController() { _disposables.Dispose(); }

void LobbyScreenController::Initialize() {
    OpenStoreAction = [this] {
        Call(_c.playSfx, ButtonClick);
        Call(_c.lobbyToStoreTransition);
    };
    OpenMenuAction = [this] {
        Call(_c.playSfx, ButtonClick);
        Call(_c.showSettingsPanel);
    };
    OpenFriendsAction = [this] {
        Call(_c.playSfx, ButtonClick);
        Call(_c.showFriendsPanel, std::nullopt);
    };

    // Shows a level-up with nothing credited, to look at the popup and the coin flight.
    if (_c.observeDebugLevelUpKey)
        _disposables += _c.observeDebugLevelUpKey([this] {
            Call(_c.showLevelUpPopup, kDebugLevel, kDebugLevelCoins, [this] {
                Call(_c.hidePopup);
                FlyCoins(ScreenCentre(), CoinDisplay(), 25, 0.7f);
            });
        });

    if (_c.slots && _c.mainThread) {
        _disposables +=
            _c.slots->Observe<WebSocketEvents::JoinRoom>(*_c.mainThread, *this, &LobbyScreenController::JoinRoom);
        _disposables +=
            _c.slots->Observe<WebSocketEvents::AllowPlay>(*_c.mainThread, *this, &LobbyScreenController::AllowPlay);
        _disposables +=
            _c.slots->Observe<WebSocketEvents::ChargeUser>(*_c.mainThread, *this, &LobbyScreenController::OnChargeUser);
        auto& slot = _c.slots->Slot<WebSocketEvents::FriendRoom>();
        // Only what is said from now on: an answer left in the slot tells of an earlier room.
        const std::shared_ptr<const FriendRoomBody> earlier = slot.Current();
        _disposables += slot.ObserveOnMainThread(*_c.mainThread,
                                                 [this, earlier](const std::shared_ptr<const FriendRoomBody>& body) {
                                                     if (body && body != earlier) OnFriendRoom(*body);
                                                 });
    }

    if (_c.startUpBonuses)
        for (const BonusData& bonus : _c.startUpBonuses()) ShowBonuses(bonus);

    if (_c.observeFocus) _disposables += _c.observeFocus([this](bool focus) { OnApplicationFocus(focus); });
}

void LobbyScreenController::OnSwipe() { Call(_c.playSfx, Swipe); }

// ---------------------------------------------------------------- table

void LobbyScreenController::AllowPlay(const AllowPlayBody& body) {
    if (_c.findRoomGate) _c.findRoomGate->End();
    if (!body.allowPlay) {
        if (body.message == 1)
            Call(
                _c.showNotEnoughGoldPopup,
                [this] {
                    Call(_c.lobbyToStoreTransition);
                    Call(_c.hidePopup);
                },
                [this] { Call(_c.hidePopup); });
        else if (body.message == -2) Call(_c.showServerWorksPopup);
        return;
    }

    Call(_c.hideWantToReplayPanel);
    std::optional<LobbyItemBody> entry = _c.lobbyEntry ? _c.lobbyEntry(body.roomType) : std::nullopt;
    if (!entry && body.roomType == "friends" && _startedFriendRoom) {
        // A friends table has the seats and stake of the room that started.
        entry = LobbyItemBody{};
        entry->type = body.roomType;
        entry->bet = _startedFriendRoom->bet;
        entry->playersCount = _startedFriendRoom->seats;
    }
    if (!entry) {
        // The table is the server's to give; without a stake to show the wait still goes on.
        engine::Log::Error("AllowPlay for the room type '" + body.roomType + "' that the rooms data does not hold");
        entry = LobbyItemBody{};
        entry->type = body.roomType;
        entry->playersCount = body.roomType == "party" ? 4 : 2;
    }
    Call(_c.setRoomType, body.roomType);
    Call(_c.setTableSeats, entry->playersCount);
    Call(
        _c.showWaitingPlayersPanel, !body.replay, [this] { CancelWaiting(); }, WaitingSeconds, entry->bet,
        entry->playersCount);
    Call(_c.lobbyToGameTransition);
}

void LobbyScreenController::CancelWaiting() {
    // The leave message goes out before the room's channels are closed. Clearing the joined id
    // makes a subscription answer that is still on its way fail the check in JoinRoom, so no hello
    // follows the leave.
    UserLeaveSendBody leave;
    leave.userId = _c.localUserId ? _c.localUserId() : 0;
    Call(_c.sendUserLeave, leave);
    // Nothing of the abandoned table may reach the next one.
    _joinedRoomId.clear();
    Call(_c.closeRoomChannels);
    Call(_c.hideWaitingPlayersPanel);
    Call(_c.gameToLobbyTransition);
}

void LobbyScreenController::JoinRoom(const JoinRoomBody& body) {
    if (body.roomId.empty()) {
        engine::Log::Error("JoinRoom without a room id");
        return;
    }
    Call(_c.setRoomId, body.roomId);
    _joinedRoomId = body.roomId;
    if (!_c.subscribeRoomChannel) return;
    // The hello goes only if the player is still waiting for that room.
    _c.subscribeRoomChannel(body.roomId, engine::WhileAlive(*this, [this, roomId = body.roomId] {
                                if (_joinedRoomId != roomId) return;
                                SayHelloSendBody body;
                                body.userId = _c.localUserId ? _c.localUserId() : 0;
                                body.roomId = roomId;
                                Call(_c.sendSayHello, body);
                            }));
}

// ---------------------------------------------------------------- bonuses

std::string LobbyScreenController::BonusTitleKey(const std::string& giftType) {
    if (giftType == "registration") return "new-user-reward";
    if (giftType == "adminGift") return "you-got-reward";
    if (giftType == "leaderboardWeeklyReward") return "weekly-leaderboard-reward";
    if (giftType == "leaderboardDailyReward") return "daily-leaderboard-reward";
    // The server has credited it and left it out of the balance it sent: it must still be claimed.
    return "bonus-reward";
}

void LobbyScreenController::ShowBonuses(const BonusData& bonus) {
    // Without a localizer the key itself becomes the title.
    const std::string title = _c.localize ? _c.localize(BonusTitleKey(bonus.giftType)) : BonusTitleKey(bonus.giftType);
    // Copied because the claim may come long after the bonus data is gone.
    const int amount = bonus.amount;
    Call(_c.showClaimRewardPopup, title, amount, [this, amount] {
        // Read the display when the claim is made: at start-up it may not exist yet.
        const std::optional<engine::Vec2> display = CoinDisplay();
        // A missing display is passed on as empty rather than offset, and FlyCoins then skips the
        // flight.
        FlyCoins(kBonusCoinsStart, display ? std::optional(*display + kBonusCoinsLandingOffset) : std::nullopt, 20,
                 1.5f);
        Call(_c.hidePopup);
        // The balance is read at the claim, not when the popup is requested: if gold is 1000 by
        // then, a bonus of 50 sets 1050.
        Call(_c.updateUserCoins, (_c.gold ? _c.gold() : 0) + amount);
    });
}

// The body is ignored; the event only prompts a fresh request for notifications.
void LobbyScreenController::OnChargeUser(const BaseSocketReceive&) { CheckForBonuses(); }

void LobbyScreenController::CheckForBonuses() {
    if (!_c.lobbyIsCurrent || !_c.lobbyIsCurrent()) return;
    if (!_c.checkNotifications) return;
    engine::Ref<LobbyScreenController> self(this);
    _c.checkNotifications([this, self](const CheckNotificationsData& data) {
        if (!self) return;
        for (const BonusData& bonus : data.notifications) ShowOnLobby([this, bonus] { ShowBonuses(bonus); });
    });
}

// ---------------------------------------------------------------- level-ups

void LobbyScreenController::CheckLevelUp() {
    // Called as the lobby shows: what came back while the player was at a table shows now.
    for (Callback& show : std::exchange(_heldPopups, {})) ShowOnLobby(std::move(show));
    if (!_c.checkLevelUp) return;
    engine::Ref<LobbyScreenController> self(this);
    _c.checkLevelUp([this, self](const LevelUpResponse& levels) {
        if (!self) return;
        for (const LevelUpResponseBody& entry : levels) ShowOnLobby([this, entry] { ShowLevelUp(entry); });
    });
}

// An answer can come back after the player went on to a table; its popups would then cover the hand
// while the turn runs, so they wait for the lobby.
void LobbyScreenController::ShowOnLobby(Callback show) {
    if (_c.lobbyIsCurrent && !_c.lobbyIsCurrent()) _heldPopups.push_back(std::move(show));
    else show();
}

void LobbyScreenController::ShowLevelUp(const LevelUpResponseBody& entry) {
    // The first prize whose type contains "gold" counts, wherever the word stands; later gold
    // prizes are not added. Without one the amount is 0 and the popup still appears.
    const auto prize = std::find_if(entry.prize.begin(), entry.prize.end(),
                                    [](const LevelUpPrize& p) { return p.type.find("gold") != std::string::npos; });
    const int amount = prize != entry.prize.end() ? prize->amount : 0;
    if (prize == entry.prize.end())
        engine::Log::Info("Level " + std::to_string(entry.level) + " reached without a gold prize");
    Call(_c.showLevelUpPopup, entry.level, amount, [this, amount] {
        Call(_c.hidePopup);
        // With nothing won, the claim just closes the popup: no coins fly and the balance is not
        // written.
        if (amount <= 0) return;
        FlyCoins(ScreenCentre(), CoinDisplay(), 25, 0.7f);
        Call(_c.updateUserCoins, (_c.gold ? _c.gold() : 0) + amount);
    });
    // Requested after the level-up popup, and only for level 3 itself, not for higher levels.
    if (entry.level == kRateUsLevel) ShowRateUs();
}

void LobbyScreenController::ShowRateUs() {
    Call(
        _c.showRateUsPopup, [this](int stars) { OnRate(stars); }, [this] { Call(_c.hidePopup); });
}

void LobbyScreenController::OnRate(int stars) {
    if (stars < 4) {
        // Queued behind the rate-us popup, so it shows once that one has closed.
        const std::string text = _c.localize ? _c.localize("thanks-for-review") : "thanks-for-review";
        const std::string ok = _c.localize ? _c.localize("ok-button") : std::string("OK");
        Call(
            _c.showMessagePopup, text, [this] { Call(_c.hidePopup); }, ok);
    } else {
        Call(_c.openStorePage);
    }
    Call(_c.hidePopup);
    if (stars >= 1 && stars <= 5) Call(_c.sendAnalyticsLog, "rate_star_" + std::to_string(stars));
}

// ---------------------------------------------------------------- coins

engine::Vec2 LobbyScreenController::ScreenCentre() const {
    const engine::Vec2 size = _c.screenSize ? _c.screenSize() : engine::Vec2{};
    // A screen of 1080 by 1920 gives (540, 960).
    return size * 0.5f;
}

std::optional<engine::Vec2> LobbyScreenController::CoinDisplay() const {
    return _c.coinDisplayPosition ? _c.coinDisplayPosition() : std::nullopt;
}

// Only the animation happens here; callers update the balance themselves, so a skipped flight
// costs no gold.
void LobbyScreenController::FlyCoins(engine::Vec2 from, std::optional<engine::Vec2> to, int count, float seconds) {
    // Before the coin display exists there is nowhere to fly to; the gold is credited all the same.
    if (!to) {
        engine::Log::Info("Coin flight skipped: no coin display yet");
        return;
    }
    // The empty callback means that nothing waits for the coins to land.
    Call(_c.showCoinsAnimation, from, *to, count, seconds, Callback{});
}

// ---------------------------------------------------------------- friends' rooms

void LobbyScreenController::JoinFriendRoom(const std::string& code) {
    JoinFriendGameBody body;
    body.roomCode = code;
    Call(_c.sendJoinFriendRoom, body);
}

void LobbyScreenController::CreateFriendRoom() { Call(_c.sendCreateFriendRoom, CreateFriendGameBody{}); }

void LobbyScreenController::GetFriendRoom() { Call(_c.sendGetFriendRoom, GetFriendGameBody{}); }

// Goes through the same operation as GetFriendRoom; only the body tells the two apart.
void LobbyScreenController::LeaveFriendRoom() { Call(_c.sendGetFriendRoom, GetFriendGameBody::Leave()); }

void LobbyScreenController::CheckFriendRoom() {
    // A player who came back before their friends' game started still sits in its room.
    _askedFriendRoom = true;
    GetFriendRoom();
}

void LobbyScreenController::OnFriendRoom(const FriendRoomBody& body) {
    if (body.status == "started") _startedFriendRoom = body;
    if (!std::exchange(_askedFriendRoom, false)) return;
    if (body.status == "open") Call(_c.showFriendsPanel, std::optional<FriendRoomBody>(body));
}

// ---------------------------------------------------------------- absence

void LobbyScreenController::OnApplicationFocus(bool hasFocus) {
    // Both losing and regaining focus are passed on with the clock's reading, and _absence decides
    // against its limit of 90 seconds.
    if (!_absence.TooLong(hasFocus, _c.now ? _c.now() : 0)) return;
    // The socket is closed before the reload starts the scene afresh.
    Call(_c.disconnectSocket);
    Call(_c.reloadScene);
}

}  // namespace zob

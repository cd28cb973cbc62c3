#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Math.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/reactive/EventSlot.h"
#include "engine/reactive/Subscription.h"
#include "net/WebSocketEventSlots.h"
#include "net/WebSocketEvents.h"
#include "net/bodies/AnswerBodies.h"
#include "net/bodies/GameEventBodies.h"
#include "net/bodies/SendBodies.h"
#include "ui/FocusAbsence.h"

namespace zob {

class FindRoomGate;

// The lobby's logic: the server's permission to play becomes the waiting panel and the table, a room
// assignment subscribes the room's channels and greets the room, bonuses and level-ups are handed out
// with their popups, an open friends room found on arrival brings its panel back, and a long absence restarts the
// application. One per lobby screen, alive as long as the scene (the lobby is only hidden during games, so it also
// serves replays). Main thread.
//
// Collaborators reach it as the operations it calls; the lobby's installer binds them to the network,
// session, navigation, panels, popups, sound and reporting services.
class LobbyScreenController : public engine::Object {
public:
    using Callback = std::function<void()>;

    struct Collaborators {
        engine::MainThreadQueue* mainThread = nullptr;
        WebSocketEventSlots* slots = nullptr;  // the network service's event slots

        // network service
        std::function<void(const SayHelloSendBody&)> sendSayHello;
        std::function<void(const UserLeaveSendBody&)> sendUserLeave;
        std::function<void(const CreateFriendGameBody&)> sendCreateFriendRoom;
        std::function<void(const JoinFriendGameBody&)> sendJoinFriendRoom;
        std::function<void(const GetFriendGameBody&)> sendGetFriendRoom;  // also the leave message
        // `onSubscribe` runs on the main thread once the server accepts, never inside the call.
        std::function<void(const std::string& roomId, Callback onSubscribe)> subscribeRoomChannel;
        Callback closeRoomChannels;
        Callback disconnectSocket;
        std::function<void(std::function<void(const CheckNotificationsData&)>)> checkNotifications;
        std::function<void(std::function<void(const LevelUpResponse&)>)> checkLevelUp;

        // user session
        std::function<int()> localUserId;
        std::function<std::vector<BonusData>()> startUpBonuses;  // of the authentication answer
        std::function<std::optional<LobbyItemBody>(const std::string& roomType)> lobbyEntry;
        std::function<int()> gold;
        std::function<void(int)> updateUserCoins;
        std::function<void(const std::string&)> setRoomType;
        std::function<void(const std::string&)> setRoomId;
        std::function<void(int)> setTableSeats;  // the seats of a table the rooms data does not hold

        // navigation
        std::function<bool()> lobbyIsCurrent;
        Callback lobbyToStoreTransition;
        Callback lobbyToGameTransition;
        Callback gameToLobbyTransition;

        // panels
        Callback showSettingsPanel;
        // The friends panel; with the room the player already sits in, when there is one.
        std::function<void(const std::optional<FriendRoomBody>&)> showFriendsPanel;
        std::function<void(bool slideIn, Callback onCancel, float seconds, int bet, int playersCount)>
            showWaitingPlayersPanel;
        Callback hideWaitingPlayersPanel;
        Callback hideWantToReplayPanel;
        std::function<void(engine::Vec2 from, engine::Vec2 to, int count, float seconds, Callback onComplete)>
            showCoinsAnimation;
        // The coin display's world position; empty while the display does not exist yet.
        std::function<std::optional<engine::Vec2>()> coinDisplayPosition;
        std::function<engine::Vec2()> screenSize;  // pixels

        // popups (texts already localized where the popup shows them as given)
        std::function<void(const std::string& title, int coins, Callback onClaim)> showClaimRewardPopup;
        std::function<void(int level, int coins, Callback onClaim)> showLevelUpPopup;
        std::function<void(std::function<void(int stars)> onRate, Callback onClose)> showRateUsPopup;
        std::function<void(Callback onEarn, Callback onClose)> showNotEnoughGoldPopup;
        Callback showServerWorksPopup;
        std::function<void(const std::string& message, Callback onClose, const std::string& button)> showMessagePopup;
        Callback hidePopup;
        std::function<std::string(const std::string& key)> localize;

        // sound, reporting, application
        std::function<void(int soundId)> playSfx;
        std::function<void(const std::string& eventName)> sendAnalyticsLog;
        Callback openStorePage;  // the game's page in the platform's store
        std::function<engine::Subscription(std::function<void(bool)>)> observeFocus;
        // The debug level-up key (W); binds nothing unless debug keys are switched on.
        std::function<engine::Subscription(Callback)> observeDebugLevelUpKey;
        std::function<double()> now;  // local clock, seconds
        Callback reloadScene;

        engine::Ref<FindRoomGate> findRoomGate;  // shared with the lobby items
    };

    enum SoundId { Swipe = 1, ButtonClick = 2 };
    static constexpr double AbsenceRestartSeconds = 90.0;
    static constexpr float WaitingSeconds = 10;

    explicit LobbyScreenController(Collaborators collaborators);
    ~LobbyScreenController();
    LobbyScreenController(const LobbyScreenController&) = delete;
    LobbyScreenController& operator=(const LobbyScreenController&) = delete;

    void Initialize();
    void CheckLevelUp();
    // Asks for the player's friends room; an open one brings its panel back. At every show of the lobby.
    void CheckFriendRoom();
    void OnSwipe();
    void CheckForBonuses();
    void JoinFriendRoom(const std::string& code);
    void CreateFriendRoom();
    void GetFriendRoom();
    void LeaveFriendRoom();

    // Bound by the lobby screen to its menu and store buttons.
    Callback OpenMenuAction;
    Callback OpenStoreAction;
    Callback OpenFriendsAction;

    // The popup title key of a bonus (a generic one for gift types this client does not know).
    static std::string BonusTitleKey(const std::string& giftType);

private:
    void AllowPlay(const AllowPlayBody& body);
    void JoinRoom(const JoinRoomBody& body);
    void OnChargeUser(const BaseSocketReceive& body);
    void OnFriendRoom(const FriendRoomBody& body);
    void ShowBonuses(const BonusData& bonus);
    void ShowLevelUp(const LevelUpResponseBody& entry);
    void ShowRateUs();
    void OnRate(int stars);
    void CancelWaiting();
    void FlyCoins(engine::Vec2 from, std::optional<engine::Vec2> to, int count, float seconds);
    engine::Vec2 ScreenCentre() const;
    std::optional<engine::Vec2> CoinDisplay() const;
    void OnApplicationFocus(bool hasFocus);
    void ShowOnLobby(Callback show);

    Collaborators _c;
    engine::CompositeDisposable _disposables;
    FocusAbsence _absence{AbsenceRestartSeconds};
    std::string _joinedRoomId;  // the room whose channels this lobby subscribed last; empty once left
    bool _askedFriendRoom = false;  // the next friends-room answer says whether the player sits in one
    std::optional<FriendRoomBody> _startedFriendRoom;  // the last friends room that started: its table
    std::vector<Callback> _heldPopups;  // answered after the player left for a table: shown at the lobby's next show
};

}  // namespace zob

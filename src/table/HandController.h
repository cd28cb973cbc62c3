#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/MainThreadQueue.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/reactive/Event.h"
#include "engine/reactive/EventSlot.h"
#include "net/WebSocketEventSlots.h"
#include "net/WebSocketEvents.h"
#include "net/bodies/GameEventBodies.h"
#include "net/bodies/SendBodies.h"
#include "net/bodies/WireEnums.h"

namespace zob {

struct CardData;
class DeckScriptableObject;

// The logic behind one hand at the table: the local player's cards or one opponent's backs. It follows
// the announcements about its owner, resolves card codes and raises plain events for its view; for the
// local player it sends the player's choices. The server judges every move:
//  - one move per offer: after a choice nothing more is sent until the server's next announcement;
//  - the server's hand is the truth: SyncHand carries the hand the server holds for the local player
//    whenever a move settles, an offer arrives or the server sends the hand, so the view can rebuild
//    itself when it differs (a refused or dropped move never leaves a card on the pile);
//  - numbers from the server are range-checked before they drive anything; the rest is logged and
//    skipped.
// One per hand view; main thread only.
class HandController {
public:
    struct Collaborators {
        engine::MainThreadQueue* mainThread = nullptr;
        WebSocketEventSlots* slots = nullptr;  // the network service's event slots
        std::function<void(const PlaySendBody&)> sendRoomEvent;
        std::function<std::string()> roomId;  // the realtime channel's current room
        std::function<int()> localUserId;
        std::function<void(int soundId)> playSfx;
        std::shared_ptr<const DeckScriptableObject> deck;
    };

    enum SoundId { ButtonClick = 2 };
    static constexpr float TurnScale = 1.4f;
    // No hand ever holds more than the whole deck.
    static constexpr int MaxCards = 36;

    explicit HandController(Collaborators collaborators);
    ~HandController();
    HandController(const HandController&) = delete;
    HandController& operator=(const HandController&) = delete;

    void Initialize(const UserInfo& userInfo);
    void DeInitialize();
    // Sends one choice of the local player; refused (logged) while an earlier one awaits the server.
    void OnUserAction(const std::string& cardCode, PlayedActionType playedActionType, std::optional<int> choosedSuit);

    bool IsLocalHand() const;
    bool HasPendingMove() const { return _pendingMove.has_value(); }
    const UserInfo& Owner() const { return _userInfo; }
    // The local player's hand as the server last described it, in display order.
    const std::vector<std::string>& ServerHand() const { return _serverHand; }

    // ---- events for the view
    engine::Event<const ValidCardsBody&> ShowValidCards;
    engine::Event<const CardData*, int, bool> AddCard;  // card (null: a back), insertion index, reconnect
    engine::Event<const CardData*> PlayCard;
    engine::Event<const RoundEndUserInfo&> RoundEnd;
    engine::Event<float> ScaleHand;
    engine::Event<> HideValidCards;
    engine::Event<bool> SetActionButtonState;
    engine::Event<int> UpdatePlayerCardsValue;
    engine::Event<bool> MoveCardsValue;
    engine::Event<const std::vector<const CardData*>&> SyncHand;  // local hand only

private:
    void GetCards(const GetCardsBody& body);
    void NewRound(const NewRoundBody& body);
    void DealCards(const DealCardsBody& body);
    void ValidCards(const ValidCardsBody& body);
    void PlayedCard(const PlayedCardBody& body);
    void RoundEndReceived(const RoundEndBody& body);
    void UserCardsValueTotal(const UserCardsValueBody& body);
    void ReconnectGameState(const ReconnectGameStateBody& body);
    void GameEnd(const GameEndBody& body);

    int LocalUser() const;
    void RaiseSyncHand();
    // A count from the server, or nothing (logged) when it is outside 0..MaxCards.
    std::optional<int> CheckedCount(int count, const char* what) const;

    struct PendingMove {
        std::string card;
        int type = 0;
    };

    Collaborators _c;
    UserInfo _userInfo;
    bool _initialized = false;
    engine::CompositeDisposable _disposables;
    std::vector<std::string> _serverHand;
    std::optional<PendingMove> _pendingMove;
};

}  // namespace zob

/*
 * Keeps one hand in step with the server's announcements and raises the events its view draws
 * from. The same handlers serve the local player and an opponent: IsLocalHand picks between real
 * cards, backed by _serverHand, and anonymous backs given as null. A local choice goes out through
 * OnUserAction and is held in _pendingMove until an announcement settles it. _serverHand changes
 * only on announcements, so after a refused move SyncHand can restore the view.
 */
#include "table/HandController.h"

#include <algorithm>

#include "engine/base/Call.h"
#include "engine/base/Log.h"
#include "table/DeckScriptableObject.h"

namespace zob {

namespace {

using engine::Call;

// Gives the position of the first match, or -1 when the code is absent.
int IndexIn(const std::vector<std::string>& cards, const std::string& code) {
    auto it = std::find(cards.begin(), cards.end(), code);
    return it == cards.end() ? -1 : static_cast<int>(it - cards.begin());
}

}  // namespace

HandController::HandController(Collaborators collaborators) : _c(std::move(collaborators)) {}

HandController::~HandController() { _disposables.Dispose(); }

void HandController::Initialize(const UserInfo& userInfo) {
    // Drops the previous subscriptions first, so calling Initialize again for another owner does
    // not handle an announcement twice.
    _disposables.Clear();
    _userInfo = userInfo;
    _initialized = true;
    // Without slots or a queue the owner is still set, but the hand hears no announcements.
    if (_c.slots && _c.mainThread) {
        _disposables += _c.slots->Observe<WebSocketEvents::GetCards>(*_c.mainThread, *this, &HandController::GetCards);
        _disposables += _c.slots->Observe<WebSocketEvents::NewRound>(*_c.mainThread, *this, &HandController::NewRound);
        _disposables +=
            _c.slots->Observe<WebSocketEvents::DealCards>(*_c.mainThread, *this, &HandController::DealCards);
        _disposables +=
            _c.slots->Observe<WebSocketEvents::ValidCards>(*_c.mainThread, *this, &HandController::ValidCards);
        _disposables +=
            _c.slots->Observe<WebSocketEvents::PlayedCard>(*_c.mainThread, *this, &HandController::PlayedCard);
        _disposables +=
            _c.slots->Observe<WebSocketEvents::RoundEnd>(*_c.mainThread, *this, &HandController::RoundEndReceived);
        _disposables += _c.slots->Observe<WebSocketEvents::UserCardsValueTotal>(*_c.mainThread, *this,
                                                                                &HandController::UserCardsValueTotal);
        _disposables += _c.slots->Observe<WebSocketEvents::ReconnectGameState>(*_c.mainThread, *this,
                                                                               &HandController::ReconnectGameState);
        _disposables +=
            _c.slots->Observe<WebSocketEvents::GameEndData>(*_c.mainThread, *this, &HandController::GameEnd);
    }
}

void HandController::DeInitialize() { _disposables.Dispose(); }

int HandController::LocalUser() const { return _c.localUserId ? _c.localUserId() : 0; }

// The flag keeps a hand that has no owner yet from passing as local, even if its id matched the 0
// that LocalUser falls back to.
bool HandController::IsLocalHand() const { return _initialized && _userInfo.userId == LocalUser(); }

// Both ends are allowed: 0 and 36 pass, -1 and 37 do not.
std::optional<int> HandController::CheckedCount(int count, const char* what) const {
    if (count >= 0 && count <= MaxCards) return count;
    engine::Log::Error(std::string("Hand of user ") + std::to_string(_userInfo.userId) + ": " + what + " " +
                       std::to_string(count) + " is out of range, skipped");
    return std::nullopt;
}

// Codes the deck cannot resolve are left out, so the list may be shorter than _serverHand; without
// a deck it is empty.
void HandController::RaiseSyncHand() {
    std::vector<const CardData*> cards;
    cards.reserve(_serverHand.size());
    for (const auto& code : _serverHand)
        if (const CardData* card = _c.deck ? _c.deck->GetDataByCardCode(code) : nullptr) cards.push_back(card);
    SyncHand.Invoke(cards);
}

void HandController::GetCards(const GetCardsBody& body) {
    if (!IsLocalHand()) return;
    // An oversized hand drops the whole message, and the previous _serverHand stays in force.
    if (!CheckedCount(static_cast<int>(body.cards.size()), "hand size")) return;
    _serverHand = body.cards;
    for (const auto& code : body.newCards) {
        // The index is taken in the full new hand, not among the new cards: with hand a, c, f and
        // new card c, the card goes in at 1.
        const int index = IndexIn(body.cards, code);
        if (index < 0) {
            engine::Log::Error("New card " + code + " is not in the hand the server sent, skipped");
            continue;
        }
        const CardData* card = _c.deck ? _c.deck->GetDataByCardCode(code) : nullptr;
        if (!card) continue;  // the catalogue logged it
        AddCard.Invoke(card, index, false);
    }
    // Raised after the single cards, so the view can compare its finished hand with the server's.
    RaiseSyncHand();
}

void HandController::NewRound(const NewRoundBody& body) {
    for (const UserHand& hand : body.publicInfo.users) {
        if (hand.userId != _userInfo.userId) continue;
        const auto count = CheckedCount(hand.newCardCount, "new card count");
        // A refused count becomes zero and adds nothing. Backs are all alike, so index 0 serves
        // for each.
        for (int i = 0; i < count.value_or(0); ++i) AddCard.Invoke(nullptr, 0, false);
    }
}

void HandController::DealCards(const DealCardsBody&) {}

void HandController::ValidCards(const ValidCardsBody& body) {
    if (!IsLocalHand()) return;
    // A new offer ends whatever was pending: a move the server refused comes back into the hand.
    _pendingMove.reset();
    // The hand is restored before the offer is shown, so the valid cards are marked on a hand that
    // holds them.
    RaiseSyncHand();
    ShowValidCards.Invoke(body);
}

void HandController::PlayedCard(const PlayedCardBody& body) {
    const int me = LocalUser();
    const bool local = IsLocalHand();
    // An opening card carries no user, so it never counts as the local player's move.
    const bool byMe = body.userId && *body.userId == me;
    if (local && byMe) HideValidCards.Invoke();
    // Raised for every hand, whoever owns it: true while the next turn is not the local player's.
    MoveCardsValue.Invoke(body.nextUser != me);
    // Only an opponent's hand grows at its turn, to 1.4; the local hand stays at 1.0.
    ScaleHand.Invoke(body.nextUser == _userInfo.userId && _userInfo.userId != me ? TurnScale : 1.0f);

    if (local) {
        if (byMe && body.type == static_cast<int>(PlayedActionType::CardPlayed)) {
            // Takes out one copy at most, and a code that is not in the hand changes nothing.
            // Other action types remove no card.
            if (auto it = std::find(_serverHand.begin(), _serverHand.end(), body.card); it != _serverHand.end())
                _serverHand.erase(it);
        }
        // Whatever the server did with the offer, the hand now follows the server's.
        if (byMe || _pendingMove) {
            _pendingMove.reset();
            RaiseSyncHand();
        }
        return;
    }
    // An opponent's hand reacts only to its own owner's moves, so the click sounds once and not
    // from each hand at the table.
    if (!body.userId || *body.userId != _userInfo.userId || *body.userId == me) return;
    Call(_c.playSfx, ButtonClick);
    if (body.type == static_cast<int>(PlayedActionType::CardPlayed)) {
        const CardData* card = _c.deck ? _c.deck->GetDataByCardCode(body.card) : nullptr;
        // The card may be null when it cannot be resolved. The event is still raised, so a
        // listener has to cope with null.
        PlayCard.Invoke(card);
    }
}

void HandController::RoundEndReceived(const RoundEndBody& body) {
    ScaleHand.Invoke(1.0f);
    if (IsLocalHand()) {
        // No SyncHand follows the clearing, so the view is not told to empty itself before it gets
        // the RoundEnd results.
        _serverHand.clear();
        _pendingMove.reset();
    }
    for (const RoundEndUserInfo& info : body.usersInfo) {
        if (info.id != _userInfo.userId) continue;
        RoundEnd.Invoke(info);
        return;
    }
}

void HandController::UserCardsValueTotal(const UserCardsValueBody& body) {
    UpdatePlayerCardsValue.Invoke(body.userCardsValue);
}

void HandController::ReconnectGameState(const ReconnectGameStateBody& body) {
    const auto& data = body.data;
    // Whose turn it is shows in the hands as after any move.
    const int me = LocalUser();
    const int next = data.nextUser.userId;
    // Id 0 means nobody's turn is known, and the scale and value position are then left alone.
    if (next != 0) {
        MoveCardsValue.Invoke(next != me);
        ScaleHand.Invoke(next == _userInfo.userId && _userInfo.userId != me ? TurnScale : 1.0f);
    }
    if (IsLocalHand()) {
        // A refused size returns before anything is changed, so the old hand and a waiting move
        // survive.
        if (!CheckedCount(static_cast<int>(data.userCards.size()), "hand size")) return;
        _pendingMove.reset();
        _serverHand = data.userCards;
        for (const auto& code : data.userCards) {
            const CardData* card = _c.deck ? _c.deck->GetDataByCardCode(code) : nullptr;
            if (!card) continue;
            // The last argument tells the view that the card is restored after a reconnection and
            // not newly dealt.
            AddCard.Invoke(card, IndexIn(data.userCards, code), true);
        }
        return;
    }
    for (const UserInfo& user : data.usersInfo) {
        if (user.userId != _userInfo.userId) continue;
        const auto count = CheckedCount(user.cardsCount, "cards count");
        for (int i = 0; i < count.value_or(0); ++i) AddCard.Invoke(nullptr, 0, true);
        return;
    }
}

void HandController::GameEnd(const GameEndBody&) {
    // The hand-value total belongs to the game.
    if (IsLocalHand()) UpdatePlayerCardsValue.Invoke(0);
}

void HandController::OnUserAction(const std::string& cardCode, PlayedActionType playedActionType,
                                  std::optional<int> choosedSuit) {
    if (!IsLocalHand()) return;
    // ValidCards, RoundEndReceived, an accepted ReconnectGameState and PlayedCard on the local
    // hand clear the waiting move. Until one of them runs, further choices are logged and dropped.
    if (_pendingMove) {
        engine::Log::Info("A move is already waiting for the server; " + cardCode + " not sent");
        return;
    }
    Call(_c.playSfx, ButtonClick);
    PlaySendBody body;
    body.userId = LocalUser();
    body.roomId = _c.roomId ? _c.roomId() : std::string();
    body.card = cardCode;
    body.type = static_cast<int>(playedActionType);
    // A suit travels only with a WishSuit action, so one passed along with another action is not
    // sent.
    body.wishSuit = playedActionType == PlayedActionType::WishSuit ? choosedSuit : std::nullopt;
    // Recorded before sending, so an answer that arrives during the send already finds the move
    // waiting. The card stays in _serverHand until the server announces it as played.
    _pendingMove = PendingMove{cardCode, body.type};
    SetActionButtonState.Invoke(false);
    Call(_c.sendRoomEvent, body);
}

}  // namespace zob

/*
 * Filters the table's WebSocket announcements down to one seat's owner and turns them into events
 * a view can draw. Initialize stores the owner and subscribes the handlers through the main thread
 * queue; the handlers compare user ids with the owner's before they invoke a timer, message or
 * result event. They share a count of the owner's cards, which a new round or a reconnect sets, a
 * played card lowers and a round's end clears.
 */
#include "table/SeatController.h"

#include <algorithm>
#include <chrono>

namespace zob {

namespace {

// Replaces the first {0} and the first {1}, each three characters long: "{0}: {1}" with "6" and
// "+2" gives "6: +2". A mark the text lacks is passed over.
std::string Format(std::string text, const std::string& a0, const std::string& a1) {
    for (auto [mark, value] : {std::pair<const char*, const std::string*>{"{0}", &a0}, {"{1}", &a1}})
        if (auto at = text.find(mark); at != std::string::npos) text.replace(at, 3, *value);
    return text;
}

}  // namespace

SeatController::SeatController(Collaborators collaborators) : _c(std::move(collaborators)) {}

// The subscriptions call into this object, so they must end before it does.
SeatController::~SeatController() { _disposables.Dispose(); }

void SeatController::Initialize(const UserInfo& userInfo) {
    // Without this, a second Initialize would handle each announcement twice.
    _disposables.Clear();
    _userInfo = userInfo;
    if (_c.slots && _c.mainThread) {
        _disposables +=
            _c.slots->Observe<WebSocketEvents::PlayedCard>(*_c.mainThread, *this, &SeatController::PlayedCard);
        _disposables +=
            _c.slots->Observe<WebSocketEvents::RoundEnd>(*_c.mainThread, *this, &SeatController::RoundEndReceived);
        _disposables +=
            _c.slots->Observe<WebSocketEvents::GameEndData>(*_c.mainThread, *this, &SeatController::GameEndReceived);
        _disposables +=
            _c.slots->Observe<WebSocketEvents::NewRound>(*_c.mainThread, *this, &SeatController::NewRoundReceived);
        _disposables += _c.slots->Observe<WebSocketEvents::ReconnectGameState>(*_c.mainThread, *this,
                                                                               &SeatController::ReconnectReceived);
    }
}

void SeatController::DeInitialize() { _disposables.Dispose(); }

int SeatController::LocalUser() const { return _c.localUserId ? _c.localUserId() : 0; }

std::string SeatController::Text(std::string_view key) const {
    return _c.localize ? _c.localize(key) : std::string(key);
}

void SeatController::OpenUserPanel() {
    if (_userInfo.userId == LocalUser()) {
        if (_c.showUserPanel) _c.showUserPanel();
    } else if (_c.showOpponentPanel) {
        _c.showOpponentPanel(_userInfo);
    }
}

void SeatController::PlayedCard(const PlayedCardBody& body) {
    const int owner = _userInfo.userId;
    // Milliseconds become whole seconds by integer division, so 15500 starts a timer of 15.
    if (body.nextUser == owner)
        StartTimer.Invoke(std::max(0, body.timeout) / 1000);  // a negative time is no time at all
    else ResetTimer.Invoke();

    // The skipped user is usually not the one who played, so this must come before the return
    // below.
    if (body.sayAce && body.affectedUser && *body.affectedUser == owner) {
        SayMessage.Invoke(Text("gameplay-tooltip-ace"), SkipDelay);
        SkipUserAnim.Invoke();
        if (_c.playSfx) _c.playSfx(SkipUser);
    }
    if (!body.userId || *body.userId != owner) return;

    bool emptied = false;
    // An unknown count stays unknown, and then emptied stays false and the card's message is still
    // shown.
    if (_cardsInHand && body.type == static_cast<int>(PlayedActionType::CardPlayed)) {
        _cardsInHand = std::max(0, *_cardsInHand - 1);
        emptied = *_cardsInHand == 0;
    }
    if (body.tooltipObject && !emptied) {
        const std::string& name = body.tooltipObject->cardName;
        if (name == "8") SayMessage.Invoke(Text("gameplay-tooltip-eight"), CardDelay);
        else if (name == "10") SayMessage.Invoke(Text("gameplay-tooltip-ten"), CardDelay);
        else if (name == "6" || name == "7")
            SayMessage.Invoke(
                Format(Text("gameplay-tooltip-six"), name, "+" + std::to_string(body.tooltipObject->collectCount)),
                CardDelay);
    }
    if (body.sayZob) SayMessage.Invoke("ZOB", ZobDelay);
}

// An owner missing from the list keeps the count as it was.
void SeatController::NewRoundReceived(const NewRoundBody& body) {
    for (const UserHand& hand : body.publicInfo.users)
        if (hand.userId == _userInfo.userId) _cardsInHand = std::max(0, hand.userCardsCount);
}

void SeatController::ReconnectReceived(const ReconnectGameStateBody& body) {
    const auto& data = body.data;
    const int owner = _userInfo.userId;
    double turnMs = 0;
    for (const UserInfo& user : data.usersInfo)
        if (user.userId == owner) {
            _cardsInHand = std::max(0, user.cardsCount);
            turnMs = std::max(0, user.timeout);
        }
    const NextUser& next = data.nextUser;
    if (next.userId != owner) {
        ResetTimer.Invoke();
        return;
    }
    // The server's count of what is left was made when it sent the state, which may have waited
    // since; the turn's start on the server's clock tells what is left now.
    double leftMs = std::max(0, next.timeout);
    // With no turn length from the user list, the time left stands for the whole turn and the ring
    // starts full.
    if (turnMs <= 0) turnMs = leftMs;
    if (next.handStartTime) {
        const std::int64_t now = _c.wallClockMs ? _c.wallClockMs()
                                                : std::chrono::duration_cast<std::chrono::milliseconds>(
                                                      std::chrono::system_clock::now().time_since_epoch())
                                                      .count();
        // With a turn of 20000, a sent timeout of 12000 and a start 11000 ms ago, 9000 is left:
        // the smaller of 12000 and 20000 - 11000.
        const double elapsed = static_cast<double>(now - *next.handStartTime);
        // A clock behind the server's would count time not yet passed: the server's own count then.
        if (elapsed >= 0) leftMs = std::min(leftMs > 0 ? leftMs : turnMs, turnMs - elapsed);
    }
    // A turn older than its length gives a negative rest, which becomes 0. The upper bound can't
    // be below 0, as clamp requires.
    leftMs = std::clamp(leftMs, 0.0, turnMs);
    ResumeTimer.Invoke(leftMs / 1000, turnMs / 1000);
}

void SeatController::RoundEndReceived(const RoundEndBody& body) {
    // Cleared before the forceEnd check, so a forced end forgets the count too.
    _cardsInHand.reset();
    if (body.forceEnd) return;
    for (const RoundEndUserInfo& info : body.usersInfo)
        if (info.id == _userInfo.userId) {
            RoundEnd.Invoke(info, info.id == LocalUser());
            return;
        }
}

void SeatController::GameEndReceived(const GameEndBody& body) {
    for (const GameEndUserInfo& info : body.data)
        if (info.userId == _userInfo.userId) {
            GameEnd.Invoke(info.chipsInfo.gold, info.userId == LocalUser(), info.position);
            return;
        }
}

}  // namespace zob

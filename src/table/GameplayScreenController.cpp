/*
 * Turns the room's announcements into screen events and shell calls, and sends the local player's
 * leave and replay requests. Initialize subscribes the handlers on the main thread queue, and
 * disposing of the subscriptions cuts them all off at once. The direction and the last deck count
 * are kept between handlers, so a reconnection sets the values that later moves and rounds are
 * compared with. The flags for game end, replay and leaving are set once and not reset here, so a
 * controller carries one game to its end.
 */
#include "table/GameplayScreenController.h"

#include <algorithm>
#include <string_view>

#include "engine/base/Log.h"

namespace zob {

namespace {

// These codes lie nine apart in kCardCodes, at indexes 0, 9, 18 and 27; kSevens follows one step
// behind at 1, 10, 19 and 28. PlayCardSounds uses both sets to count runs.
constexpr std::string_view kSixes = "ajsB";
constexpr std::string_view kSevens = "bktC";
// 26 small letters and 10 capitals make 36 codes, the same number as kMaxCardsInPlay. Only
// membership is tested here, so the order does not affect the check.
constexpr std::string_view kCardCodes = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJ";
constexpr int kMaxCardsInPlay = 36;

// The length test keeps a longer string such as "ab" from passing on its first letter, and refuses
// an empty one.
bool IsCardCode(const std::string& code) {
    return code.size() == 1 && kCardCodes.find(code[0]) != std::string_view::npos;
}

bool Is(std::string_view set, const std::string& card) {
    return card.size() == 1 && set.find(card[0]) != std::string_view::npos;
}

}  // namespace

GameplayScreenController::GameplayScreenController(Collaborators collaborators) : _c(std::move(collaborators)) {}

// Deinitialize or the absence restart may have disposed already, so this can be a repeated call.
// It still has to be here for a controller destroyed without either.
GameplayScreenController::~GameplayScreenController() { _disposables.Dispose(); }

void GameplayScreenController::Initialize() {
    auto& q = _c.mainThread;
    _disposables +=
        _c.slots.Observe<WebSocketEvents::ReconnectGameState>(q, *this, &GameplayScreenController::ReconnectGame);
    _disposables += _c.slots.Observe<WebSocketEvents::PlayersInfo>(q, *this, &GameplayScreenController::PlayersInfo);
    _disposables += _c.slots.Observe<WebSocketEvents::UserRates>(q, *this, &GameplayScreenController::UserRates);
    _disposables += _c.slots.Observe<WebSocketEvents::NewRound>(q, *this, &GameplayScreenController::NewRound);
    _disposables += _c.slots.Observe<WebSocketEvents::RoundEnd>(q, *this, &GameplayScreenController::RoundEnd);
    _disposables += _c.slots.Observe<WebSocketEvents::GameEndData>(q, *this, &GameplayScreenController::GameEnd);
    _disposables += _c.slots.Observe<WebSocketEvents::PlayedCard>(q, *this, &GameplayScreenController::PlayedCard);
    // The lambda holds a bare this, so its subscription goes into _disposables and must end before
    // the controller does.
    _disposables += _c.shell.ObserveFocus([this](bool focus) { OnApplicationFocus(focus); });
}

void GameplayScreenController::Deinitialize() { _disposables.Dispose(); }

// ---------------------------------------------------------------- seating

bool GameplayScreenController::SetPlayersInfo(const std::vector<UserInfo>& listed) {
    const int me = _c.session.LocalUserId();
    // A player listed twice would sit at two places (the local one at an opponent's too).
    std::vector<UserInfo> users;
    for (const auto& u : listed) {
        if (std::any_of(users.begin(), users.end(), [&u](const UserInfo& s) { return s.userId == u.userId; })) {
            engine::Log::Error("Seating: player " + std::to_string(u.userId) +
                               " is listed twice; the repeat is skipped");
            continue;
        }
        users.push_back(u);
    }
    // The search runs on the list without repeats, because the index found here is also the
    // starting point for the opponents' places.
    const auto it = std::find_if(users.begin(), users.end(), [me](const UserInfo& u) { return u.userId == me; });
    if (it == users.end()) {
        engine::Log::Error("Seating skipped: the local player " + std::to_string(me) + " is not among " +
                           std::to_string(users.size()) + " players");
        // Nothing has been raised at this point: opponents' places are counted from the local
        // player, so without that index no seat can be given.
        return false;
    }
    const auto p = static_cast<std::size_t>(it - users.begin());
    engine::Log::Error("PlayerIndex " + std::to_string(p));
    SetPlayerInfo.Invoke(users[p]);
    int place = 0;
    // Walks the ring from the player after the local one and wraps at the end. With four users and
    // p = 2, k = 1, 2, 3 picks indexes 3, 0, 1 for places 0, 1, 2.
    for (std::size_t k = 1; k < users.size(); ++k) SetOpponentInfo.Invoke(users[(p + k) % users.size()], place++);
    return true;
}

void GameplayScreenController::PlayersInfo(const PlayersInfoBody& body) {
    SetNewGameState.Invoke();
    _c.shell.HideWaitingPlayersPanel();
    _c.shell.HidePlayerAvatarPanel();
    SetPlayersInfo(body.data.usersInfo);
}

void GameplayScreenController::ReconnectGame(const ReconnectGameStateBody& body) {
    const auto& data = body.data;
    _c.shell.HidePlayerAvatarPanel();
    SetPlayersInfo(data.usersInfo);
    SetReconnectGameState.Invoke(data.deckCardsCount);
    // Gives the next NewRound a count to compare with, so a deck that has grown since the
    // reconnection is recognised as rebuilt.
    _prewDeckCount = data.deckCardsCount;
    _deckCountKnown = true;
    // Pile cards go out in list order through the event that also serves the opening card. A bad
    // code costs only itself.
    for (const auto& code : data.cards) {
        if (!IsCardCode(code)) {
            engine::Log::Error("Reconnection: pile card '" + code + "' is not a card; skipped");
            continue;
        }
        OpenFirstCard.Invoke(code);
    }
    // The rest of the table as it stands: direction, whose turn, the suit in force.
    if (data.nextDirection == 1 || data.nextDirection == -1) {
        // Recording the direction here keeps the next PlayedCard from announcing the same one
        // again.
        _directionAnnounced = true;
        _currentDirection = data.nextDirection;
        ChangeDirection.Invoke(_currentDirection);
    }
    // User id 0 is taken as no turn to show. No move has just been made, so there is no affected
    // user to pass.
    if (data.nextUser.userId != 0) ShowNextPlayerTurn.Invoke(data.nextUser.userId, data.nextDirection, std::nullopt);
    // The range is checked before the cast, which would not itself reject a number outside the
    // four suits. No suit, or a bad one, simply shows nothing.
    if (data.wishSuit && *data.wishSuit >= 0 && *data.wishSuit <= 3)
        ShowWishSuit.Invoke(static_cast<CardSuit>(*data.wishSuit));
}

// ---------------------------------------------------------------- stakes and rounds

void GameplayScreenController::UserRates(const UserRatesBody& body) {
    _userRate = body.userRate;
    SetUserRates.Invoke(body.userRate, body.totalRates);
    // Takes the player's own stake, not the total, off the balance: 500 gold with a userRate of 50
    // becomes 450.
    _c.session.UpdateUserCoins(_c.session.Gold() - _userRate);
}

void GameplayScreenController::NewRound(const NewRoundBody& body) {
    const auto& info = body.publicInfo;
    // The first deal of a game fills the deck from nothing; only a later growth is a rebuilt deck.
    // The screen sounds the shuffle and every card it deals, each once, as it animates them.
    if (_deckCountKnown && _prewDeckCount < info.deckCount) ResetDeck.Invoke();
    for (const auto& hand : info.users) {
        // Zero is in range and still raises DealCards, which also carries the deck count. A bad
        // count skips that user only.
        if (hand.newCardCount < 0 || hand.newCardCount > kMaxCardsInPlay) {
            engine::Log::Error("New round: " + std::to_string(hand.newCardCount) + " cards for user " +
                               std::to_string(hand.userId) + " is out of range; skipped");
            continue;
        }
        DealCards.Invoke(hand.newCardCount, hand.userId, info.deckCount);
    }
    // Must follow the comparison above, or growth would never show. A count going from 3 to 24
    // raises ResetDeck; from 24 to 19 it does not.
    _prewDeckCount = info.deckCount;
    _deckCountKnown = true;
}

// A forced end raises nothing, so the pile and the wished suit are left as they are.
void GameplayScreenController::RoundEnd(const RoundEndBody& body) {
    // The hands and seats show the results; the table only lets the round's own things go.
    if (body.forceEnd) return;
    RoundEnded.Invoke();
}

// ---------------------------------------------------------------- moves

void GameplayScreenController::PlayedCard(const PlayedCardBody& body) {
    // Only 1 and -1 are directions. The first one is announced, then only changes: 1, 1, -1 raises
    // the event twice. Any other value is logged and the rest of the move still goes through.
    if (body.nextDirection == 1 || body.nextDirection == -1) {
        if (!_directionAnnounced || body.nextDirection != _currentDirection) {
            _directionAnnounced = true;
            _currentDirection = body.nextDirection;
            ChangeDirection.Invoke(_currentDirection);
        }
    } else {
        engine::Log::Error("Played card: direction " + std::to_string(body.nextDirection) + " ignored");
    }
    // Comes before the opening-card branch, which returns early, so the turn is shown for an
    // opening card too.
    ShowNextPlayerTurn.Invoke(body.nextUser, body.nextDirection, body.affectedUser);

    // A move without a user is the table's opening card: it makes no card sounds and touches no
    // wished suit.
    if (!body.userId) {
        if (IsCardCode(body.card)) OpenFirstCard.Invoke(body.card);
        else engine::Log::Error("Opening card '" + body.card + "' is not a card; skipped");
        return;
    }
    // A card played ends the wish in force, while a WishSuit action sets a new one below. Other
    // action types leave the shown suit alone.
    if (body.type == static_cast<int>(PlayedActionType::CardPlayed)) HideWishSuit.Invoke();
    PlayCardSounds(body.card);
    if (body.type == static_cast<int>(PlayedActionType::WishSuit)) {
        if (body.wishSuit && *body.wishSuit >= 0 && *body.wishSuit <= 3)
            ShowWishSuit.Invoke(static_cast<CardSuit>(*body.wishSuit));
        else engine::Log::Error("Played card: wished suit out of range; skipped");
    }
}

// The counters hold the position in an unbroken run. Cards a, j, b play Spring at 0 and 1, then
// Vibrant at 0, and the b sets the six counter back to 0. A card in neither set resets both.
void GameplayScreenController::PlayCardSounds(const std::string& card) {
    if (card == "q") _c.shell.PlaySfx(LongLaught);
    if (Is(kSixes, card)) _c.shell.PlaySfxFromArray(Spring, _6soundPlayIndex++);
    else _6soundPlayIndex = 0;
    if (Is(kSevens, card)) _c.shell.PlaySfxFromArray(Vibrant, _7soundPlayIndex++);
    else _7soundPlayIndex = 0;
}

// ---------------------------------------------------------------- game end and replay

void GameplayScreenController::GameEnd(const GameEndBody& body) {
    if (_gameEnded) return;
    if (body.forceEnd) {
        // The server has closed the game under the player: leave the dead table for the lobby.
        _gameEnded = true;
        _c.server.CloseRoomChannels();
        _c.shell.GameToLobby();
        _c.shell.ShowMessagePopup("game-force-end");
        return;
    }
    _gameEnded = true;
    const int me = _c.session.LocalUserId();
    const auto it =
        std::find_if(body.data.begin(), body.data.end(), [me](const GameEndUserInfo& e) { return e.userId == me; });
    // A player without an entry counts as not having won. The result is worked out now because the
    // replay panel is opened later, from the callback.
    const bool won = it != body.data.end() && it->winner;
    // The body's slot is emptied by closing the channels; the screen gets its own copy.
    std::optional<GameEndUserInfo> entry;
    if (it != body.data.end()) entry = *it;
    else engine::Log::Error("Game end without an entry for the local player " + std::to_string(me));

    // The pointer refers to the local entry and is good only during this Invoke; a listener that
    // needs the data later must copy it. The replay offer waits until the screen runs the
    // callback.
    ShowGameEnd.Invoke(entry ? &*entry : nullptr, engine::WhileAlive(*this, [this, won] {
                           _c.shell.ShowWantToReplayPanel(
                               won, engine::WhileAlive(*this, [this] { OnReplayCountDownDone(); }),
                               engine::WhileAlive(*this, [this] { OnReplay(); }), ReplayCountDownSeconds);
                       }));
    _c.server.CloseRoomChannels();
}

// The panel is hidden first because the way to the lobby may drop this controller.
void GameplayScreenController::OnReplayCountDownDone() {
    _c.shell.HideWantToReplayPanel();
    _c.shell.GameToLobby();
}

void GameplayScreenController::OnReplay() {
    // One request per offer: a second tap would queue a second table for the player.
    if (_replayAsked) return;
    // OnReplay is public as well as the panel's callback, so the flag guards both ways in.
    _replayAsked = true;
    // PlayersInfo and ReconnectGame hide this panel again when a table arrives.
    _c.shell.ShowPlayerAvatarPanel();
    ReplayGameSendBody body;
    body.userId = _c.session.LocalUserId();
    body.roomType = _c.session.LastPlayedRoomType();
    body.roomId = _c.session.RoomId();
    _c.server.SendReplay(body);
}

// ---------------------------------------------------------------- leaving

void GameplayScreenController::OnHomeButtonClick() {
    _c.shell.ShowExitGamePopup(engine::WhileAlive(*this, [this] { _c.shell.HidePopup(); }),
                               engine::WhileAlive(*this, [this] {
                                   // The shell outlives this controller, which the way to the lobby may drop.
                                   ITableShell& shell = _c.shell;
                                   // Has to run before the lobby call, since it reads the ids and
                                   // the server through _c. After it only the local shell
                                   // reference is used.
                                   ForceUserLeave();
                                   shell.GameToLobby();
                                   shell.HidePopup();
                               }));
}

void GameplayScreenController::ForceUserLeave() {
    // A second confirmation sends no second leave, though the caller still goes on to the lobby.
    if (_leaving) return;
    _leaving = true;
    UserLeaveSendBody body;
    body.userId = _c.session.LocalUserId();
    body.roomId = _c.session.RoomId();
    _c.server.SendUserLeave(body);
    _c.server.CloseRoomChannels();
    // The session outlives this controller; its update needs nothing of ours.
    _c.server.UpdateUserInfo(
        [&session = _c.session](const UserUpdateResponseBody& answer) { session.UpdateUserData(answer); });
}

// ---------------------------------------------------------------- absence

void GameplayScreenController::OnApplicationFocus(bool hasFocus) {
    // Both the loss and the return of focus are passed on with the time, so that the gap can be
    // measured against AbsenceRestartSeconds.
    if (!_absence.TooLong(hasFocus, _c.shell.Now())) return;
    _c.server.DisconnectSocket();
    // Ends the subscriptions before the reload, so no announcement reaches a table that is being
    // replaced.
    _disposables.Dispose();
    _c.shell.ReloadScene();
}

}  // namespace zob

#include "table/GameplayScreenController.h"

#include <algorithm>
#include <string_view>

#include "engine/base/Call.h"
#include "engine/base/Log.h"

namespace zob {

namespace {

constexpr std::string_view kSixes = "ajsB";
constexpr std::string_view kSevens = "bktC";
constexpr std::string_view kCardCodes = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJ";
constexpr int kMaxCardsInPlay = 36;

bool IsCardCode(const std::string& code) {
    return code.size() == 1 && kCardCodes.find(code[0]) != std::string_view::npos;
}

bool Is(std::string_view set, const std::string& card) {
    return card.size() == 1 && set.find(card[0]) != std::string_view::npos;
}

using engine::Call;

}  // namespace

GameplayScreenController::GameplayScreenController(Collaborators collaborators) : _c(std::move(collaborators)) {}

GameplayScreenController::~GameplayScreenController() {
    _disposables.Dispose();
}

void GameplayScreenController::Initialize() {
    if (_c.slots && _c.mainThread) {
        _disposables += _c.slots->Observe<WebSocketEvents::ReconnectGameState>(*_c.mainThread, *this, &GameplayScreenController::ReconnectGame);
        _disposables += _c.slots->Observe<WebSocketEvents::PlayersInfo>(*_c.mainThread, *this, &GameplayScreenController::PlayersInfo);
        _disposables += _c.slots->Observe<WebSocketEvents::UserRates>(*_c.mainThread, *this, &GameplayScreenController::UserRates);
        _disposables += _c.slots->Observe<WebSocketEvents::NewRound>(*_c.mainThread, *this, &GameplayScreenController::NewRound);
        _disposables += _c.slots->Observe<WebSocketEvents::RoundEnd>(*_c.mainThread, *this, &GameplayScreenController::RoundEnd);
        _disposables += _c.slots->Observe<WebSocketEvents::GameEndData>(*_c.mainThread, *this, &GameplayScreenController::GameEnd);
        _disposables += _c.slots->Observe<WebSocketEvents::PlayedCard>(*_c.mainThread, *this, &GameplayScreenController::PlayedCard);
    }
    if (_c.observeFocus) _disposables += _c.observeFocus([this](bool focus) { OnApplicationFocus(focus); });
}

void GameplayScreenController::Deinitialize() { _disposables.Dispose(); }

// ---------------------------------------------------------------- seating

bool GameplayScreenController::SetPlayersInfo(const std::vector<UserInfo>& listed) {
    const int me = _c.localUserId ? _c.localUserId() : 0;
    // A player listed twice would sit at two places (the local one at an opponent's too).
    std::vector<UserInfo> users;
    for (const auto& u : listed) {
        if (std::any_of(users.begin(), users.end(), [&u](const UserInfo& s) { return s.userId == u.userId; })) {
            engine::Log::Error("Seating: player " + std::to_string(u.userId) + " is listed twice; the repeat is skipped");
            continue;
        }
        users.push_back(u);
    }
    const auto it = std::find_if(users.begin(), users.end(), [me](const UserInfo& u) { return u.userId == me; });
    if (it == users.end()) {
        engine::Log::Error("Seating skipped: the local player " + std::to_string(me) + " is not among " +
                           std::to_string(users.size()) + " players");
        return false;
    }
    const auto p = static_cast<std::size_t>(it - users.begin());
    engine::Log::Error("PlayerIndex " + std::to_string(p));
    SetPlayerInfo.Invoke(users[p]);
    int place = 0;
    for (std::size_t k = 1; k < users.size(); ++k) SetOpponentInfo.Invoke(users[(p + k) % users.size()], place++);
    return true;
}

void GameplayScreenController::PlayersInfo(const PlayersInfoBody& body) {
    SetNewGameState.Invoke();
    Call(_c.hideWaitingPlayersPanel);
    Call(_c.hidePlayerAvatarPanel);
    SetPlayersInfo(body.data.usersInfo);
}

void GameplayScreenController::ReconnectGame(const ReconnectGameStateBody& body) {
    const auto& data = body.data;
    Call(_c.hidePlayerAvatarPanel);
    SetPlayersInfo(data.usersInfo);
    SetReconnectGameState.Invoke(data.deckCardsCount);
    _prewDeckCount = data.deckCardsCount;
    _deckCountKnown = true;
    for (const auto& code : data.cards) {
        if (!IsCardCode(code)) {
            engine::Log::Error("Reconnection: pile card '" + code + "' is not a card; skipped");
            continue;
        }
        OpenFirstCard.Invoke(code);
    }
    // The rest of the table as it stands: direction, whose turn, the suit in force.
    if (data.nextDirection == 1 || data.nextDirection == -1) {
        _directionAnnounced = true;
        _currentDirection = data.nextDirection;
        ChangeDirection.Invoke(_currentDirection);
    }
    if (data.nextUser.userId != 0)
        ShowNextPlayerTurn.Invoke(data.nextUser.userId, data.nextDirection, std::nullopt);
    if (data.wishSuit && *data.wishSuit >= 0 && *data.wishSuit <= 3) ShowWishSuit.Invoke(static_cast<CardSuit>(*data.wishSuit));
}

// ---------------------------------------------------------------- stakes and rounds

void GameplayScreenController::UserRates(const UserRatesBody& body) {
    _userRate = body.userRate;
    SetUserRates.Invoke(body.userRate, body.totalRates);
    if (_c.gold && _c.updateUserCoins) _c.updateUserCoins(_c.gold() - _userRate);
}

void GameplayScreenController::NewRound(const NewRoundBody& body) {
    const auto& info = body.publicInfo;
    // The first deal of a game fills the deck from nothing; only a later growth is a rebuilt deck.
    // The screen sounds the shuffle and every card it deals, each once, as it animates them.
    if (_deckCountKnown && _prewDeckCount < info.deckCount) ResetDeck.Invoke();
    for (const auto& hand : info.users) {
        if (hand.newCardCount < 0 || hand.newCardCount > kMaxCardsInPlay) {
            engine::Log::Error("New round: " + std::to_string(hand.newCardCount) + " cards for user " +
                               std::to_string(hand.userId) + " is out of range; skipped");
            continue;
        }
        DealCards.Invoke(hand.newCardCount, hand.userId, info.deckCount);
    }
    _prewDeckCount = info.deckCount;
    _deckCountKnown = true;
}

void GameplayScreenController::RoundEnd(const RoundEndBody& body) {
    // The hands and seats show the results; the table only lets the round's own things go.
    if (body.forceEnd) return;
    RoundEnded.Invoke();
}

// ---------------------------------------------------------------- moves

void GameplayScreenController::PlayedCard(const PlayedCardBody& body) {
    if (body.nextDirection == 1 || body.nextDirection == -1) {
        if (!_directionAnnounced || body.nextDirection != _currentDirection) {
            _directionAnnounced = true;
            _currentDirection = body.nextDirection;
            ChangeDirection.Invoke(_currentDirection);
        }
    } else {
        engine::Log::Error("Played card: direction " + std::to_string(body.nextDirection) + " ignored");
    }
    ShowNextPlayerTurn.Invoke(body.nextUser, body.nextDirection, body.affectedUser);

    if (!body.userId) {
        if (IsCardCode(body.card))
            OpenFirstCard.Invoke(body.card);
        else
            engine::Log::Error("Opening card '" + body.card + "' is not a card; skipped");
        return;
    }
    if (body.type == static_cast<int>(PlayedActionType::CardPlayed)) HideWishSuit.Invoke();
    PlayCardSounds(body.card);
    if (body.type == static_cast<int>(PlayedActionType::WishSuit)) {
        if (body.wishSuit && *body.wishSuit >= 0 && *body.wishSuit <= 3)
            ShowWishSuit.Invoke(static_cast<CardSuit>(*body.wishSuit));
        else
            engine::Log::Error("Played card: wished suit out of range; skipped");
    }
}

void GameplayScreenController::PlayCardSounds(const std::string& card) {
    if (card == "q") Call(_c.playSfx, LongLaught);
    if (Is(kSixes, card))
        Call(_c.playSfxFromArray, Spring, _6soundPlayIndex++);
    else
        _6soundPlayIndex = 0;
    if (Is(kSevens, card))
        Call(_c.playSfxFromArray, Vibrant, _7soundPlayIndex++);
    else
        _7soundPlayIndex = 0;
}

// ---------------------------------------------------------------- game end and replay

void GameplayScreenController::GameEnd(const GameEndBody& body) {
    if (_gameEnded) return;
    if (body.forceEnd) {
        // The server has closed the game under the player: leave the dead table for the lobby.
        _gameEnded = true;
        Call(_c.closeRoomChannels);
        Call(_c.gameToLobbyTransition);
        Call(_c.showMessagePopup, std::string("game-force-end"));
        return;
    }
    _gameEnded = true;
    const int me = _c.localUserId ? _c.localUserId() : 0;
    const auto it = std::find_if(body.data.begin(), body.data.end(), [me](const GameEndUserInfo& e) { return e.userId == me; });
    const bool won = it != body.data.end() && it->winner;
    // The body's slot is emptied by closing the channels; the screen gets its own copy.
    std::optional<GameEndUserInfo> entry;
    if (it != body.data.end()) entry = *it;
    else engine::Log::Error("Game end without an entry for the local player " + std::to_string(me));

    ShowGameEnd.Invoke(entry ? &*entry : nullptr, engine::WhileAlive(*this, [this, won] {
        if (!_c.showWantToReplayPanel) return;
        _c.showWantToReplayPanel(won, engine::WhileAlive(*this, [this] { OnReplayCountDownDone(); }),
                                 engine::WhileAlive(*this, [this] { OnReplay(); }), ReplayCountDownSeconds);
    }));
    Call(_c.closeRoomChannels);
}

void GameplayScreenController::OnReplayCountDownDone() {
    Call(_c.hideWantToReplayPanel);
    Call(_c.gameToLobbyTransition);
}

void GameplayScreenController::OnReplay() {
    // One request per offer: a second tap would queue a second table for the player.
    if (_replayAsked) return;
    _replayAsked = true;
    Call(_c.showPlayerAvatarPanel);
    ReplayGameSendBody body;
    body.userId = _c.localUserId ? _c.localUserId() : 0;
    if (_c.lastPlayedRoomType) body.roomType = _c.lastPlayedRoomType();
    if (_c.roomId) body.roomId = _c.roomId();
    Call(_c.sendReplay, body);
}

// ---------------------------------------------------------------- leaving

void GameplayScreenController::OnHomeButtonClick() {
    if (!_c.showExitGamePopup) return;
    _c.showExitGamePopup(engine::WhileAlive(*this, [this] { Call(_c.hidePopup); }),
                         engine::WhileAlive(*this, [this] {
                             // Keep the popup's own hide even if the lobby transition drops this controller.
                             auto hide = _c.hidePopup;
                             ForceUserLeave();
                             Call(_c.gameToLobbyTransition);
                             Call(hide);
                         }));
}

void GameplayScreenController::ForceUserLeave() {
    if (_leaving) return;
    _leaving = true;
    UserLeaveSendBody body;
    body.userId = _c.localUserId ? _c.localUserId() : 0;
    if (_c.roomId) body.roomId = _c.roomId();
    Call(_c.sendUserLeave, body);
    Call(_c.closeRoomChannels);
    if (_c.updateUserInfo) {
        // The session outlives this controller; its update needs nothing of ours.
        auto update = _c.updateUserData;
        _c.updateUserInfo([update](const UserUpdateResponseBody& answer) { Call(update, answer); });
    }
}

// ---------------------------------------------------------------- absence

void GameplayScreenController::OnApplicationFocus(bool hasFocus) {
    if (!_absence.TooLong(hasFocus, _c.now ? _c.now() : 0)) return;
    Call(_c.disconnectSocket);
    _disposables.Dispose();
    Call(_c.reloadScene);
}

}  // namespace zob

#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/base/MainThreadQueue.h"
#include "engine/base/Object.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/reactive/Event.h"
#include "engine/reactive/EventSlot.h"
#include "net/WebSocketEventSlots.h"
#include "net/WebSocketEvents.h"
#include "net/bodies/AnswerBodies.h"
#include "net/bodies/GameEventBodies.h"
#include "net/bodies/SendBodies.h"
#include "net/bodies/WireEnums.h"
#include "table/TablePorts.h"
#include "ui/FocusAbsence.h"

namespace zob {

// The logic behind the table screen: turns the room's announcements into plain events for the screen
// and runs the ways out of a game (game end and replay offer, the home button, the restart after a long
// absence). It decides no rule: the server does. One per gameplay screen; main thread only.
//
// It depends on nothing but the network layer and the table's ports (TablePorts.h), which the table's
// installer binds to the session, navigation, panels, popups, sound and the application.
class GameplayScreenController : public engine::Object {
public:
    using Callback = std::function<void()>;

    // The few services it uses; all outlive it.
    struct Collaborators {
        engine::MainThreadQueue& mainThread;
        WebSocketEventSlots& slots;  // the network service's event slots
        ITableServer& server;
        ITableSession& session;
        ITableShell& shell;
    };

    // Sound ids of the sound catalogue.
    enum SoundId { Spring = 3, Vibrant = 4, CardPlace = 9, CardShuffle = 10, LongLaught = 11 };
    static constexpr float ReplayCountDownSeconds = 5;
    static constexpr double AbsenceRestartSeconds = 6.0;

    explicit GameplayScreenController(Collaborators collaborators);
    ~GameplayScreenController();
    GameplayScreenController(const GameplayScreenController&) = delete;
    GameplayScreenController& operator=(const GameplayScreenController&) = delete;

    void Initialize();
    void Deinitialize();
    void OnHomeButtonClick();
    void OnReplay();

    // ---- events for the screen
    engine::Event<> SetNewGameState;
    engine::Event<int> SetReconnectGameState;  // deck count
    engine::Event<const UserInfo&> SetPlayerInfo;
    engine::Event<const UserInfo&, int> SetOpponentInfo;  // opponent place, 0-based
    engine::Event<int, int> SetUserRates;  // userRate, totalRates
    engine::Event<int, int, int> DealCards;  // dealCardsCount, userId, deckCount
    engine::Event<> ResetDeck;
    engine::Event<const std::string&> OpenFirstCard;  // a known card code
    engine::Event<int> ChangeDirection;
    engine::Event<int, int, std::optional<int>> ShowNextPlayerTurn;  // nextUserId, direction, affectedUser
    engine::Event<CardSuit> ShowWishSuit;
    engine::Event<> HideWishSuit;
    engine::Event<const GameEndUserInfo*, Callback> ShowGameEnd;  // null when the player has no entry
    // The round is over: what belongs to it (pile, wished suit) goes.
    engine::Event<> RoundEnded;

    // ---- read by tests and the screen
    int CurrentDirection() const { return _currentDirection; }
    int PrewDeckCount() const { return _prewDeckCount; }

private:
    void ReconnectGame(const ReconnectGameStateBody& body);
    void PlayersInfo(const PlayersInfoBody& body);
    void UserRates(const UserRatesBody& body);
    void NewRound(const NewRoundBody& body);
    void RoundEnd(const RoundEndBody& body);
    void GameEnd(const GameEndBody& body);
    void PlayedCard(const PlayedCardBody& body);
    void OnApplicationFocus(bool hasFocus);

    bool SetPlayersInfo(const std::vector<UserInfo>& users);
    void ForceUserLeave();
    void OnReplayCountDownDone();
    void PlayCardSounds(const std::string& card);

    Collaborators _c;
    engine::CompositeDisposable _disposables;
    int _currentDirection = 0;
    bool _directionAnnounced = false;
    int _prewDeckCount = 0;
    bool _deckCountKnown = false;
    int _6soundPlayIndex = 0;
    int _7soundPlayIndex = 0;
    int _userRate = 0;
    FocusAbsence _absence{AbsenceRestartSeconds};
    bool _gameEnded = false;
    bool _replayAsked = false;
    bool _leaving = false;
};

}  // namespace zob

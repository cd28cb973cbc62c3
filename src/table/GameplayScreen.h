#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/resources/Sprite.h"
#include "engine/routines/Scheduler.h"
#include "engine/templates/TemplateBinder.h"
#include "net/bodies/GameEventBodies.h"
#include "net/bodies/WireEnums.h"
#include "table/BaseHandView.h"
#include "table/GameplayScreenController.h"
#include "table/HeldEventQueue.h"
#include "ui/BaseScreen.h"

namespace zob::engine {
class Button;
class Image;
class Node;
class Text;
}  // namespace zob::engine

namespace zob {

struct CardData;
class GameEndView;

// The table: the local player's hand and seat, one hand and seat per opponent place, the deck, the
// pile, the direction circle, the turn arrow, the wished-suit badge, stake and pot, the home button
// and the game-end view. It owns no game state: it turns its controller's events into animations.
//
// Gates, opened once per screen: `_canDeal` (the deck has come home after the stake, or at once when
// no stake is coming) lets the deals fly; `_startAnimFlowDone` (the deck has reached its playing
// place after a deal, or the table was rebuilt) releases what the table holds back in `_held`, in
// announcement order: opening cards, the turn arrow and the wished suit.
class GameplayScreen : public BaseScreen, public engine::ITemplateBound {
public:
    // What the screen reaches outside itself; the table's installer binds these.
    struct Collaborators {
        std::function<int()> localUserId;
        std::function<const CardData*(const std::string&)> cardByCode;
        std::function<void(int soundId)> playSfx;
        std::function<void(engine::Vec2 start, engine::Vec2 end, int count, float seconds)> showCoinsAnimation;
        Callback raiseFirstCardDealt;
        std::function<engine::Subscription(std::function<void(CardSuit)>)> observeShowWishedSuit;
        std::function<float()> safeAreaY;
        // The hand and seat views seated at a place; `handDealt` opens a hand's cards.
        // Without seatHand, a hand view already in the place is initialised directly.
        std::function<void(engine::Node& hand, const UserInfo&, engine::Node& pile, bool isPlayer)> seatHand;
        std::function<void(engine::Node& seat, const UserInfo&)> seatPlayer;
        std::function<void(engine::Node& hand)> handDealt;
        // A round is over: the hands and seats let their round go (hand scales, timers).
        std::function<void(engine::Node& screen)> roundEnded;
        // Whether the connection to the server is down and being re-established.
        std::function<bool()> connectionLost;
        // The connection went during a running game that had cost the player this stake.
        std::function<void(int stake)> gameInterrupted;
    };

    enum SoundId { CardPlace = 9, CardShuffle = 10, PlopBubble = 14 };

    // Authored layout values the code moves to.
    static constexpr engine::Vec2 DeckPlayingPlace{85, -285};
    static constexpr engine::Vec2 PlayerSeatStart{-30, 130};
    static constexpr float PlayerSeatPlayY = 450;
    static constexpr engine::Vec2 PlayerSeatEnd{-20, 130};
    static constexpr float PotShownX = 30;  // the pot's slide in from the top left corner
    static constexpr float PlayerArrowAngle = -225;
    static constexpr float OpponentArrowStep = -45;
    // How long a deal announced before any stake waits for one before the deck comes home anyway.
    static constexpr double StakeGraceSeconds = 1.0;
    // Pile cards drawn; the ones under them are covered and stay hidden until they leave the pile.
    static constexpr std::size_t VisiblePileCards = 4;

    void BindTemplate(engine::TemplateBinder& binder) override;

    // Called by the composition root when the copy is made.
    void Inject(std::unique_ptr<GameplayScreenController> controller, Collaborators collaborators);
    void Initialize() override;
    // Let go by the screen manager before the next table, and after the way back to the lobby.
    void Deinitialize() override;

    // ---- handlers of the controller's events
    void SetNewGameState();
    void SetReconnectGameState(int deckCount);
    void SetPlayerInfo(const UserInfo& info);
    void SetOpponentInfo(const UserInfo& info, int index);
    void SetUserRates(int userRate, int totalRates);
    void DealCards(int dealCardsCount, int userId, int deckCount);
    void ResetDeck();
    void OpenFirstCard(const std::string& cardCode);
    void ChangeDirection(int direction);
    void ShowNextPlayerTurn(int nextUserId, int direction, std::optional<int> affectedUser);
    void ShowWishSuit(CardSuit suit);
    void HideWishSuit();
    void RoundEnded();
    void ShowGameEnd(const GameEndUserInfo* info, Callback onComplete);

    // A hand's deal has ended (its cards may show), with the hand's owner.
    engine::Event<int> HandDealt;

    // ---- read by tests, autoplay and dumps
    bool CanDeal() const { return _canDeal; }
    bool StartAnimFlowDone() const { return _startAnimFlowDone; }
    bool IsNewGame() const { return _isNewGame; }
    bool Offline() const { return _offline; }
    int OpponentPlaces() const { return static_cast<int>(_opponentHandView.size()); }
    engine::Node* Pile() const { return _playedCardsPosition.Get(); }
    engine::Node* Deck() const { return _deckTransform.Get(); }
    engine::Node* TurnArrow() const { return _userTurnArrow.Get(); }
    engine::Node* DirectionCircle() const { return _directionCircle.Get(); }
    engine::Node* WishBadge() const { return wishSuit.Get(); }
    engine::Button* HomeButton() const { return _homeButton.Get(); }
    GameplayScreenController* Controller() const { return _controller.get(); }
    // The arrow's angle for a player: the local one, an opponent by place, or none when unseated.
    std::optional<float> ArrowAngleFor(int userId) const;
    // Hand nodes: the player's first, then the opponents' in place order.
    engine::Node* HandOf(int userId) const;

protected:
    void Update(double dt) override;
    void OnDestroy() override;

private:
    struct Place {
        engine::Ref<engine::Node> hand;
        engine::Ref<engine::Node> seat;
        std::optional<int> userId;
        std::shared_ptr<BaseHandView::DataContainer> data;  // shared with the hand view
    };
    void SeatHand(Place& place, const UserInfo& info, bool isPlayer);
    void OpenHand(Place& place);

    void Subscribe();
    void HideBuriedPileCards();
    void SeatEntrance();
    void GoOffline();
    void BringDeckHome();
    void MoveDeckToPlayingPlace();
    void FlyOpenedCard(engine::Node& card, bool withSound);
    void TurnArrowTo(float angle, double seconds, engine::Ease ease, Callback then);
    void ShowWishSuitNow(CardSuit suit);
    Place* PlaceOf(int userId);

    engine::Routine DealCardsToHand(Place* place, int count);
    engine::Routine AnimateResetDeck();
    engine::Routine GameEndSequence(std::optional<GameEndUserInfo> info, Callback onComplete);
    engine::Routine CountText(engine::Ref<engine::Text> text, int from, int to, double seconds, bool grouped);

    // ---- authored
    engine::Ref<engine::Node> _playerHandView;
    std::vector<engine::Ref<engine::Node>> _opponentHandView;
    engine::Ref<engine::Node> _playerSeatView;
    std::vector<engine::Ref<engine::Node>> _opponentSeatView;
    engine::Ref<engine::Node> _deckTransform;
    engine::TemplateRef _closedCardPrefab;
    engine::Ref<engine::Node> _playedCardsPosition;
    engine::TemplateRef _cardPrefab;
    engine::Ref<engine::Button> _homeButton;
    engine::Ref<engine::Node> _userTurnArrow;
    engine::Ref<engine::Node> wishSuit;
    engine::Ref<engine::Image> wishSuitImage;
    std::vector<std::shared_ptr<engine::Sprite>> _wishSuitList;
    engine::Ref<engine::Text> _wishSuitGlyph;  // optional: the suit's sign over its picture
    engine::Ref<engine::Text> _deckCountText;
    engine::Ref<engine::Node> _directionCircle;
    engine::Ref<engine::Node> _prizeTransform;
    engine::Ref<engine::Node> _smallSizePrizeTransform;
    engine::Ref<engine::Text> _smallTotalPrizeText;
    engine::Ref<engine::Image> _coinImage;
    engine::Ref<engine::Node> _userRateTransform;
    engine::Ref<engine::Text> _userRateText;
    engine::Ref<GameEndView> _gameEndView;

    // ---- state
    std::unique_ptr<GameplayScreenController> _controller;
    Collaborators _c;
    engine::CompositeDisposable _subscriptions;
    Place _player;
    std::vector<Place> _opponents;
    bool _isNewGame = false;
    bool _canDeal = false;
    bool _startAnimFlowDone = false;
    HeldEventQueue _held{[this] { return _startAnimFlowDone; }};
    bool _stakeStarted = false;  // the stake's animation brings the deck home
    bool _deckComing = false;
    bool _waitingForStake = false;
    bool _initialized = false;
    bool _gameEnding = false;
    int _stake = 0;  // what the player put in: lost with the game
    bool _seated = false;
    bool _offline = false;
    engine::Tween _arrowTween;
    engine::TimerHandle _circleTurn;  // the direction circle's turn
    static constexpr double CircleTurnSeconds = 30;
    static constexpr double CircleStepSeconds = 1.0 / 30;
    int _arrowGeneration = 0;
    std::mt19937 _random{std::random_device{}()};
};

}  // namespace zob

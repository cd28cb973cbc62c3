#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/TweenSlot.h"
#include "engine/base/Math.h"
#include "engine/core/Component.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/reactive/Subscription.h"
#include "engine/routines/Routine.h"
#include "engine/templates/TemplateBinder.h"
#include "engine/templates/TemplateRef.h"
#include "net/bodies/GameEventBodies.h"

namespace zob::engine {
class Button;
class Image;
class Sprite;
class Text;
}  // namespace zob::engine

namespace zob {

class CardItem;
class DeckScriptableObject;
class SeatController;

// One seat at the table: avatar, name and level, the turn timer, the speech bubble, the skip effect,
// and the round and game results. Driven by its own SeatController.
// A timer start waits until the table's first card has been dealt; a reset that comes meanwhile
// cancels it, so a stale start never runs after the deal.
class SeatView : public engine::Component, public engine::ITemplateBound {
public:
    // What the seat reaches outside itself; the composition root binds these.
    struct Collaborators {
        std::function<engine::Subscription(std::function<void()>)> observeFirstCardDealt;
        std::function<void(const std::string& url, std::function<void(std::shared_ptr<engine::Sprite>)>,
                           std::function<void(const std::string&)>)>
            loadImageUrl;
        std::function<std::string(std::string_view key)> localize;
    };

    static constexpr float TurnScale = 1.2f;
    static constexpr float FinalCardStep = 40;
    static constexpr float MinFinalCardStep = 12;
    static constexpr float StripBaseLength = 485;  // the strip's length before its cards
    static constexpr double BubbleHoldSeconds = 1.5;
    // The round's place and score stay this long, past every round-end sequence, then go.
    static constexpr double RoundResultSeconds = 5.5;

    engine::Ref<engine::Button> seatButton;
    engine::Ref<engine::Node> seatTransform;
    engine::Ref<engine::Image> avatarImage;
    engine::Ref<engine::Node> loader;
    engine::Ref<engine::Text> _firstChar;
    engine::Ref<engine::Text> _levelText, nameText;
    engine::Ref<engine::Image> timerImage;
    engine::Ref<engine::Node> messageBubble;
    engine::Ref<engine::Text> messageText;
    engine::Ref<engine::Image> _skipIcon;
    engine::Ref<engine::Image> placeImage;
    std::vector<std::shared_ptr<engine::Sprite>> placeSprites;
    engine::Ref<engine::Node> _finalScore;
    engine::Ref<engine::Text> _finalCardsValue;
    engine::Ref<engine::Node> _finalScoreBg;
    engine::Ref<engine::Node> _rewardTransform;
    engine::Ref<engine::Text> _rewardText, _rewardCountText;
    engine::Ref<engine::Image> _rewardIcon;
    std::shared_ptr<engine::Sprite> coinSprite, noRewardSprite;
    engine::TemplateRef _openCardPrefab;
    engine::Ref<engine::Node> _leftCardsTransform;
    engine::Ref<engine::Node> _firstLeftCardPos;

    SeatView();
    ~SeatView() override;
    void BindTemplate(engine::TemplateBinder& binder) override;

    void Construct(std::unique_ptr<SeatController> controller, Collaborators collaborators,
                   std::shared_ptr<const DeckScriptableObject> deck);
    void Initialize(const UserInfo& userInfo);

    void ShowMessage(const std::string& text, float delay);
    void StartTimer(int seconds);
    // A turn already under way: the ring starts part-empty and runs out with the time left.
    void ResumeTimer(double secondsLeft, double turnSeconds);
    void ResetTimer();
    void SkipUser();
    void RoundEnd(const RoundEndUserInfo& info, bool isPlayer);
    // The game's result: the gold won and the place reached in the whole game.
    void OnGameEnd(int winCount, bool isPlayer, int place);

    // A part of the screen the bubble must leave visible while it is there (the suit chooser, for
    // the player's own seat): the bubble then goes above it.
    void KeepBubbleClearOf(std::function<std::optional<engine::Rect>()> area) { _keepClearOf = std::move(area); }
    // A part of the table below the seat that the round's score strip must end above (the deck, for
    // a side seat): the cards left in the hand then stand closer together.
    void KeepStripClearOf(std::function<std::optional<engine::Rect>()> area) { _stripClearOf = std::move(area); }

    const UserInfo& GetUserInfo() const { return _userInfo; }
    SeatController* Controller() const { return _controller.get(); }
    bool FirstCardDealt() const { return _firstCardDealt; }
    std::size_t LeftCardCount() const { return _leftCards.size(); }

protected:
    void Update(double dt) override;
    void OnDestroy() override;

private:
    void RunTimer(double seconds, double turnSeconds);
    engine::Routine PlayerScore();
    engine::Routine LeftCards(std::vector<Card> cards);
    engine::Routine Prize();
    engine::Routine HideRoundResult();
    std::string Text(std::string_view key) const;
    void KeepBubbleOnScreen();
    void HideBubbleNow();
    void ShowPlace(int place, int userId);
    struct StripLayout {
        float length, cardStep;
    };
    StripLayout LayOutStrip(std::size_t cards) const;

    std::unique_ptr<SeatController> _controller;
    Collaborators _c;
    std::shared_ptr<const DeckScriptableObject> _deck;
    UserInfo _userInfo;
    engine::CompositeDisposable _subscriptions;
    engine::Subscription _click;
    bool _firstCardDealt = false;
    // A timer start that waits for the deal. A resumed turn's time runs on while it waits (measured on
    // the steady clock: the game clock can run faster than time passes).
    struct HeldTimer {
        double seconds = 0, turnSeconds = 0;
        bool resumed = false;
        std::chrono::steady_clock::time_point since;
    };
    std::optional<HeldTimer> _heldTimer;
    std::optional<engine::Vec2> _bubbleHome;
    std::function<std::optional<engine::Rect>()> _keepClearOf;
    std::function<std::optional<engine::Rect>()> _stripClearOf;
    float _leftCardStep = FinalCardStep;
    std::vector<engine::Ref<CardItem>> _leftCards;
    engine::TweenSlot _fill, _seatScale, _bubble, _skipScale, _skipFade, _stripSize, _scoreMove;
    engine::RoutineHandle _roundRoutine, _prizeRoutine, _roundHide;
    bool _gameEnded = false;
};

}  // namespace zob

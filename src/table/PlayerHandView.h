#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/TweenSlot.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/reactive/Subscription.h"
#include "engine/routines/Routine.h"
#include "table/BaseHandView.h"
#include "ui/Autoplay.h"

namespace zob::engine {
class Button;
class Image;
class Sprite;
class Text;
}  // namespace zob::engine

namespace zob {

struct CardData;
class HandController;
class SignalService;
struct ValidCardsBody;

// The local player's hand: the fan of faces, the raised cards the server allows, the take/pass
// button, the wish-suit panel and the hand's value. A tap plays a card onto the pile at once.
//
// One move per offer: the first choice (card, take, pass or suit) locks every card and button until
// the server's next announcement; the server's hand (SyncHand) then rebuilds the fan if it differs,
// and a card it did not accept leaves the pile.
// Keys: Left/Right move the focus over the raised cards, Return or Space plays it, T takes, P passes,
// 1-4 wish hearts, spades, diamonds, clubs.
class PlayerHandView : public BaseHandView {
public:
    using Localize = std::function<std::string(std::string_view key)>;

    static constexpr double PlaySeconds = 0.4;
    static constexpr double OfferDelay = 0.2;
    // The held offer of valid cards: a newer offer replaces it, a hidden one withdraws it.
    static constexpr const char* OfferKey = "offer";
    // How long autoplay looks at an offer before choosing: the raise has run and a watcher can follow.
    static constexpr double AutoplayThinkSeconds = 0.8;
    // Between the keys of one move (focus, then play), so each is read before the next.
    static constexpr double AutoplayKeyGapSeconds = 0.15;

    engine::Ref<engine::Button> actionButton;
    engine::Ref<engine::Text> actionButtonText;
    engine::Ref<engine::Image> actionButtonImage;
    std::shared_ptr<engine::Sprite> passBgSprite, takeOrangeBgSprite, takeRedBgSprite;
    engine::Ref<engine::Node> selectSuitPanel;
    engine::Ref<engine::Button> heartsSuitButton, diamondsSuitButton, clubsSuitButton, spadesSuitButton;
    engine::Ref<engine::Node> _cardsValueRectTransform;
    engine::Ref<engine::Text> _cardsValueText;
    engine::Vec2 _cardsValueStartPos;

    PlayerHandView();
    ~PlayerHandView() override;
    void BindTemplate(engine::TemplateBinder& binder) override;

    // Handed in by the composition root before Initialize.
    void Construct(std::unique_ptr<HandController> controller, SignalService* signals, Localize localize,
                   std::shared_ptr<const class DeckScriptableObject> deck);
    void Initialize(std::shared_ptr<DataContainer> data);

    void PlayCard(const std::string& code);
    void OnSuiteChoose(int choosedSuit);
    void Pass();
    void Take();
    void CloseHand();
    // Nothing on offer can be sent (the connection is down): the offer is withdrawn.
    void Suspend() { HideValidCards(); }

    // Autoplay: called every frame by the process's autoplay, while it is on. It plays only what the
    // server offered: the first raised card, else the suit asked for, else take or pass; by a tap on
    // what is visible, by the keys, or (direct, or when the input cannot reach it: logged as an
    // error) by calling the move itself.
    void AutoplayStep(double dt);
    void SetAutoplay(engine::Subscription behaviour, Autoplay::InputWay way = Autoplay::InputWay::Direct) {
        _autoplay = std::move(behaviour);
        _autoplayWay = way;
    }

    // ---- read by autoplay, keys and tests
    HandController* Controller() const { return _controller.get(); }
    bool OfferOpen() const { return _offerOpen; }
    // The codes of the cards a tap would play now.
    std::vector<std::string> RaisedCodes();
    std::vector<std::string> HandCodes();
    // The action on offer (Take, Pass) while its button can be used, else 0.
    int OfferedAction() const;
    bool SuitPanelShown() const { return _suitOffered; }
    std::optional<std::string> FocusedCode() const { return _focused; }

protected:
    void Update(double dt) override;
    void OnDestroy() override;

private:
    void AddCard(const CardData* card, int index, bool isReconnectState);
    void ShowValidCards(const ValidCardsBody& body);
    void HideValidCards();
    void SyncHand(const std::vector<const CardData*>& cards);
    void SetActionButton(int action, int collectedCardsCount);
    void SetActionButtonState(bool shown);
    void ShowSuitPanel(bool shown);
    void LockOffer();
    void Rebuild(const std::vector<const CardData*>& cards);
    CardItem& NewHandCard(const CardData& card);
    engine::Routine EnableCards(std::vector<std::string> codes, int offer);
    engine::Routine Close(std::vector<engine::Ref<CardItem>> cards);
    bool AutoplayTap(const std::vector<std::string>& raised, int suit);
    bool AutoplayKeys(const std::vector<std::string>& raised, int suit);
    void HandleKeys();
    void MoveFocus(int step);
    void ShowFocus();

    std::unique_ptr<HandController> _controller;
    SignalService* _signals = nullptr;
    Localize _localize;
    std::shared_ptr<const DeckScriptableObject> _deck;
    engine::CompositeDisposable _subscriptions;
    engine::Subscription _actionClick;
    std::vector<engine::Subscription> _suitClicks;
    engine::TweenSlot _valueScale, _valueMove, _suitPanelScale;
    bool _offerOpen = false;
    bool _suitOffered = false;
    int _offeredAction = 0;
    int _offer = 0;  // counts offers, so a raise belonging to an older one never runs
    engine::RoutineHandle _enabling;
    engine::Ref<CardItem> _playedPending;  // on the pile until the server accepts it
    std::optional<std::string> _focused;
    engine::Ref<engine::Node> _focusRing;
    engine::Subscription _autoplay;
    Autoplay::InputWay _autoplayWay = Autoplay::InputWay::Direct;
    double _offerSeenFor = 0;
};

}  // namespace zob

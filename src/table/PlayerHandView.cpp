/*
 * Runs the local player's hand: it shows the cards, opens the server's offers and sends back one
 * move per offer. Additions, offers and hand syncs from HandController wait in the held queue,
 * while hiding an offer and closing the round act at once. Taps, keys and autoplay end in
 * PlayCard, Take, Pass or OnSuiteChoose, which check the open offer, call LockOffer and tell the
 * controller. _offerOpen says whether a move may be made, and _offer numbers the offers so a
 * delayed raise can tell it is out of date. Construct must come before Initialize, which needs the
 * controller.
 */
#include "table/PlayerHandView.h"

#include <algorithm>
#include <random>

#include "engine/anim/Tweens.h"
#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "session/SignalService.h"
#include "table/CardItem.h"
#include "table/DeckScriptableObject.h"
#include "table/HandController.h"

namespace zob {

using namespace engine;

namespace {

int RandomPileAngle() {
    static std::mt19937 rng{std::random_device{}()};
    return std::uniform_int_distribution<int>(-5, 4)(rng);
}

// The first {0} is replaced; a text without one gets the count at its end. With a count of 3,
// "Take {0}" and "Take" both become "Take +3".
std::string FormatCount(std::string text, int count) {
    const std::string value = "+" + std::to_string(count);
    if (auto at = text.find("{0}"); at != std::string::npos) return text.replace(at, 3, value);
    return text + " " + value;
}

}  // namespace

PlayerHandView::PlayerHandView() = default;
PlayerHandView::~PlayerHandView() = default;

void PlayerHandView::BindTemplate(TemplateBinder& binder) {
    BaseHandView::BindTemplate(binder);
    binder.Fields(ZOB_VIEW_FIELD(actionButton), ZOB_VIEW_FIELD(actionButtonText), ZOB_VIEW_FIELD(actionButtonImage),
                  ZOB_VIEW_FIELD(passBgSprite), ZOB_VIEW_FIELD(takeOrangeBgSprite), ZOB_VIEW_FIELD(takeRedBgSprite),
                  ZOB_VIEW_FIELD(selectSuitPanel), ZOB_VIEW_FIELD(heartsSuitButton), ZOB_VIEW_FIELD(diamondsSuitButton),
                  ZOB_VIEW_FIELD(clubsSuitButton), ZOB_VIEW_FIELD(spadesSuitButton),
                  ZOB_VIEW_FIELD(_cardsValueRectTransform), ZOB_VIEW_FIELD(_cardsValueText));
}

void PlayerHandView::Construct(std::unique_ptr<HandController> controller, SignalService* signals, Localize localize,
                               std::shared_ptr<const DeckScriptableObject> deck) {
    _controller = std::move(controller);
    // Kept as a plain pointer and not owned: the service must outlive this view, and null just
    // means no wish signal is sent.
    _signals = signals;
    _localize = std::move(localize);
    _deck = std::move(deck);
}

void PlayerHandView::Initialize(std::shared_ptr<DataContainer> data) {
    SetData(std::move(data));
    if (!_controller) {
        Log::Error("PlayerHandView: initialised without a hand controller");
        return;
    }
    _subscriptions.Clear();
    _controller->Initialize(_userInfo);
    auto& c = *_controller;
    _subscriptions +=
        c.AddCard.Add([this](const CardData* card, int index, bool reconnect) { AddCard(card, index, reconnect); });
    _subscriptions += c.ShowValidCards.Add([this](const ValidCardsBody& body) { ShowValidCards(body); });
    _subscriptions += c.HideValidCards.Add([this] { HideValidCards(); });
    _subscriptions += c.RoundEnd.Add([this](const RoundEndUserInfo&) { CloseHand(); });
    _subscriptions += c.SetActionButtonState.Add([this](bool shown) { SetActionButtonState(shown); });
    _subscriptions += c.UpdatePlayerCardsValue.Add([this](int value) {
        if (_cardsValueText) _cardsValueText->SetText(std::to_string(value));
    });
    _subscriptions += c.MoveCardsValue.Add([this](bool isStartPos) {
        if (!_cardsValueRectTransform) return;
        // Both targets are measured from the stored start, not the current spot, so repeated
        // events do not drift: a start x of 100 gives 100 or 60.
        const float x = isStartPos ? _cardsValueStartPos.x : _cardsValueStartPos.x - 40;
        _valueMove = Tweens::AnchorPosX(*_cardsValueRectTransform, x, 0.3);
    });
    _subscriptions += c.SyncHand.Add([this](const std::vector<const CardData*>& cards) { SyncHand(cards); });
    _suitClicks.clear();
    const std::pair<Button*, CardSuit> suits[] = {{heartsSuitButton.Get(), CardSuit::Hearts},
                                                  {diamondsSuitButton.Get(), CardSuit::Diamonds},
                                                  {clubsSuitButton.Get(), CardSuit::Clubs},
                                                  {spadesSuitButton.Get(), CardSuit::Spades}};
    // A button missing from the template is skipped; its suit can still be wished by number key.
    for (auto [button, suit] : suits)
        if (button)
            _suitClicks.push_back(button->AddListener([this, suit = suit] { OnSuiteChoose(static_cast<int>(suit)); }));
    if (_cardsValueRectTransform) _cardsValueStartPos = _cardsValueRectTransform->Transform().AnchoredPosition();
    if (actionButton) actionButton->GetNode().SetActive(false);
    if (selectSuitPanel) selectSuitPanel->Transform().SetLocalScale({0, 0, 1});
}

void PlayerHandView::OnDestroy() {
    // Autoplay and the event and click handlers call into this view, so they are released before
    // the controller they rely on.
    _autoplay = {};
    _subscriptions.Dispose();
    _actionClick = {};
    _suitClicks.clear();
    if (_controller) _controller->DeInitialize();
    _controller.reset();
}

// ---- cards entering and leaving

CardItem& PlayerHandView::NewHandCard(const CardData& card) {
    CardItem& item = MakeCard(cardPrefab);
    // A tap goes through PlayCard by code, the same route as the keys, so the offer check there
    // covers it too.
    item.Initialize(&card, [this](const CardData* data) {
        if (data) PlayCard(data->cardCode);
    });
    return item;
}

void PlayerHandView::AddCard(const CardData* card, int index, bool isReconnectState) {
    if (_cardsValueRectTransform) _valueScale = Tweens::ScaleTo(*_cardsValueRectTransform, 1.0f, 0.3);
    if (!card) return;  // the local hand's real cards come with their faces
    auto add = [this, card, index] {
        CardItem& item = NewHandCard(*card);
        LiveItems();
        // An index equal to the size is valid and appends. With three cards, 0 to 3 insert at that
        // place, while -1 or 4 fall back to the end.
        const auto at = index >= 0 && index <= static_cast<int>(items.size()) ? items.begin() + index : items.end();
        items.insert(at, Ref<CardItem>(&item));
        AlignAllCards();
    };
    // A resumed hand shows its cards without waiting for a deal, yet in their turn.
    if (isReconnectState) _held.PushUngated(std::move(add));
    else _held.Push(std::move(add));
}

void PlayerHandView::SyncHand(const std::vector<const CardData*>& cards) {
    // The list is copied because the step may run after the event is over; queued behind earlier
    // additions, it compares against a hand that already has them.
    _held.Push([this, cards] {
        if (CardItem* played = _playedPending.Get()) {
            // Still in the server's hand: the move was not taken, so the card leaves the pile.
            const bool refused =
                std::any_of(cards.begin(), cards.end(), [&](const CardData* c) { return c == played->cardData; });
            // Rebuild then makes the refused card anew, since PlayCard took it out of items. If
            // the move was accepted, the card just stays on the pile.
            if (refused) GetEngine().Destroy(played->GetNode());
            _playedPending = {};
        }
        std::vector<const CardData*> shown;
        for (CardItem* item : LiveItems()) shown.push_back(item->cardData);
        // Order counts as well as content: a shown A, B, C against the server's A, C, B is
        // rebuilt, while an equal hand is left untouched.
        if (shown != cards) Rebuild(cards);
    });
}

void PlayerHandView::Rebuild(const std::vector<const CardData*>& cards) {
    Log::Info("Hand of user " + std::to_string(_userInfo.userId) + " rebuilt from the server's " +
              std::to_string(cards.size()) + " cards");
    // Keep the cards that are still held, in the server's order; make the missing ones.
    std::vector<Ref<CardItem>> rebuilt;
    auto old = DetachItems();
    for (const CardData* card : cards) {
        auto it =
            std::find_if(old.begin(), old.end(), [&](const Ref<CardItem>& c) { return c && c->cardData == card; });
        if (it != old.end()) {
            rebuilt.push_back(*it);
            // Taking the match out means one card on screen cannot serve two entries, and what is
            // left in old is what the server no longer lists.
            old.erase(it);
        } else {
            rebuilt.emplace_back(&NewHandCard(*card));
        }
    }
    for (auto& gone : old)
        if (CardItem* c = gone.Get()) GetEngine().Destroy(c->GetNode());
    items = std::move(rebuilt);
    for (CardItem* c : LiveItems()) c->DisableCard(false);
    AlignAllCards();
    _focused.reset();
    ShowFocus();
}

// ---- offers

void PlayerHandView::ShowValidCards(const ValidCardsBody& body) {
    auto show = [this, body] {
        ++_offer;
        StopRoutine(_enabling);
        _offerOpen = true;
        SetActionButton(body.action, body.collectedCardsCount);
        _suitOffered = body.action == static_cast<int>(PlayedActionType::WishSuit);
        if (_suitOffered) ShowSuitPanel(true);
        if (!body.cards.empty()) {
            _enabling = StartRoutine(EnableCards(body.cards, _offer));
        } else {
            // With no playable card there is nothing to raise later, so the hand is disabled now,
            // without the waits in EnableCards.
            for (CardItem* c : LiveItems()) c->DisableCard(true);
        }
    };
    // A newer offer replaces one still held back.
    _held.Push(std::move(show), OfferKey);
}

// The codes are taken by value because the coroutine outlives the call that started it; a
// reference could dangle after the first wait.
Routine PlayerHandView::EnableCards(std::vector<std::string> codes, int offer) {
    co_await WaitUntil([this] { return GateOpen(); });
    for (CardItem* c : LiveItems()) c->DisableCard(true);
    co_await Wait(OfferDelay);
    // A hidden or newer offer, or a move already made, cancels this raise.
    if (offer != _offer || !_offerOpen) co_return;
    for (const auto& code : codes) {
        auto cards = LiveItems();
        auto it = std::find_if(cards.begin(), cards.end(),
                               [&](CardItem* c) { return c->cardData && c->cardData->cardCode == code; });
        if (it != cards.end()) (*it)->EnableCard();
        else Log::Error("Valid card " + code + " is not in the hand, skipped");
    }
}

void PlayerHandView::HideValidCards() {
    // The offer may still be waiting in the queue; without the cancel it would open after it was
    // withdrawn.
    _held.Cancel(OfferKey);
    // A new number strands a raise still under way: one started for offer 5 finds 6 after its wait
    // and returns.
    ++_offer;
    StopRoutine(_enabling);
    _offerOpen = false;
    _focused.reset();
    ShowFocus();
    SetActionButtonState(false);
    for (CardItem* c : LiveItems()) {
        c->DisableCard(false);
        c->GetNode().Transform().SetLocalScale({1, 1, 1});
    }
    ShowSuitPanel(false);
}

void PlayerHandView::SetActionButton(int action, int collectedCardsCount) {
    if (!actionButton) return;
    _actionClick = {};
    _offeredAction = 0;
    auto text = [this](std::string_view key) { return _localize ? _localize(key) : std::string(key); };
    if (action == static_cast<int>(PlayedActionType::Take)) {
        // Below 1 there is no count to show, so the button gets plain text and the orange sprite.
        // A count of 3 shows +3 on the red one.
        if (collectedCardsCount < 1) {
            if (actionButtonText) actionButtonText->SetText(text("gameplay-i-take"));
            if (actionButtonImage && takeOrangeBgSprite) actionButtonImage->SetSprite(takeOrangeBgSprite);
        } else {
            if (actionButtonText)
                actionButtonText->SetText(FormatCount(text("gameplay-take-with-count"), collectedCardsCount));
            if (actionButtonImage && takeRedBgSprite) actionButtonImage->SetSprite(takeRedBgSprite);
        }
        _actionClick = actionButton->AddListener([this] { Take(); });
    } else if (action == static_cast<int>(PlayedActionType::Pass)) {
        if (actionButtonText) actionButtonText->SetText(text("gameplay-pass"));
        if (actionButtonImage && passBgSprite) actionButtonImage->SetSprite(passBgSprite);
        _actionClick = actionButton->AddListener([this] { Pass(); });
    } else {
        // Nothing to take or pass: a button left from an earlier offer would do nothing.
        actionButton->GetNode().SetActive(false);
        return;
    }
    // Set to match the label and listener chosen above, so Take and Pass accept just the move the
    // button shows.
    _offeredAction = action;
    actionButton->SetInteractable(true);
    actionButton->GetNode().SetActive(true);
}

void PlayerHandView::SetActionButtonState(bool shown) {
    if (!actionButton) return;
    actionButton->GetNode().SetActive(shown);
    // Hiding also voids the action, so the T and P keys stop working with the button; showing does
    // not bring it back, SetActionButton does.
    if (!shown) _offeredAction = 0;
}

void PlayerHandView::ShowSuitPanel(bool shown) {
    if (!shown) _suitOffered = false;
    if (selectSuitPanel)
        _suitPanelScale = Tweens::ScaleTo(*selectSuitPanel, shown ? 1.0f : 0.0f, 0.3).SetEase(Ease::OutExpo);
}

int PlayerHandView::OfferedAction() const { return _offerOpen ? _offeredAction : 0; }

// ---- the player's choices

void PlayerHandView::LockOffer() {
    // Closing the offer before anything is sent is what limits it to one move: a second tap or key
    // meets _offerOpen false. _offeredAction is cleared below through SetActionButtonState, so
    // callers must check it before calling LockOffer.
    _offerOpen = false;
    ++_offer;
    StopRoutine(_enabling);
    _focused.reset();
    ShowFocus();
    for (CardItem* c : LiveItems())
        if (c->cardButton) c->cardButton->SetInteractable(false);
    SetActionButtonState(false);
}

void PlayerHandView::PlayCard(const std::string& code) {
    if (!_offerOpen || !_controller) return;
    auto cards = LiveItems();
    auto it = std::find_if(cards.begin(), cards.end(),
                           [&](CardItem* c) { return c->cardData && c->cardData->cardCode == code; });
    // The card must be in the hand and raised; otherwise nothing is locked and the offer stays
    // open.
    if (it == cards.end() || !(*it)->IsEnabled()) return;
    CardItem& card = **it;
    LockOffer();
    if (Node* pile = _playedCardsTransform.Get()) {
        card.GetNode().SetParent(*pile, true);
        card.TrackRotation(Tweens::RotateTo(card.GetNode(), float(RandomPileAngle()), PlaySeconds));
        card.TrackMove(
            Tweens::MoveTo(card.GetNode(), pile->Transform().Position(), PlaySeconds).SetEase(Ease::OutBack));
        Tweens::ScaleTo(card.GetNode(), 1.0f, PlaySeconds);
    }
    if (card.HasFinalTransform()) GetEngine().Destroy(card.CardFinalTransform());
    // The card leaves items before the fan is aligned, so the rest close up; _playedPending keeps
    // hold of it for SyncHand, which decides whether it stays.
    std::erase_if(items, [&](const Ref<CardItem>& c) { return c.Get() == &card; });
    _playedPending = Ref<CardItem>(&card);
    AlignAllCards();
    // Sent once the local state is settled, so a reply handled inside this call already finds the
    // pending card and the locked offer.
    _controller->OnUserAction(code, PlayedActionType::CardPlayed, std::nullopt);
    SetActionButtonState(false);
}

void PlayerHandView::Take() {
    if (!_offerOpen || _offeredAction != static_cast<int>(PlayedActionType::Take) || !_controller) return;
    LockOffer();
    _controller->OnUserAction("false", PlayedActionType::Take, std::nullopt);
}

void PlayerHandView::Pass() {
    if (!_offerOpen || _offeredAction != static_cast<int>(PlayedActionType::Pass) || !_controller) return;
    LockOffer();
    _controller->OnUserAction("false", PlayedActionType::Pass, std::nullopt);
}

void PlayerHandView::OnSuiteChoose(int choosedSuit) {
    if (!_offerOpen || !_suitOffered || !_controller) return;
    // Suits run from 0 to 3; the check comes before the lock, so a bad number does not use up the
    // offer.
    if (choosedSuit < 0 || choosedSuit > 3) return;
    LockOffer();
    _controller->OnUserAction("false", PlayedActionType::WishSuit, choosedSuit);
    ShowSuitPanel(false);
    if (_signals) _signals->Trigger(Signal::ShowWishedSuit, static_cast<CardSuit>(choosedSuit));
}

// ---- round end

void PlayerHandView::CloseHand() {
    if (_cardsValueRectTransform) _valueScale = Tweens::ScaleTo(*_cardsValueRectTransform, 0.0f, 0.3);
    HideValidCards();
    // What was held for this round goes with it; the next round's cards start a new fan at once.
    _held.Clear();
    // Forgetting the pending card leaves it on the pile, and a later sync will not destroy it.
    _playedPending = {};
    auto closing = DetachItems();
    if (!closing.empty()) StartRoutine(Close(std::move(closing)));
}

Routine PlayerHandView::Close(std::vector<Ref<CardItem>> cards) {
    // References are fetched again after each wait, since a card can be destroyed meanwhile. Six
    // live cards take 6 x 0.15 + 0.3 = 1.2 s before the sinking starts.
    for (auto& ref : cards) {
        CardItem* c = ref.Get();
        if (!c) continue;
        c->TrackRotation(Tweens::LocalRotateTo(c->GetNode(), 0, 0.3).SetEase(Ease::InCubic));
        c->TrackMove(Tweens::LocalMoveY(c->GetNode(), -10, 0.3));
        co_await Wait(0.15);
    }
    co_await Wait(0.3);
    // LocalMoveY takes a local height, so the pivot's position is converted into handPanel's
    // space; if either node is missing, the cards sink to -10.
    const float sinkY = rotateArroundPos && handPanel
                            ? handPanel->Transform().InverseTransformPoint(rotateArroundPos->Transform().Position()).y
                            : -10;
    for (auto& ref : cards) {
        CardItem* c = ref.Get();
        if (!c) continue;
        c->TrackMove(Tweens::LocalMoveY(c->GetNode(), sinkY, 0.2));
        // The wait is half the 0.2 s move, so a card vanishes on its way down and the next one
        // starts.
        co_await Wait(0.1);
        if (CardItem* still = ref.Get()) GetEngine().Destroy(still->GetNode());
    }
}

// ---- autoplay

void PlayerHandView::AutoplayStep(double dt) {
    if (!_offerOpen) {
        // The clock is held at zero while no offer is open, so the next offer gets its full 0.8 s.
        _offerSeenFor = 0;
        return;
    }
    _offerSeenFor += dt;
    if (_offerSeenFor < AutoplayThinkSeconds) return;
    _offerSeenFor = 0;
    int suit = -1;
    if (_suitOffered) {
        // The suit the hand holds most of, so the wish helps the hand.
        int counts[4] = {};
        for (CardItem* c : LiveItems())
            if (c->cardData) ++counts[static_cast<int>(c->cardData->suit) & 3];
        // max_element returns the first of equals, so counts of 2, 3, 3, 0 give suit 1, and a hand
        // without cards gives 0.
        suit = static_cast<int>(std::max_element(std::begin(counts), std::end(counts)) - std::begin(counts));
    }
    const auto raised = RaisedCodes();
    // A tap or key that got through ends the step; otherwise control reaches the direct calls
    // below, which use the same order: raised card, suit, then take or pass.
    switch (_autoplayWay) {
        case Autoplay::InputWay::Mouse:
            if (AutoplayTap(raised, suit)) return;
            break;
        case Autoplay::InputWay::Keys:
            if (AutoplayKeys(raised, suit)) return;
            break;
        case Autoplay::InputWay::Direct: break;
    }
    if (_autoplayWay != Autoplay::InputWay::Direct)
        Log::Error("Autoplay: the offer could not be reached through the input; moving directly");
    if (!raised.empty()) PlayCard(raised.front());
    else if (suit >= 0) OnSuiteChoose(suit);
    else if (_offeredAction == static_cast<int>(PlayedActionType::Take)) Take();
    else if (_offeredAction == static_cast<int>(PlayedActionType::Pass)) Pass();
}

// Taps what a player would tap, where it can be seen. False when nothing on offer can be reached.
bool PlayerHandView::AutoplayTap(const std::vector<std::string>& raised, int suit) {
    Node* target = nullptr;
    if (!raised.empty()) {
        for (CardItem* c : LiveItems())
            if (c->cardData && c->cardData->cardCode == raised.front()) target = &c->GetNode();
    } else if (suit >= 0) {
        // Indexed by suit number: hearts 0, spades 1, diamonds 2, clubs 3, which is not the order
        // the buttons are declared in.
        Button* buttons[4] = {heartsSuitButton.Get(), spadesSuitButton.Get(), diamondsSuitButton.Get(),
                              clubsSuitButton.Get()};
        if (buttons[suit & 3]) target = &buttons[suit & 3]->GetNode();
    } else if (_offeredAction != 0 && actionButton) {
        target = &actionButton->GetNode();
    }
    return target && Autoplay::TapWhereVisible(GetEngine(), *target);
}

// The keys a player would press: Right until a raised card has the focus, then Return; a suit's
// number; T or P. Each press is read on the next frame, so one key per think.
bool PlayerHandView::AutoplayKeys(const std::vector<std::string>& raised, int suit) {
    Engine& engine = GetEngine();
    if (!raised.empty()) {
        const bool focusedRaised = _focused && std::find(raised.begin(), raised.end(), *_focused) != raised.end();
        if (!focusedRaised) {
            ScriptedInputBackend::PressKey(engine, Key::Right);
            // Winds the clock to 0.8 - 0.15 = 0.65 s, so the next key follows in about 0.15 s
            // instead of a full think.
            _offerSeenFor = AutoplayThinkSeconds - AutoplayKeyGapSeconds;
            return true;
        }
        ScriptedInputBackend::PressKey(engine, Key::Return);
    } else if (suit >= 0) {
        const Key keys[] = {Key::Num1, Key::Num2, Key::Num3, Key::Num4};
        ScriptedInputBackend::PressKey(engine, keys[suit & 3]);
    } else if (_offeredAction == static_cast<int>(PlayedActionType::Take)) {
        ScriptedInputBackend::PressKey(engine, Key::T);
    } else if (_offeredAction == static_cast<int>(PlayedActionType::Pass)) {
        ScriptedInputBackend::PressKey(engine, Key::P);
    } else {
        return false;
    }
    return true;
}

// ---- keys and read-outs

std::vector<std::string> PlayerHandView::RaisedCodes() {
    std::vector<std::string> codes;
    if (!_offerOpen) return codes;
    for (CardItem* c : LiveItems())
        if (c->IsEnabled() && c->cardData) codes.push_back(c->cardData->cardCode);
    return codes;
}

std::vector<std::string> PlayerHandView::HandCodes() {
    std::vector<std::string> codes;
    for (CardItem* c : LiveItems()) codes.push_back(c->cardData ? c->cardData->cardCode : "?");
    return codes;
}

void PlayerHandView::Update(double dt) {
    BaseHandView::Update(dt);
    HandleKeys();
}

void PlayerHandView::HandleKeys() {
    const Input& in = Input::Of(GetEngine());
    if (!in.AnyKeyDown() || !_offerOpen) return;
    // Focus moves are handled before Return, so Right and Return in one frame play the newly
    // focused card.
    if (in.GetKeyDown(Key::Left)) MoveFocus(-1);
    if (in.GetKeyDown(Key::Right)) MoveFocus(1);
    if ((in.GetKeyDown(Key::Return) || in.GetKeyDown(Key::Space)) && _focused) {
        // The copy is needed: PlayCard takes the code by reference, and LockOffer resets _focused
        // before the code is sent.
        const std::string code = *_focused;
        PlayCard(code);
        return;
    }
    if (in.GetKeyDown(Key::T)) Take();
    if (in.GetKeyDown(Key::P)) Pass();
    const Key suitKeys[] = {Key::Num1, Key::Num2, Key::Num3, Key::Num4};
    for (int suit = 0; suit < 4; ++suit)
        if (in.GetKeyDown(suitKeys[suit])) OnSuiteChoose(suit);
}

void PlayerHandView::MoveFocus(int step) {
    const auto raised = RaisedCodes();
    if (raised.empty()) return;
    auto it = _focused ? std::find(raised.begin(), raised.end(), *_focused) : raised.end();
    int index;
    // With no usable focus, Right starts at the first raised card and Left at the last. Otherwise
    // the ends hold and do not wrap: of three cards, Right from index 2 stays at 2.
    if (it == raised.end()) index = step > 0 ? 0 : static_cast<int>(raised.size()) - 1;
    else index = std::clamp(static_cast<int>(it - raised.begin()) + step, 0, static_cast<int>(raised.size()) - 1);
    _focused = raised[index];
    ShowFocus();
}

// The focus is a ring over the focused card; it goes when the focus does.
void PlayerHandView::ShowFocus() {
    CardItem* target = nullptr;
    for (CardItem* c : LiveItems())
        if (_focused && c->cardData && c->cardData->cardCode == *_focused) target = c;
    // The ring is a child of the focused card and can go with it, so an empty Ref leads to a new
    // ring below.
    Node* ring = _focusRing.Get();
    if (!target) {
        if (ring) ring->SetActive(false);
        return;
    }
    if (!ring) {
        ring = &target->GetNode().AddChild("Focus");
        auto& image = ring->AddComponent<Image>();
        image.SetSprite(Resources::Of(GetEngine()).GetSprite("table/card_focus"));
        if (!image.GetSprite()) image.SetSprite(Resources::Of(GetEngine()).GetSprite("@rounded:24"));
        // With neither sprite found the alpha is 0, so no plain rectangle covers the card.
        image.SetColor({0xF2 / 255.f, 0xC9 / 255.f, 0x4C / 255.f, image.GetSprite() ? 1.f : 0.f});
        image.SetRaycastTarget(false);
        ring->Transform().SetSizeDelta({268, 364});
        _focusRing = Ref<Node>(ring);
    }
    // The one ring moves to the new card; position and rotation are then reset so it sits squarely
    // on it.
    ring->SetParent(target->GetNode(), false);
    ring->Transform().SetAnchoredPosition({0, 0});
    ring->Transform().SetLocalRotation(0);
    ring->SetActive(true);
}

}  // namespace zob

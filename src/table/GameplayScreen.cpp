/*
 * Runs the table screen: controller events arrive through Subscribe and become seating, dealing,
 * pile, turn, wished-suit and result animations. Inject has to come before Initialize, which pairs
 * hands with seats, starts the controller and subscribes. Two flags order a new game's opening:
 * _canDeal turns true when the deck reaches its home and releases waiting deals, and
 * _startAnimFlowDone when it reaches its playing place, where _held is pumped. Turns, wished suits
 * and a new game's first card pass through _held; a resumed game sets both flags at once.
 */
#include "table/GameplayScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Tweens.h"
#include "engine/base/Call.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "table/CardItem.h"
#include "table/DeckScriptableObject.h"
#include "table/GameEndView.h"
#include "table/OpponentHandView.h"
#include "table/PlayerHandView.h"
#include "table/SeatView.h"
#include "ui/NumberFormat.h"
#include "ui/Utils.h"

namespace zob {

using namespace engine;

namespace {

Vec2 Flat(Vec3 v) { return {v.x, v.y}; }

using engine::Call;

// Sets a scale without a tween. A missing node is skipped, so callers can pass the result of Get()
// unchecked.
void ScaleNow(Node* n, Vec3 s) {
    if (n) n->Transform().SetLocalScale(s);
}

}  // namespace

void GameplayScreen::BindTemplate(TemplateBinder& b) {
    b.Fields(ZOB_VIEW_FIELD(_playerHandView), ZOB_VIEW_FIELD(_opponentHandView), ZOB_VIEW_FIELD(_playerSeatView),
             ZOB_VIEW_FIELD(_opponentSeatView), ZOB_VIEW_FIELD(_deckTransform), ZOB_VIEW_FIELD(_closedCardPrefab),
             ZOB_VIEW_FIELD(_playedCardsPosition), ZOB_VIEW_FIELD(_cardPrefab), ZOB_VIEW_FIELD(_homeButton),
             ZOB_VIEW_FIELD(_userTurnArrow), ZOB_VIEW_FIELD(wishSuit), ZOB_VIEW_FIELD(wishSuitImage),
             ZOB_VIEW_FIELD(_wishSuitList), ZOB_VIEW_OPTIONAL(_wishSuitGlyph), ZOB_VIEW_FIELD(_deckCountText),
             ZOB_VIEW_FIELD(_directionCircle), ZOB_VIEW_FIELD(_prizeTransform),
             ZOB_VIEW_FIELD(_smallSizePrizeTransform), ZOB_VIEW_FIELD(_smallTotalPrizeText), ZOB_VIEW_FIELD(_coinImage),
             ZOB_VIEW_FIELD(_userRateTransform), ZOB_VIEW_FIELD(_userRateText), ZOB_VIEW_OPTIONAL(_gameEndView));
    // Initialize reads _opponentSeatView with the index of the hand, so a shorter seat list would
    // be read past its end.
    if (_opponentHandView.size() != _opponentSeatView.size())
        b.Fail("_opponentSeatView", "needs as many seats as _opponentHandView has hands");
    // ShowWishSuitNow uses the suit number as index into this list.
    if (_wishSuitList.size() != 4) b.Fail("_wishSuitList", "needs one picture per suit");
}

void GameplayScreen::Inject(std::unique_ptr<GameplayScreenController> controller, Collaborators collaborators) {
    _controller = std::move(controller);
    _c = std::move(collaborators);
}

void GameplayScreen::Initialize() {
    // A second call would add the subscriptions again, and one event would then be handled twice.
    if (_initialized) return;
    _initialized = true;
    // A place starts without a user, so PlaceOf does not find it until SetPlayerInfo or
    // SetOpponentInfo fills in the id.
    _player = {_playerHandView, _playerSeatView, std::nullopt, nullptr};
    _opponents.clear();
    for (std::size_t i = 0; i < _opponentHandView.size(); ++i)
        _opponents.push_back({_opponentHandView[i], _opponentSeatView[i], std::nullopt, nullptr});

    if (_container && _c.safeAreaY) {
        const float y = _c.safeAreaY();
        Log::Error("Save area " + std::to_string(y));
        auto& t = *_container;
        // Upper offset (x kept, -y): the top edge moves down past the notch.
        const Vec2 size = t.SizeDelta();
        const Vec2 pos = t.AnchoredPosition();
        // Shrinking by y and lowering the centre by y / 2 keeps the bottom edge where it was,
        // given a centred pivot. With a height of 1920 and y 80 the height becomes 1840 and the
        // centre -40, so the edges go from 960 and -960 to 880 and -960.
        t.SetSizeDelta({size.x, size.y - y});
        t.SetAnchoredPosition({pos.x, pos.y - y / 2});
    }
    if (_controller) _controller->Initialize();
    Subscribe();
}

// The handlers capture this without a guard, so they have to be gone before the screen is.
// Collecting them in _subscriptions lets Deinitialize and OnDestroy drop them together.
void GameplayScreen::Subscribe() {
    if (auto* k = _controller.get()) {
        _subscriptions += k->SetPlayerInfo.Add([this](const UserInfo& u) { SetPlayerInfo(u); });
        _subscriptions += k->SetOpponentInfo.Add([this](const UserInfo& u, int i) { SetOpponentInfo(u, i); });
        _subscriptions += k->DealCards.Add([this](int n, int u, int d) { DealCards(n, u, d); });
        _subscriptions +=
            k->ShowGameEnd.Add([this](const GameEndUserInfo* e, Callback done) { ShowGameEnd(e, std::move(done)); });
        _subscriptions += k->ShowWishSuit.Add([this](CardSuit s) { ShowWishSuit(s); });
        _subscriptions += k->HideWishSuit.Add([this] { HideWishSuit(); });
        _subscriptions += k->OpenFirstCard.Add([this](const std::string& c) { OpenFirstCard(c); });
        _subscriptions += k->ChangeDirection.Add([this](int d) { ChangeDirection(d); });
        _subscriptions += k->ResetDeck.Add([this] { ResetDeck(); });
        _subscriptions +=
            k->ShowNextPlayerTurn.Add([this](int n, int d, std::optional<int> a) { ShowNextPlayerTurn(n, d, a); });
        _subscriptions += k->SetNewGameState.Add([this] { SetNewGameState(); });
        _subscriptions += k->SetUserRates.Add([this](int r, int t) { SetUserRates(r, t); });
        _subscriptions += k->SetReconnectGameState.Add([this](int d) { SetReconnectGameState(d); });
        _subscriptions += k->RoundEnded.Add([this] { RoundEnded(); });
    }
    if (auto* home = _homeButton.Get())
        _subscriptions += home->AddListener([this] {
            if (_controller) _controller->OnHomeButtonClick();
        });
    // A wish observed here is shown at once, unlike the controller's ShowWishSuit, which goes
    // through _held.
    if (_c.observeShowWishedSuit)
        _subscriptions += _c.observeShowWishedSuit([this](CardSuit s) { ShowWishSuitNow(s); });
}

// Held actions capture this, so they are cleared before the node is destroyed. OnDestroy calls the
// controller's Deinitialize as well, so that method has to tolerate a second call.
void GameplayScreen::Deinitialize() {
    if (_controller) _controller->Deinitialize();
    _subscriptions.Dispose();
    _held.Clear();
    GetEngine().Destroy(GetNode());
}

void GameplayScreen::OnDestroy() {
    _subscriptions.Dispose();
    if (_controller) _controller->Deinitialize();
}

void GameplayScreen::HideBuriedPileCards() {
    // Cards deep in the pile are covered by the ones on top; drawing them would cost a whole card each.
    auto* pile = _playedCardsPosition.Get();
    if (!pile) return;
    const std::size_t count = pile->ChildCount();
    // The addition on the left avoids an unsigned wrap when the pile has fewer cards than may be
    // visible. If four were visible in a pile of ten, children 0 to 5 would be hidden.
    for (std::size_t i = 0; i + VisiblePileCards < count; ++i) {
        Node& card = pile->Child(i);
        if (card.ActiveSelf()) card.SetActive(false);
    }
}

void GameplayScreen::Update(double) {
    HideBuriedPileCards();
    // GoOffline sets _offline itself, so a lost connection is handled once and not on every frame.
    if (!_offline && _c.connectionLost && _c.connectionLost()) GoOffline();
    // The keyboard's way to the exit popup (a phone's back button arrives as Escape too).
    if (_controller && !_gameEnding && Input::Of(GetEngine()).GetKeyDown(Key::Escape)) _controller->OnHomeButtonClick();
}

// ---------------------------------------------------------------- seating

GameplayScreen::Place* GameplayScreen::PlaceOf(int userId) {
    // userId is optional, and an empty one equals no number, so places nobody sits at are passed
    // over.
    if (_player.userId == userId) return &_player;
    for (auto& p : _opponents)
        if (p.userId == userId) return &p;
    return nullptr;
}

// The cast lets this const method reuse PlaceOf; the place found is read and not changed.
Node* GameplayScreen::HandOf(int userId) const {
    auto* self = const_cast<GameplayScreen*>(this);
    Place* p = self->PlaceOf(userId);
    return p ? p->hand.Get() : nullptr;
}

// Opponents are spread by place index: of three, they get 0, 1 and 2 steps. A lone opponent gets
// one full step instead of 0, the same angle as the second place at a larger table. No angle means
// the user is not seated here.
std::optional<float> GameplayScreen::ArrowAngleFor(int userId) const {
    if (_player.userId == userId) return PlayerArrowAngle;
    for (std::size_t i = 0; i < _opponents.size(); ++i) {
        if (_opponents[i].userId != userId) continue;
        if (_opponentHandView.size() < 2) return OpponentArrowStep;
        return OpponentArrowStep * static_cast<float>(i);
    }
    return std::nullopt;
}

// Lays the table out for the entrance: opponents' seats at scale 0 and the player's small at its
// start position, from where SeatEntrance grows and moves them. _isNewGame also makes
// OpenFirstCard hold its card back and SetUserRates play the stake animation.
void GameplayScreen::SetNewGameState() {
    _isNewGame = true;
    for (auto& s : _opponentSeatView) ScaleNow(s.Get(), {0, 0, 0});
    if (auto* seat = _playerSeatView.Get()) {
        seat->Transform().SetLocalScale({0.64f, 0.64f, 0});
        seat->Transform().SetAnchoredPosition(PlayerSeatStart);
    }
    // A stake announced before the seating has already started the deck on its way home.
    if (auto* deck = _deckTransform.Get(); deck && !_stakeStarted && !_canDeal)
        deck->Transform().SetLocalPosition({-1500, -1500, 0});
}

void GameplayScreen::SeatHand(Place& place, const UserInfo& info, bool isPlayer) {
    place.userId = info.userId;
    // Every seating makes a new container. The place and the hand view are given the same shared
    // object, so the place can mark the first hand as dealt later, in OpenHand.
    place.data = std::make_shared<BaseHandView::DataContainer>();
    place.data->playedCardsTransform = _playedCardsPosition;
    place.data->userInfo = info;
    place.data->isFirstHandDealt = false;
    // If a seatHand collaborator is supplied and the pile exists, it takes over the setup;
    // otherwise the view on the hand node is initialised here with the place's data.
    if (Node* hand = place.hand.Get(); hand && _c.seatHand && _playedCardsPosition) {
        _c.seatHand(*hand, info, *_playedCardsPosition, isPlayer);
    } else if (hand) {
        if (isPlayer) {
            if (auto* view = hand->GetComponent<PlayerHandView>()) view->Initialize(place.data);
        } else if (auto* view = hand->GetComponent<OpponentHandView>()) {
            view->Initialize(place.data);
        }
    }
    if (auto* seat = place.seat.Get()) Call(_c.seatPlayer, *seat, info);
}

// Ends the dealing phase for one hand: DealCardsToHand calls it after its last card, and
// SetReconnectGameState calls it for every place, since a resumed game has no deal to wait for.
void GameplayScreen::OpenHand(Place& place) {
    if (place.data) place.data->isFirstHandDealt = true;
    if (Node* hand = place.hand.Get()) Call(_c.handDealt, *hand);
}

// The connection is gone: nothing the player does now reaches the server, so the table takes no
// move (the raised cards go down, take, pass and the suits go) and no turn runs out on it. The
// client's notice says it is reconnecting; what happens next comes with the connection's return.
void GameplayScreen::GoOffline() {
    _offline = true;
    Log::Info("Table: the connection is down; the hand takes no move until it is back");
    if (auto* hand = _playerHandView ? _playerHandView->GetComponentInChildren<PlayerHandView>(true) : nullptr)
        hand->Suspend();
    auto stopTimer = [](Node* seatPlace) {
        if (auto* seat = seatPlace ? seatPlace->GetComponentInChildren<SeatView>(true) : nullptr) seat->ResetTimer();
    };
    stopTimer(_playerSeatView.Get());
    for (auto& s : _opponentSeatView) stopTimer(s.Get());
    // Reported only for a game in progress: before the seating there is none, and once the result
    // sequence has begun the game is already over.
    if (_seated && !_gameEnding) Call(_c.gameInterrupted, _stake);
}

void GameplayScreen::SetPlayerInfo(const UserInfo& info) {
    _seated = true;
    if (_stake <= 0) _stake = info.rate;  // the table's bet, until the stake itself is announced
    if (auto* pile = _playedCardsPosition.Get(); pile && pile->Parent()) pile->Parent()->SetActive(true);
    SeatHand(_player, info, true);
    // The player's own words never hide the suits the player is choosing from.
    auto* seat = _playerSeatView ? _playerSeatView->GetComponentInChildren<SeatView>(true) : nullptr;
    auto* hand = _playerHandView ? _playerHandView->GetComponentInChildren<PlayerHandView>(true) : nullptr;
    if (seat && hand) {
        // The seat keeps this function and may call it later, so it holds the hand by Ref and
        // looks at the panel anew on each call. An empty result means there is nothing to keep
        // clear of.
        seat->KeepBubbleClearOf([hand = Ref<PlayerHandView>(hand)]() -> std::optional<Rect> {
            const PlayerHandView* h = hand.Get();
            if (!h || !h->SuitPanelShown() || !h->selectSuitPanel) return std::nullopt;
            return h->selectSuitPanel->Transform().WorldBounds();
        });
    }
}

void GameplayScreen::SetOpponentInfo(const UserInfo& info, int index) {
    // Valid indexes are 0 up to the number of opponent places minus one: with three places, 3 is
    // logged and skipped, and no seat changes.
    if (index < 0 || index >= static_cast<int>(_opponents.size())) {
        Log::Error("Opponent place " + std::to_string(index) + " for user " + std::to_string(info.userId) +
                   " is not on this table of " + std::to_string(_opponents.size()) + " opponent places; skipped");
        return;
    }
    Place& place = _opponents[static_cast<std::size_t>(index)];
    SeatHand(place, info, false);
    // A side seat's round score hangs down towards the deck: it ends above it.
    if (auto* seat = place.seat ? place.seat->GetComponentInChildren<SeatView>(true) : nullptr)
        seat->KeepStripClearOf([deck = _deckTransform]() -> std::optional<Rect> {
            // Worked out at the time of the call, because the deck moves during the opening. An
            // inactive deck takes up no room.
            const Node* d = deck.Get();
            return d && d->ActiveInHierarchy() ? std::optional<Rect>(d->Transform().WorldBounds()) : std::nullopt;
        });
    // SeatEntrance covers the whole table, so seating three opponents starts it three times; the
    // targets are the same every time.
    if (_isNewGame) SeatEntrance();
}

void GameplayScreen::SeatEntrance() {
    for (auto& s : _opponentSeatView)
        if (auto* seat = s.Get()) Tweens::ScaleTo(*seat, 1.0f, 0.3);
    if (auto* seat = _playerSeatView.Get()) {
        Tweens::AnchorPosY(*seat, PlayerSeatPlayY, 0.4);
        Tweens::ScaleTo(*seat, 1.0f, 0.4);
    }
}

// ---------------------------------------------------------------- stake and pot

void GameplayScreen::SetUserRates(int userRate, int totalRates) {
    // A rate of 0 does not overwrite a known stake, which is needed later for the loss shown in
    // the result and for gameInterrupted.
    if (userRate > 0) _stake = userRate;
    auto* pot = _smallSizePrizeTransform.Get();
    if (auto* frame = _prizeTransform.Get()) frame->Transform().SetAnchoredPosition({10, -10});
    if (pot) {
        // Close to the canvas' edge: further in, it lies under the top seat's ring at its turn's size.
        Tweens::LocalMoveX(*pot, PotShownX, 1.3);
        Tweens::ScaleTo(*pot, 1.0f, 1.3);
    }
    // Without a new-game layout the stake is either a resumed game's or one that came before the
    // seating; only a resumed game has its deck home already.
    if (!_isNewGame && _canDeal) {
        if (auto* stake = _userRateTransform.Get()) stake->SetActive(false);
        if (auto* t = _smallTotalPrizeText.Get()) t->SetText(NumberFormat::Thousands(totalRates));
        return;
    }
    // Ends the grace wait started in DealCards, and keeps a later SetNewGameState from putting the
    // deck back at its starting point.
    _stakeStarted = true;
    if (auto* t = _userRateText.Get()) t->SetText(std::to_string(userRate));
    if (auto* stake = _userRateTransform.Get()) stake->SetActive(true);
    // The pot starts from the total without this player's bet: with a rate of 100 and a total of
    // 400 it runs from 300 to 400 while the stake runs from 100 to 0.
    StartRoutine(CountText(_smallTotalPrizeText, totalRates - userRate, totalRates, 0.5, true));
    if (auto* stake = _userRateTransform.Get(); stake && pot)
        Call(_c.showCoinsAnimation, Flat(stake->Transform().Position()), Flat(pot->Transform().Position()), 25, 0.5f);
    auto alive = Ref<GameplayScreen>(this);
    // The lambda captures nothing and takes its values as parameters: a coroutine copies
    // parameters into its frame, while captures live in the lambda object, which is gone when this
    // statement ends.
    StartRoutine([](GameplayScreen* self, int from, Ref<GameplayScreen> me) -> Routine {
        Routine count = self->CountText(self->_userRateText, from, 0, 0.5, false);
        co_await std::move(count);
        // Half a second has passed by now, so the reference is tested before self is used again.
        if (!me) co_return;
        if (auto* stake = self->_userRateTransform.Get()) Tweens::ScaleTo(*stake, 0.0f, 0.3);
        self->BringDeckHome();
    }(this, userRate, alive));
}

// The label is held by Ref and looked up for each number, so one destroyed during the count is
// skipped. The flag grouped selects the thousands pattern used for the pot; without it plain
// digits are written, as for the stake.
Routine GameplayScreen::CountText(Ref<Text> text, int from, int to, double seconds, bool grouped) {
    auto write = [text, grouped](int v) {
        if (auto* t = text.Get()) t->SetText(grouped ? NumberFormat::Thousands(v) : std::to_string(v));
    };
    // Made before it is awaited: see the note on arguments in Routine.h.
    Routine count = Utils::SmoothNumberChange(from, to, static_cast<float>(seconds), write);
    co_await std::move(count);
}

void GameplayScreen::BringDeckHome() {
    auto* deck = _deckTransform.Get();
    // Both the stake animation and the grace wait can lead here; a deck already home or on its way
    // is left alone, so it does not spin twice.
    if (!deck || _canDeal || _deckComing) return;
    _deckComing = true;
    Tweens::LocalRotateTo(*deck, 360, 0.8, RotateMode::FastBeyond360);
    // The flag is set on arrival and not at the start, so waiting deals throw their first card
    // from a deck that stands still.
    Tweens::LocalMoveTo(*deck, {0, 0, 0}, 0.8).OnComplete([this] { _canDeal = true; });
}

// ---------------------------------------------------------------- dealing

void GameplayScreen::DealCards(int dealCardsCount, int userId, int deckCount) {
    if (auto* t = _deckCountText.Get()) t->SetText(std::to_string(deckCount));
    Place* place = PlaceOf(userId);
    if (!place || !place->hand) {
        Log::Error("Deal of " + std::to_string(dealCardsCount) + " cards for user " + std::to_string(userId) +
                   ", who has no hand on this table; skipped");
        return;
    }
    // A stake normally comes with the seating; if none has come shortly after the deal, none is coming
    // and the deck comes home without it, so that the deal never waits for it.
    if (!_canDeal && !_stakeStarted && !_waitingForStake) {
        // Several users are dealt to in turn, and this flag keeps the later calls from starting
        // further grace waits.
        _waitingForStake = true;
        StartRoutine([](GameplayScreen* self) -> Routine {
            // The stake comes from the server: its grace is real time.
            const double until = self->GetEngine().RealTime() + StakeGraceSeconds;
            auto stakeOrGrace =
                WaitUntil([self, until] { return self->_stakeStarted || self->GetEngine().RealTime() >= until; });
            co_await stakeOrGrace;
            // A stake that came in time brings the deck home at the end of its own animation, so
            // there is nothing to do here.
            if (!self->_stakeStarted) {
                Log::Info("No stake announced before the deal; the deck comes home without it");
                self->BringDeckHome();
            }
        }(this));
    }
    // Each call gets its own routine, so hands dealt at about the same time fill side by side.
    StartRoutine(DealCardsToHand(place, dealCardsCount));
}

// The place pointer has to outlive the waits. It does because _opponents is filled in Initialize,
// whose body runs once.
Routine GameplayScreen::DealCardsToHand(Place* place, int count) {
    co_await WaitUntil([this] { return _canDeal; });
    for (int i = 0; i < count; ++i) {
        // Looked up again for every card, because deck or hand may have been destroyed during the
        // wait before. The sound and the pause still follow, so the rhythm stays the same.
        auto* deck = _deckTransform.Get();
        auto* hand = place->hand.Get();
        if (deck && hand && _closedCardPrefab) {
            Node& back = _closedCardPrefab.Instantiate(*deck);
            back.Transform().SetLocalPosition({0, 0, 0});
            back.Transform().SetLocalScale({1, 1, 1});
            Tweens::LocalRotateTo(back, 180, 0.5);
            Tweens::ScaleTo(back, 0.3f, 0.5);
            // The completion destroys the back through a Ref, so one that was removed earlier, for
            // example together with the deck that is its parent, is left alone.
            Ref<Node> flying = back;
            Tweens::MoveTo(back, hand->Transform().Position(), 0.5).OnComplete([flying] {
                if (auto* n = flying.Get()) n->GetEngine().Destroy(*n);
            });
        }
        Call(_c.playSfx, CardPlace);
        // Long and short gaps alternate: six cards wait 3 x 0.2 + 3 x 0.08 = 0.84 s in all. A
        // flight takes 0.5 s, so several backs are in the air together and the hand opens before
        // the last one lands.
        co_await Wait(i % 2 == 0 ? 0.2 : 0.08);
    }
    OpenHand(*place);
    if (place->userId) HandDealt.Invoke(*place->userId);
    Call(_c.raiseFirstCardDealt);
    MoveDeckToPlayingPlace();
}

void GameplayScreen::MoveDeckToPlayingPlace() {
    auto* deck = _deckTransform.Get();
    if (!deck) return;
    Tweens::AnchorPosTo(*deck, DeckPlayingPlace, 0.8).OnComplete([this] {
        // Every finished deal comes through here, but just the first arrival pumps the held
        // actions. The earlier flag value is saved because the next line overwrites it.
        const bool first = !_startAnimFlowDone;
        _startAnimFlowDone = true;
        if (auto* t = _deckCountText.Get(); t && t->GetNode().Parent())
            Tweens::ScaleTo(*t->GetNode().Parent(), 1.0f, 0.3);
        if (first) _held.Pump();
    });
}

// ---------------------------------------------------------------- pile

void GameplayScreen::OpenFirstCard(const std::string& cardCode) {
    auto* pile = _playedCardsPosition.Get();
    auto* deck = _deckTransform.Get();
    if (!pile || !deck || !_cardPrefab) return;
    const CardData* data = _c.cardByCode ? _c.cardByCode(cardCode) : nullptr;
    // Made at once, so the pile keeps announcement order even while this card waits at the deck.
    Node& node = _cardPrefab.Instantiate(*pile);
    // Placed at the deck with scale 0, the card already has its slot in the pile but stays
    // invisible until FlyOpenedCard grows it.
    node.Transform().SetLocalScale({0, 0, 0});
    node.Transform().SetPosition(deck->Transform().Position());
    // A random tilt of -5 to 4 whole degrees, both ends included, makes the pile look thrown and
    // not stacked.
    node.Transform().SetLocalRotation(static_cast<float>(std::uniform_int_distribution<int>(-5, 4)(_random)));
    if (auto* card = node.GetComponent<CardItem>()) card->Initialize(data);
    Ref<Node> ref = node;
    // In a new game the card waits in _held until the deck has reached its playing place, and
    // flies with a sound. In a resumed game it goes at once and silently.
    if (_isNewGame) {
        // The card may be removed while it waits, so the action holds a Ref and does nothing if
        // the node is gone.
        _held.Push([this, ref] {
            if (auto* n = ref.Get()) FlyOpenedCard(*n, true);
        });
    } else {
        FlyOpenedCard(node, false);
    }
}

void GameplayScreen::FlyOpenedCard(Node& card, bool withSound) {
    auto* pile = _playedCardsPosition.Get();
    if (!pile) return;
    if (withSound) Call(_c.playSfx, CardPlace);
    Tweens::MoveTo(card, pile->Transform().Position(), 0.3);
    Tweens::ScaleTo(card, 1.0f, 0.3);
}

void GameplayScreen::ResetDeck() { StartRoutine(AnimateResetDeck()); }

Routine GameplayScreen::AnimateResetDeck() {
    Call(_c.playSfx, CardShuffle);
    auto* pile = _playedCardsPosition.Get();
    if (!pile) co_return;
    std::vector<Ref<Node>> back;
    // Collects everything but the top two cards: of five children it takes 0, 1 and 2, and of two
    // or fewer none. References are gathered first because destroying cards during the waits
    // shifts the child indexes.
    for (std::size_t i = 0; i + 2 < pile->ChildCount(); ++i) back.emplace_back(pile->Child(i));
    for (auto& ref : back) {
        Node* card = ref.Get();
        auto* deck = _deckTransform.Get();
        if (!card || !deck) continue;
        card->SetActive(true);  // a buried card shows again on its way back
        Tweens::MoveTo(*card, deck->Transform().Position(), 0.1);
        Tweens::ScaleTo(*card, 0.2f, 0.1);
        // The card goes after 0.05 s, half of its 0.1 s tween, and then the next one starts, so
        // twenty cards take about a second.
        co_await Wait(0.05);
        if (auto* n = ref.Get()) GetEngine().Destroy(*n);
    }
}

void GameplayScreen::RoundEnded() {
    // The next round's first card may arrive while these are still leaving: move them off the pile
    // at once so that nothing of the next round is taken with them.
    auto* pile = _playedCardsPosition.Get();
    if (pile && pile->Parent()) {
        // Listed first, because SetParent below takes children out of the very list being walked.
        std::vector<Ref<Node>> old;
        for (const auto& child : pile->Children()) old.emplace_back(*child);
        // Without a deck the cards shrink away where the pile lies.
        const Vec3 deck = _deckTransform ? _deckTransform->Transform().Position() : pile->Transform().Position();
        for (auto& ref : old) {
            Node* card = ref.Get();
            if (!card) continue;
            card->SetActive(true);
            card->SetParent(*pile->Parent(), true);
            // Taking the pile's own index puts the leaving card underneath the pile, so cards of
            // the next round land above it.
            card->SetSiblingIndex(pile->SiblingIndex());
            // A card still flying onto the pile turns back: its flight is replaced, not raced.
            if (auto* item = card->GetComponent<CardItem>()) item->TrackMove(Tweens::MoveTo(*card, deck, 0.3));
            else Tweens::MoveTo(*card, deck, 0.3);
            Tweens::ScaleTo(*card, 0.2f, 0.3).OnComplete([ref] {
                if (auto* n = ref.Get()) n->GetEngine().Destroy(*n);
            });
        }
    }
    _held.Push([this] { HideWishSuit(); }, "wish");
    Call(_c.roundEnded, GetNode());
}

// ---------------------------------------------------------------- direction, turn, wished suit

void GameplayScreen::ChangeDirection(int direction) {
    auto* circle = _directionCircle.Get();
    if (!circle) return;
    // The running scale tween and the repeating turn are both stopped first, or the old and the
    // new direction would write to the same circle.
    Tweens::Kill(*circle);
    _circleTurn.Cancel();
    const float d = static_cast<float>(direction);
    // The direction is used as the x scale, so -1 mirrors the circle.
    Tweens::ScaleTo(*circle, Vec3{d, 1, 1}, 0.3).SetEase(Ease::Linear);
    circle->Transform().SetLocalRotation(0);
    // One turn in 30 s moves the rim by about a window pixel every other frame: turned at the rate
    // its motion needs, it looks the same and the table under it is redrawn half as often.
    auto& clock = GetEngine().Routines();
    const double start = clock.Now();
    Ref<Node> ring(*circle);
    _circleTurn = clock.Every(
        CircleStepSeconds,
        [ring, d, start, &clock] {
            // The angle comes from the time elapsed since the start and is not summed step by
            // step, so uneven steps cause no drift. With 30 s to a turn, 45 s give 1.5 turns, fmod
            // leaves 0.5, and the circle stands at -180 degrees times d.
            const double turns = std::fmod((clock.Now() - start) / CircleTurnSeconds, 1.0);
            if (Node* n = ring.Get()) n->Transform().SetLocalRotation(static_cast<float>(-360.0 * d * turns));
        },
        circle);
}

void GameplayScreen::ShowNextPlayerTurn(int nextUserId, int /*direction*/, std::optional<int> affectedUser) {
    _held.Push(
        [this, nextUserId, affectedUser] {
            // Angles are looked up when the action runs and not when it is queued, since players
            // may be seated in between.
            const auto next = ArrowAngleFor(nextUserId);
            if (!next) {
                Log::Error("Turn of user " + std::to_string(nextUserId) + ", who is not seated here; arrow kept");
                return;
            }
            const float to = *next;
            const auto affected = affectedUser ? ArrowAngleFor(*affectedUser) : std::nullopt;
            if (affected) {
                // The arrow points briefly at the affected user and then swings on to the next
                // player. An affected user who is not seated here gives no angle, and the arrow
                // goes straight to the next player.
                TurnArrowTo(*affected, 0.2, Ease::Linear, [this, to] { TurnArrowTo(to, 0.9, Ease::InOutBack, {}); });
            } else {
                TurnArrowTo(to, 0.9, Ease::InOutBack, {});
            }
        },
        "turn");
}

void GameplayScreen::TurnArrowTo(float angle, double seconds, Ease ease, Callback then) {
    auto* arrow = _userTurnArrow.Get();
    if (!arrow) return;
    // A newer turn replaces the running one and the turn chained to it.
    const int generation = ++_arrowGeneration;
    _arrowTween.Kill();
    _arrowTween = Tweens::LocalRotateTo(*arrow, angle, seconds).SetEase(ease);
    if (then) {
        // The number taken at the start tells whether this turn is still the latest: if turn 5
        // completes after turn 6 has begun, the counter reads 6 and the step chained to turn 5 is
        // dropped.
        _arrowTween.OnComplete([this, generation, then = std::move(then), me = Ref<GameplayScreen>(this)] {
            if (me && generation == _arrowGeneration) then();
        });
    }
}

void GameplayScreen::ShowWishSuit(CardSuit suit) {
    _held.Push([this, suit] { ShowWishSuitNow(suit); }, "wish");
}

void GameplayScreen::ShowWishSuitNow(CardSuit suit) {
    const auto index = static_cast<std::size_t>(suit);
    // A suit without a picture is ignored before any sound plays. A negative number becomes a huge
    // size_t and is caught by the same test.
    if (index >= _wishSuitList.size()) return;
    Call(_c.playSfx, PlopBubble);
    if (auto* img = wishSuitImage.Get()) img->SetSprite(_wishSuitList[index]);
    if (auto* glyph = _wishSuitGlyph.Get()) {
        static const char* const signs[] = {"\u2665", "\u2660", "\u2666", "\u2663"};
        glyph->SetText(signs[index]);
        // Hearts and diamonds red, spades and clubs near-black.
        glyph->SetColor(index % 2 == 0 ? Color{0.839f, 0.176f, 0.227f, 1} : Color{0.118f, 0.118f, 0.141f, 1});
    }
    if (auto* badge = wishSuit.Get()) {
        // A hide may still be shrinking the badge; without the kill two tweens would pull its
        // scale towards 0 and 1 at once.
        Tweens::Kill(*badge);
        Tweens::ScaleTo(*badge, 1.0f, 0.4).SetEase(Ease::OutBack);
    }
}

void GameplayScreen::HideWishSuit() {
    _held.Push(
        [this] {
            if (auto* badge = wishSuit.Get()) {
                // The reverse case: a show that is still growing the badge is stopped before it
                // shrinks.
                Tweens::Kill(*badge);
                Tweens::ScaleTo(*badge, 0.0f, 0.4).SetEase(Ease::OutBack);
            }
        },
        "wish");
}

// ---------------------------------------------------------------- resumed game

void GameplayScreen::SetReconnectGameState(int deckCount) {
    // Puts the table directly into the state a new game reaches after its opening: deck in its
    // playing place, seats at full size and every hand open. Both opening flags are set before the
    // pump at the end, so actions held until now find the table ready, and later deals do not
    // wait.
    _isNewGame = false;
    if (auto* t = _deckCountText.Get()) t->SetText(std::to_string(deckCount));
    Call(_c.raiseFirstCardDealt);
    _canDeal = true;
    _startAnimFlowDone = true;
    if (auto* deck = _deckTransform.Get()) deck->Transform().SetAnchoredPosition(DeckPlayingPlace);
    if (auto* t = _deckCountText.Get(); t && t->GetNode().Parent()) Tweens::ScaleTo(*t->GetNode().Parent(), 1.0f, 0.3);
    for (auto& s : _opponentSeatView) ScaleNow(s.Get(), {1, 1, 1});
    if (auto* seat = _playerSeatView.Get()) {
        Tweens::AnchorPosY(*seat, PlayerSeatPlayY, 0.4);
        Tweens::ScaleTo(*seat, 1.0f, 0.4);
    }
    OpenHand(_player);
    for (auto& p : _opponents) OpenHand(p);
    _held.Pump();
}

// ---------------------------------------------------------------- game end

void GameplayScreen::ShowGameEnd(const GameEndUserInfo* info, Callback onComplete) {
    // From here on Escape no longer opens the exit popup, and a lost connection is not reported as
    // an interrupted game.
    _gameEnding = true;
    std::optional<GameEndUserInfo> copy;
    // Copied because the pointer belongs to the caller, while the sequence reads the data about
    // 6.6 s later (0.2 + 0.2 + 2.2 + 4).
    if (info) copy = *info;
    StartRoutine(GameEndSequence(copy, std::move(onComplete)));
}

Routine GameplayScreen::GameEndSequence(std::optional<GameEndUserInfo> info, Callback onComplete) {
    if (auto* home = _homeButton.Get()) Tweens::ScaleTo(home->GetNode(), 0.0f, 0.4).SetEase(Ease::OutBack);
    co_await Wait(0.2);
    const float canvasWidth = GetEngine().GetScene().CanvasSize().x;
    // Moves the seat's centre half its own width past the canvas edge, taking x 0 as the middle: a
    // canvas 1080 wide and a seat of 200 give 640, so its left edge ends at 540, just out of view.
    if (auto* seat = _playerSeatView.Get()) Tweens::MoveX(*seat, canvasWidth / 2 + seat->Transform().Size().x / 2, 0.4);
    if (auto* deck = _deckTransform.Get()) Tweens::MoveX(*deck, -1000, 0.3);
    co_await Wait(0.2);
    if (auto* pile = _playedCardsPosition.Get()) Tweens::MoveX(*pile, 2000, 0.3);
    if (auto* circle = _directionCircle.Get(); circle && circle->Parent())
        Tweens::ScaleTo(*circle->Parent(), 0.0f, 0.3);
    // The arrow is drawn above the pile, outside the direction display: it leaves with the display,
    // or it shows through the result.
    if (auto* arrow = _userTurnArrow.Get()) Tweens::ScaleTo(*arrow, 0.0f, 0.3);
    if (auto* pot = _smallSizePrizeTransform.Get()) {
        Tweens::LocalMoveX(*pot, 0, 0.5);
        Tweens::ScaleTo(*pot, 0.0f, 0.5);
    }
    co_await Wait(2.2);
    if (auto* coin = _coinImage.Get()) Tweens::MoveX(coin->GetNode(), -500, 0.4);
    co_await Wait(4);
    // Off the top: 1000 above the centre, or further where the canvas is taller than that (the name
    // plate hangs below the seat's own rectangle).
    for (auto& s : _opponentSeatView)
        if (auto* seat = s.Get()) {
            const Node* parent = seat->Parent();
            const float top = parent ? parent->Transform().Size().y / 2 : 0;
            // With a parent 2400 high and a seat of 200 the target is 1200 + 300 = 1500. With a
            // parent 1200 high the sum is 900, and the minimum of 1000 applies.
            Tweens::LocalMoveY(*seat, std::max(1000.0f, top + seat->Transform().Size().y * 1.5f), 0.4);
        }
    // The player's seat left the view at the start of the sequence and now takes its place for the
    // result.
    if (auto* seat = _playerSeatView.Get()) Tweens::AnchorPosTo(*seat, PlayerSeatEnd, 0.4);
    if (info && _gameEndView) {
        // The view takes over the callback and runs it when its own sequence closes; _stake lets
        // it write what a lost game cost.
        _gameEndView->Initialize(info->position, info->chipsInfo.gold, info->chipsInfo.xp, info->winner,
                                 std::move(onComplete), _stake);
    } else {
        // Nothing to show for the local player: go straight to the replay offer.
        Call(onComplete);
    }
}

}  // namespace zob

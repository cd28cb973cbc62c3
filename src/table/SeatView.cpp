/*
 * Draws one seat and animates what its SeatController announces. Construct hands over the
 * controller and must come before Initialize, which fills in the user's details and connects the
 * controller's events to the methods below. Timer starts pass through a held slot until the first
 * card is dealt, and Update then releases them. Round and game results run as routines that wait
 * between tweens; their handles and tween slots are members, so that a later result can stop an
 * earlier one. The game's end overrides whatever the last round still has on screen.
 */
#include "table/SeatView.h"

#include <algorithm>
#include <cctype>

#include "engine/anim/Tweens.h"
#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/templates/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "table/CardItem.h"
#include "table/DeckScriptableObject.h"
#include "table/SeatController.h"
#include "ui/NumberFormat.h"
#include "ui/Utils.h"

namespace zob {

using namespace engine;

namespace {

std::string Upper(std::string s) {
    s = Utils::ToUpper(s);
    return s;
}

// The first character of a name, whole even when it takes several bytes.
std::string FirstChar(const std::string& name) {
    if (name.empty()) return "?";
    // UTF-8 continuation bytes have the form 10xxxxxx, and the loop takes them in: a name starting
    // with the bytes C3 89 gives n = 2, so the character isn't cut in half.
    std::size_t n = 1;
    while (n < name.size() && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) ++n;
    return Upper(name.substr(0, n));
}

}  // namespace

SeatView::SeatView() = default;
// Defined here, where SeatController is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete it.
SeatView::~SeatView() = default;

// A field may stay unbound: the methods below, or their callers, test a reference before they use
// it.
void SeatView::BindTemplate(TemplateBinder& b) {
    b.Fields(ZOB_VIEW_FIELD(seatButton), ZOB_VIEW_FIELD(seatTransform), ZOB_VIEW_FIELD(avatarImage),
             ZOB_VIEW_FIELD(loader), ZOB_VIEW_FIELD(_firstChar), ZOB_VIEW_FIELD(_levelText), ZOB_VIEW_FIELD(nameText),
             ZOB_VIEW_FIELD(timerImage), ZOB_VIEW_FIELD(messageBubble), ZOB_VIEW_FIELD(messageText),
             ZOB_VIEW_FIELD(_skipIcon), ZOB_VIEW_FIELD(placeImage), ZOB_VIEW_FIELD(placeSprites),
             ZOB_VIEW_FIELD(_finalScore), ZOB_VIEW_FIELD(_finalCardsValue), ZOB_VIEW_FIELD(_finalScoreBg),
             ZOB_VIEW_FIELD(_rewardTransform), ZOB_VIEW_FIELD(_rewardText), ZOB_VIEW_FIELD(_rewardCountText),
             ZOB_VIEW_FIELD(_rewardIcon), ZOB_VIEW_FIELD(coinSprite), ZOB_VIEW_FIELD(noRewardSprite),
             ZOB_VIEW_FIELD(_openCardPrefab), ZOB_VIEW_FIELD(_leftCardsTransform), ZOB_VIEW_FIELD(_firstLeftCardPos));
}

void SeatView::Construct(std::unique_ptr<SeatController> controller, Collaborators collaborators,
                         std::shared_ptr<const DeckScriptableObject> deck) {
    _controller = std::move(controller);
    _c = std::move(collaborators);
    _deck = std::move(deck);
}

std::string SeatView::Text(std::string_view key) const { return _c.localize ? _c.localize(key) : std::string(key); }

void SeatView::Initialize(const UserInfo& userInfo) {
    _userInfo = userInfo;
    // Drops the handlers of an earlier call, which would otherwise run beside the new ones.
    _subscriptions.Clear();
    if (_controller) _controller->Initialize(userInfo);
    if (nameText) nameText->SetText(Upper(userInfo.name));
    if (_levelText) _levelText->SetText(std::to_string(userInfo.level));
    // Without a picture the seat shows the name's first character in colours picked by user id,
    // and there is nothing to wait for, so the loader goes at once.
    if (userInfo.avatarURL.empty()) {
        const AvatarIconColor colors = Utils::AvatarColorFor(userInfo.userId);
        if (avatarImage) avatarImage->SetColor(colors.bgColor);
        if (_firstChar) {
            _firstChar->SetColor(colors.fgColor);
            _firstChar->SetText(FirstChar(userInfo.name));
        }
        if (loader) loader->SetActive(false);
    } else if (_c.loadImageUrl) {
        if (_firstChar) _firstChar->SetText("");
        // The picture may arrive after the seat is gone, so the callback holds a Ref and checks it
        // instead of capturing this.
        Ref<SeatView> self(this);
        _c.loadImageUrl(
            userInfo.avatarURL,
            [self](std::shared_ptr<Sprite> sprite) {
                SeatView* view = self.Get();
                if (!view || !sprite) return;
                if (view->loader) view->loader->SetActive(false);
                if (view->avatarImage) {
                    view->avatarImage->SetSprite(std::move(sprite));
                    // The image's colour may still be an avatar background from an earlier user;
                    // white shows the picture untinted.
                    view->avatarImage->SetColor({1, 1, 1, 1});
                }
            },
            [](const std::string& error) { Log::Error(error); });
    }
    if (_controller) {
        auto& k = *_controller;
        _subscriptions += k.SayMessage.Add([this](const std::string& text, float delay) { ShowMessage(text, delay); });
        _subscriptions += k.StartTimer.Add([this](int seconds) { StartTimer(seconds); });
        _subscriptions += k.ResumeTimer.Add([this](double left, double turn) { ResumeTimer(left, turn); });
        _subscriptions += k.ResetTimer.Add([this] { ResetTimer(); });
        _subscriptions += k.SkipUserAnim.Add([this] { SkipUser(); });
        _subscriptions +=
            k.RoundEnd.Add([this](const RoundEndUserInfo& info, bool isPlayer) { RoundEnd(info, isPlayer); });
        _subscriptions +=
            k.GameEnd.Add([this](int gold, bool isPlayer, int place) { OnGameEnd(gold, isPlayer, place); });
        if (seatButton)
            _click = seatButton->AddListener([this] {
                if (_controller) _controller->OpenUserPanel();
            });
    }
    // Nothing here sets the flag back, so the wait for the deal applies only once in the seat's
    // life.
    if (_c.observeFirstCardDealt) _subscriptions += _c.observeFirstCardDealt([this] { _firstCardDealt = true; });
}

void SeatView::OnDestroy() {
    // The subscriptions were made on the controller's events, so they go before the controller is
    // destroyed.
    _subscriptions.Dispose();
    _click = {};
    if (_controller) _controller->DeInitialize();
    _controller.reset();
}

// ---- turn timer

void SeatView::StartTimer(int seconds) {
    const double s = std::max(0, seconds);
    if (!_firstCardDealt) {
        _heldTimer = HeldTimer{s, s, false, {}};  // a newer start replaces a held one
        return;
    }
    RunTimer(s, s);
}

void SeatView::ResumeTimer(double secondsLeft, double turnSeconds) {
    if (!_firstCardDealt) {
        // The time is noted so that Update can take the wait for the deal off the seconds left.
        _heldTimer = HeldTimer{secondsLeft, turnSeconds, true, std::chrono::steady_clock::now()};
        return;
    }
    RunTimer(secondsLeft, turnSeconds);
}

void SeatView::Update(double) {
    // Something to keep clear of may come up while the bubble is out.
    if (_keepClearOf && messageBubble && messageBubble->Transform().LocalScale().x > 0) KeepBubbleOnScreen();
    if (!_heldTimer || !_firstCardDealt) return;
    // Taken out of the slot as it is read, so the timer starts once and not on every frame.
    const HeldTimer held = *std::exchange(_heldTimer, std::nullopt);
    double left = held.seconds;
    // A turn resumed with 9 of 20 seconds left, held for 2 seconds, runs as 7 of 20. A fresh start
    // isn't charged for the wait and gets its full time.
    if (held.resumed) left -= std::chrono::duration<double>(std::chrono::steady_clock::now() - held.since).count();
    RunTimer(std::max(0.0, left), held.turnSeconds);
}

void SeatView::RunTimer(double seconds, double turnSeconds) {
    if (!timerImage) return;
    // A fill tween still running would go on writing over the amounts set below.
    _fill.Kill();
    timerImage->SetFillAmount(0);
    if (seatTransform) _seatScale = Tweens::ScaleTo(*seatTransform, TurnScale, 0.3);
    // The ring shows the share of the turn that is left: 9 of 20 seconds starts it at 0.45 and
    // empties it in 9 seconds, the same speed as a full ring over 20. A turn length of 0 leaves
    // the ring empty and starts no tween, though the seat still grows.
    const float start = turnSeconds > 0 ? static_cast<float>(std::clamp(seconds / turnSeconds, 0.0, 1.0)) : 0.0f;
    timerImage->SetFillAmount(start);
    if (start > 0) _fill = Tweens::FillTo(*timerImage, 0.0f, seconds).SetEase(Ease::Linear);
}

void SeatView::ResetTimer() {
    // Without this, a start held for the deal would run after the turn had already passed on.
    _heldTimer.reset();
    _fill.Kill();
    if (timerImage) timerImage->SetFillAmount(0);
    if (seatTransform) _seatScale = Tweens::ScaleTo(*seatTransform, 1.0f, 0.3);
}

// ---- bubble and skip

void SeatView::ShowMessage(const std::string& text, float delay) {
    if (messageText) messageText->SetText(text);
    if (!messageBubble) return;
    // Placed before it grows, since Update moves the bubble only while it has some size and there
    // is an area to avoid.
    KeepBubbleOnScreen();
    Ref<Node> bubble(messageBubble.Get());
    // With a delay of 0.3 the bubble is gone after 2.4 seconds: 0.3 waiting, 0.3 growing, 1.5 held
    // and 0.3 shrinking. Both tweens use the _bubble slot, so HideBubbleNow can kill whichever is
    // running.
    _bubble = Tweens::ScaleTo(*messageBubble, 1.0f, 0.3)
                  .SetDelay(std::max(0.0f, delay))
                  .SetEase(Ease::OutBack)
                  .OnComplete([this, bubble] {
                      if (Node* b = bubble.Get())
                          _bubble = Tweens::ScaleTo(*b, 0.0f, 0.3).SetDelay(BubbleHoldSeconds).SetEase(Ease::Linear);
                  });
}

// Above the seat; beside it when that would leave the canvas (a seat at the top edge), on the side
// with room.
void SeatView::KeepBubbleOnScreen() {
    // Callers must have checked messageBubble.
    auto& t = messageBubble->Transform();
    // The template's position is remembered on the first call. Later calls, possibly one per
    // frame, start from it again, so the corrections don't add up and the bubble returns home when
    // it can.
    if (!_bubbleHome) _bubbleHome = t.AnchoredPosition();
    const Vec2 canvas = GetEngine().GetScene().CanvasSize();
    const Vec3 seat = GetNode().Transform().Position();
    const Vec2 size = t.SizeDelta();
    Vec2 at = *_bubbleHome;
    if (seat.y + at.y + size.y / 2 > canvas.y) {
        // Offsets are from the seat's centre. A seat 100 wide with a bubble 200 wide gives 150: on
        // a canvas 1000 wide, a seat at x = 300 puts the bubble on the right (its edge at 550),
        // one at 900 on the left, as 1150 would be outside.
        const float beside = GetNode().Transform().Size().x / 2 + size.x / 2;
        at = {seat.x + beside + size.x / 2 <= canvas.x ? beside : -beside, 0};
    }
    const float right = seat.x + at.x + size.x / 2, left = seat.x + at.x - size.x / 2;
    if (right > canvas.x) at.x -= right - canvas.x;
    if (left < 0) at.x -= left;
    // Done last, on the final horizontal position. The bubble's lower edge goes 8 above the area's
    // top, and seat.y is taken off because the position is relative to the seat.
    if (auto clear = _keepClearOf ? _keepClearOf() : std::nullopt) {
        const Rect bubble{seat.x + at.x - size.x / 2, seat.y + at.y - size.y / 2, size.x, size.y};
        if (bubble.Overlaps(*clear)) at.y = clear->YMax() + size.y / 2 + 8 - seat.y;
    }
    t.SetAnchoredPosition(at);
}

void SeatView::SkipUser() {
    if (!_skipIcon) return;
    // The fade of an earlier skip may still be waiting out its delay and would hide the icon made
    // opaque here.
    _skipFade.Kill();
    _skipIcon->SetColor({1, 1, 1, 1});
    Node& icon = _skipIcon->GetNode();
    icon.Transform().SetLocalScale({4, 4, 1});
    Ref<Image> image(_skipIcon.Get());
    // The icon drops from four times its size to normal in 0.3 seconds, stays for 1 second, then
    // fades in 0.2.
    _skipScale = Tweens::ScaleTo(icon, 1.0f, 0.3).SetEase(Ease::OutQuint).OnComplete([this, image] {
        if (Image* i = image.Get()) _skipFade = Tweens::FadeTo(*i, 0.0f, 0.2).SetDelay(1.0);
    });
}

// ---- round end

void SeatView::HideBubbleNow() {
    // Killed before the scale is set, or a running or delayed tween would bring the bubble back.
    _bubble.Kill();
    if (messageBubble) messageBubble->Transform().SetLocalScale({0, 0, 1});
}

void SeatView::ShowPlace(int place, int userId) {
    if (!placeImage) return;
    // Places count from 1 and sprites from 0, so place 1 takes placeSprites[0]. A place without a
    // sprite leaves the image as it was.
    const int index = place - 1;
    if (index >= 0 && index < static_cast<int>(placeSprites.size())) {
        placeImage->SetSprite(placeSprites[index]);
        placeImage->GetNode().SetActive(true);
    } else {
        Log::Error("Place " + std::to_string(place) + " of user " + std::to_string(userId) +
                   " has no picture, skipped");
    }
}

void SeatView::RoundEnd(const RoundEndUserInfo& info, bool isPlayer) {
    // The round's timer and talk go with it.
    ResetTimer();
    HideBubbleNow();
    ShowPlace(info.position, info.id);
    if (_finalScore) _finalScore->SetActive(true);
    if (_finalCardsValue) _finalCardsValue->SetText(std::to_string(info.cardsValue));
    // Restarted so that the full display time counts from this result.
    StopRoutine(_roundHide);
    _roundHide = StartRoutine(HideRoundResult());
    // A hand worth nothing has only its place and score to show; there is no strip to open.
    if (info.cardsValue == 0) return;
    StopRoutine(_roundRoutine);
    // The local player's score slides sideways on a widening strip; another player's strip grows
    // in length and lists the cards left.
    if (isPlayer) {
        _roundRoutine = StartRoutine(PlayerScore());
        return;
    }
    std::vector<Card> cards = info.cards;
    if (cards.size() > 36) {
        Log::Error("Round end of user " + std::to_string(info.id) + " lists " + std::to_string(cards.size()) +
                   " cards left, only 36 shown");
        cards.resize(36);
    }
    const float k = static_cast<float>(cards.size());
    const StripLayout strip = LayOutStrip(cards.size());
    // LeftCards spaces the cards by this value, so it must be set before that routine starts.
    _leftCardStep = strip.cardStep;
    if (_finalScoreBg) {
        _finalScoreBg->SetActive(true);
        _finalScoreBg->Transform().SetSizeWithCurrentAnchors(1, 0);
        // The strip grows for 0.2 seconds per card, so five cards take 1 second.
        _stripSize = Tweens::SizeDeltaYTo(*_finalScoreBg, strip.length, 0.2 * k);
    }
    // The routine takes the cards by value: it outlives this call, and a reference to the local
    // list would dangle after its first wait.
    _roundRoutine = StartRoutine(LeftCards(std::move(cards)));
}

// The strip's length and the step between the cards left in the hand: the full ones, or shorter
// where the strip would reach the part of the table it must keep clear of.
SeatView::StripLayout SeatView::LayOutStrip(std::size_t cards) const {
    const float k = static_cast<float>(cards);
    // Five cards give a length of 485 + 40 * 5 = 685.
    StripLayout full{StripBaseLength + FinalCardStep * k, FinalCardStep};
    // No cards also means k is 0, which must not reach the division below.
    if (cards == 0 || !_stripClearOf || !_finalScoreBg) return full;
    const auto area = _stripClearOf();
    if (!area) return full;
    const RectTransform& strip = _finalScoreBg->Transform();
    // Positions are in scaled coordinates but the strip's length is in its own units, so the room
    // is divided by this scale; 1 stands in when the scale isn't positive.
    const float scale = strip.LossyScale().y > 0 ? strip.LossyScale().y : 1.0f;
    const Vec3 top = strip.Position();  // the strip hangs from its top
    const float halfWidth = strip.Size().x / 2 * strip.LossyScale().x;
    const float areaTop = area->y + area->height;
    // The area limits the strip only if its top is no higher than the strip's and the two overlap
    // sideways; y grows upwards here.
    const bool below = areaTop <= top.y && area->x < top.x + halfWidth && top.x - halfWidth < area->x + area->width;
    if (!below) return full;
    constexpr float Gap = 16;
    const float room = (top.y - areaTop - Gap) / scale;
    // With a top at 900, an area top at 284 and scale 1, the room is 900 - 284 - 16 = 600, so five
    // cards get a step of (600 - 485) / 5 = 23. A room of 500 would give 3, which is raised to 12.
    const float step = std::clamp((room - StripBaseLength) / k, MinFinalCardStep, FinalCardStep);
    // At the smallest step the cards may ask for more than there is, so the room still caps the
    // length: 500 in that case, not 545.
    return {std::max(0.0f, std::min(room, StripBaseLength + step * k)), step};
}

// The round's result belongs to the round: it leaves before the next one is under way (a game's end
// keeps the place for its prize).
Routine SeatView::HideRoundResult() {
    // Both round sequences are over by then: PlayerScore takes about 4.5 seconds and LeftCards
    // about 4.7.
    co_await Wait(RoundResultSeconds);
    if (_gameEnded) co_return;
    if (placeImage) placeImage->GetNode().SetActive(false);
    if (_finalScore) _finalScore->SetActive(false);
}

Routine SeatView::PlayerScore() {
    if (_finalScoreBg) {
        _finalScoreBg->SetActive(true);
        // The width starts at 0 so that the strip can open sideways after the wait.
        _finalScoreBg->Transform().SetSizeWithCurrentAnchors(0, 0);
    }
    co_await Wait(1.0);
    if (_finalScoreBg) _stripSize = Tweens::SizeDeltaXTo(*_finalScoreBg, 344, 0.2);
    if (_finalScore) _scoreMove = Tweens::AnchorPosX(*_finalScore, -160, 0.3);
    co_await Wait(3.2);
    if (_finalScore) _scoreMove = Tweens::AnchorPosX(*_finalScore, 0, 0.3);
    if (_finalScoreBg) {
        // The strip is switched off only once it has shrunk, and the node may be gone by then,
        // hence the Ref.
        Ref<Node> strip(_finalScoreBg.Get());
        _stripSize = Tweens::SizeDeltaXTo(*_finalScoreBg, 190, 0.2).OnComplete([strip] {
            if (Node* s = strip.Get()) s->SetActive(false);
        });
    }
}

Routine SeatView::LeftCards(std::vector<Card> cards) {
    co_await Wait(0.5);
    const float startY = _firstLeftCardPos ? _firstLeftCardPos->Transform().AnchoredPosition().y : 0;
    // The cards appear over about 1 second however many there are: four come 0.25 seconds apart.
    const double spread = cards.empty() ? 0 : 1.0 / cards.size();
    int i = 0;
    for (const Card& card : cards) {
        // A card without data is passed over and i stays put, so the column has no gap, though its
        // share of the wait is still spent.
        const CardData* data = _deck ? _deck->GetDataByCard(card) : nullptr;
        if (data && _openCardPrefab && _leftCardsTransform) {
            CardItem& item = _openCardPrefab.Instantiate<CardItem>(*_leftCardsTransform);
            item.GetNode().Transform().SetLocalScale({0, 0, 1});
            item.Initialize(data, [](const CardData*) {});
            Tweens::ScaleTo(item.GetNode(), 0.42f, 0.9);
            // With a step of 40 the third card (i = 2) ends 80 below the first.
            Tweens::AnchorPosY(item.GetNode(), startY - _leftCardStep * i, 0.9).SetEase(Ease::InOutBack);
            // Kept in a member so that OnGameEnd can remove the cards if it stops this routine
            // halfway.
            _leftCards.emplace_back(&item);
            ++i;
        }
        co_await Wait(spread);
    }
    if (_finalScore) _scoreMove = Tweens::AnchorPosY(*_finalScore, -180, 0.3);
    co_await Wait(1.8);
    if (_finalScore) _scoreMove = Tweens::AnchorPosY(*_finalScore, -60, 0.3);
    // Cards destroyed during the waits are dropped first, so the second that follows is shared
    // among those still there.
    std::erase_if(_leftCards, [](const Ref<CardItem>& c) { return !c; });
    const double step = _leftCards.empty() ? 0 : 1.0 / _leftCards.size();
    const float seatY = GetNode().Transform().Position().y;
    // The loop waits while it walks the member list, so nothing may change the list while the
    // routine is live; OnGameEnd stops the routine before it clears the list.
    for (auto& ref : _leftCards) {
        co_await Wait(step);
        if (CardItem* c = ref.Get()) {
            Tweens::MoveY(c->GetNode(), seatY, 0.4);
            Ref<Node> node(&c->GetNode());
            Tweens::ScaleTo(c->GetNode(), 0.0f, 0.4).OnComplete([this, node] {
                // Hidden cards are done with: they go, so later rounds start with none.
                if (Node* n = node.Get()) GetEngine().Destroy(*n);
            });
        }
    }
    // Only the references go here; cards still shrinking are destroyed by their own tween's end.
    _leftCards.clear();
    if (_finalScoreBg) _stripSize = Tweens::SizeDeltaYTo(*_finalScoreBg, 0, 0.4);
}

// ---- game end

void SeatView::OnGameEnd(int winCount, bool isPlayer, int place) {
    // HideRoundResult reads this flag and leaves the place picture alone once the game is over.
    _gameEnded = true;
    ResetTimer();
    HideBubbleNow();
    // The game's place, not the last round's: it shows with the prize, whatever the round's result
    // has done meanwhile.
    StopRoutine(_roundHide);
    // What is left of the last round (its score strip and cards) makes way for the result.
    StopRoutine(_roundRoutine);
    // Stopping the routine doesn't stop tweens it has already started, so these are killed
    // separately.
    _stripSize.Kill();
    _scoreMove.Kill();
    if (_finalScoreBg) _finalScoreBg->SetActive(false);
    if (_finalScore) _finalScore->SetActive(false);
    // With LeftCards stopped, cards whose closing tween hasn't begun would otherwise stay on the
    // table.
    for (auto& card : _leftCards)
        if (CardItem* c = card.Get()) GetEngine().Destroy(c->GetNode());
    _leftCards.clear();
    ShowPlace(place, _userInfo.userId);
    if (placeImage) {
        // ShowPlace has made the picture active, so a scale of 0 keeps it unseen until Prize
        // brings it in.
        placeImage->GetNode().Transform().SetLocalScale({0, 0, 1});
        placeImage->GetNode().SetAsLastSibling();  // over the prize panel, which it belongs to
    }
    // The text's parent is scaled, so whatever surrounds the level shrinks with it.
    if (_levelText && _levelText->GetNode().Parent()) Tweens::ScaleTo(*_levelText->GetNode().Parent(), 0.0f, 0.3);
    // No gold, or a negative amount, shows the losing text and picture; the first line then tells
    // the local player from the others.
    if (winCount <= 0) {
        if (_rewardText) _rewardText->SetText(Text(isPlayer ? "you" : "player"));
        if (_rewardIcon && noRewardSprite) _rewardIcon->SetSprite(noRewardSprite);
        if (_rewardCountText) _rewardCountText->SetText(Text("lose"));
    } else {
        if (_rewardText) _rewardText->SetText(Text("game-end-reward"));
        if (_rewardIcon && coinSprite) _rewardIcon->SetSprite(coinSprite);
        if (_rewardCountText) _rewardCountText->SetText(NumberFormat::Thousands(winCount));
    }
    StopRoutine(_prizeRoutine);
    _prizeRoutine = StartRoutine(Prize());
}

Routine SeatView::Prize() {
    // The place lands 4.5 seconds in, together with the reward panel. Both stay until 6.5 seconds
    // and then shrink, the place 0.1 seconds later than the panel.
    co_await Wait(4.5);
    if (placeImage) {
        placeImage->GetNode().Transform().SetLocalScale({4, 4, 1});
        Tweens::ScaleTo(placeImage->GetNode(), 1.0f, 0.4).SetEase(Ease::OutQuint);
    }
    if (_rewardTransform) Tweens::ScaleTo(*_rewardTransform, 1.0f, 0.4);
    co_await Wait(2.0);
    if (_rewardTransform) Tweens::ScaleTo(*_rewardTransform, 0.0f, 0.4);
    if (placeImage) Tweens::ScaleTo(placeImage->GetNode(), 0.0f, 0.3).SetDelay(0.1);
}

}  // namespace zob

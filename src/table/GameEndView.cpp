/*
 * Plays the result sequence over the table: Initialize sets texts, pictures and sound and scales
 * the container up, and when that tween completes AnimateCoinsAndXp runs the timed part through to
 * the callback. Level data takes its own route, from the controller's event through
 * InitLevelFieldView to the bar, and is kept in _levelData until Awake. _shoudTurnOnSound records
 * that this view muted the music, so the end of the sequence and OnDestroy lift a mute only if it
 * was set here.
 */
#include "table/GameEndView.h"

#include "engine/anim/Tweens.h"
#include "engine/base/Call.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TweenClip.h"
#include "ui/NumberFormat.h"
#include "ui/TrailAnimation.h"
#include "ui/Utils.h"

namespace zob {

using namespace engine;

namespace {

Vec2 Flat(Vec3 v) { return {v.x, v.y}; }
using engine::Call;

// "+1 500" or "-250": the amount in the coins' pattern with its sign, without the pattern's leading blank.
std::string Signed(char sign, int amount) {
    std::string digits = NumberFormat::Thousands(amount);
    digits.erase(0, digits.find_first_not_of(' '));
    return sign + digits;
}

constexpr Color kWonGold{0.949f, 0.788f, 0.298f, 1};
constexpr Color kLostCoral{0.878f, 0.353f, 0.278f, 1};
}  // namespace

void GameEndView::BindTemplate(TemplateBinder& b) {
    b.Fields(ZOB_VIEW_FIELD(_container), ZOB_VIEW_FIELD(_goldCountText), ZOB_VIEW_FIELD(_xpCountText),
             ZOB_VIEW_FIELD(_winAnimPrefab), ZOB_VIEW_FIELD(_loseAnimPrefab), ZOB_VIEW_FIELD(_placeImage),
             ZOB_VIEW_FIELD(_coinImage), ZOB_VIEW_FIELD(_xpImage), ZOB_VIEW_FIELD(_placeSprites),
             ZOB_VIEW_FIELD(_noRewardSprite), ZOB_VIEW_FIELD(_playerLevelFieldView));
}

void GameEndView::Inject(std::unique_ptr<GameEndViewController> controller, Collaborators collaborators) {
    _controller = std::move(controller);
    _c = std::move(collaborators);
    if (_controller) {
        // Subscribed before the controller's Initialize, because that call raises InitLevelView at
        // once and the level would otherwise be missed.
        _subscriptions += _controller->InitLevelView.Add([this](const PlayerLevelData& d) { InitLevelFieldView(d); });
        _controller->Initialize();
    }
}

// Before Awake the data is only stored; Awake then calls this again with the stored copy, and this
// time the bar receives it.
void GameEndView::InitLevelFieldView(const PlayerLevelData& data) {
    _levelData = data;
    if (!_awake) return;
    if (auto* bar = _playerLevelFieldView.Get()) Call(_c.initLevelBar, *bar, data);
}

void GameEndView::Awake() {
    _awake = true;
    if (_levelData) InitLevelFieldView(*_levelData);
}

void GameEndView::OnDestroy() {
    _subscriptions.Dispose();
    // A table torn down mid-sequence must not leave the music off.
    if (_shoudTurnOnSound) Call(_c.muteMusic, false);
    _shoudTurnOnSound = false;
}

void GameEndView::Initialize(int place, int goldCount, int xpCount, bool isWon, Callback onComplete, int stake) {
    _goldCount = goldCount;
    _xpCount = xpCount;
    _onComplete = std::move(onComplete);
    _showing = true;
    // At volume 0, or without a volume reader, nothing is muted and the flag is not set, so this
    // call causes no unmute later.
    if (_c.musicVolume && _c.musicVolume() != 0) {
        Call(_c.muteMusic, true);
        _shoudTurnOnSound = true;
    }
    Node* container = _container.Get();
    if (!container) return;
    if (isWon) {
        if (_winAnimPrefab) _gameEndAnimator = _winAnimPrefab.Instantiate(*container);
        if (auto* badge = _placeImage.Get()) {
            badge->GetNode().SetActive(true);
            // Places count from 1: place 3 takes _placeSprites[2], while place 0 gives index -1
            // and goes to the error branch.
            const int index = place - 1;
            if (index >= 0 && index < static_cast<int>(_placeSprites.size()))
                badge->SetSprite(_placeSprites[static_cast<std::size_t>(index)]);
            else Log::Error("Game end: place " + std::to_string(place) + " has no badge; badge left as it was");
        }
        Call(_c.playSfx, GameEndWon);
    } else {
        if (_loseAnimPrefab) _gameEndAnimator = _loseAnimPrefab.Instantiate(*container);
        if (auto* coin = _coinImage.Get()) coin->SetSprite(_noRewardSprite);
        Call(_c.playSfx, GameEndLose);
    }
    if (auto* anim = _gameEndAnimator.Get()) {
        // Earlier siblings are drawn underneath, so the animation lies behind the texts and
        // pictures of the container.
        anim->SetAsFirstSibling();
        // Authored hidden beside the view; the copy shows its clip's first frame until "Play".
        anim->SetActive(true);
    }
    // The result says what the game brought: the gold won, or the stake lost.
    if (auto* t = _goldCountText.Get()) {
        // A win of 1500 is written with a plus sign in gold, and a loss with stake 250 as -250 in
        // coral. A win without gold, or a loss without a stake, writes the plain number and leaves
        // the authored colour.
        if (_goldCount > 0) {
            t->SetText(Signed('+', _goldCount));
            t->SetColor(kWonGold);
        } else if (!isWon && stake > 0) {
            t->SetText(Signed('-', stake));
            t->SetColor(kLostCoral);
        } else {
            t->SetText(NumberFormat::Thousands(_goldCount));
        }
    }
    if (auto* t = _xpCountText.Get()) t->SetText(NumberFormat::Thousands(_xpCount));
    // The completion tests its reference before it touches a member, so nothing happens if the
    // view was destroyed during the 0.1 s. The clips start here and not earlier, so they play in a
    // container at full size.
    Tweens::ScaleTo(*container, 1.0f, 0.1).OnComplete([this, me = Ref<GameEndView>(this)] {
        if (!me) return;
        if (auto* anim = _gameEndAnimator.Get())
            for (auto* clip : anim->GetComponentsInChildren<TweenClip>(true)) clip->SetBool("Play", true);
        StartRoutine(AnimateCoinsAndXp());
    });
}

Routine GameEndView::CountDown(Ref<Text> text, int from, double seconds) {
    // Made before it is awaited: see the note on arguments in Routine.h.
    Routine count = Utils::SmoothNumberChange(from, 0, static_cast<float>(seconds), [text](int v) {
        if (auto* t = text.Get()) t->SetText(NumberFormat::Thousands(v));
    });
    co_await std::move(count);
}

// The fixed waits add up to 3.05 s (2.5 + 0.4 + 0.15). Gold adds 0.7 s and experience a countdown
// of 1.3 s, so a result with both closes after about 5 s.
Routine GameEndView::AnimateCoinsAndXp() {
    Call(_c.showCoinsPanelInBottom);
    if (auto* bar = _playerLevelFieldView.Get()) Tweens::ScaleTo(*bar, 1.0f, 0.3);
    co_await Wait(2.5);
    if (_goldCount != 0) {
        if (auto* coin = _coinImage.Get(); coin && _c.coinsPanelPosition) {
            if (auto target = _c.coinsPanelPosition())
                Call(_c.showCoinsAnimation, Flat(coin->GetNode().Transform().Position()), *target, 25, 0.7f);
        }
        // The balance is credited even when the coin flight was skipped for want of an icon or a
        // target position.
        if (_controller) _controller->UpdateUserCoins(_goldCount);
        // The won amount stays written while the coins fly into the balance.
        co_await Wait(0.7);
    }
    if (_xpCount != 0) {
        auto* icon = _xpImage.Get();
        auto* bar = _playerLevelFieldView.Get();
        if (icon && bar && _container) {
            // The copy maker holds a Ref and not the raw icon, so an icon that is gone by then
            // yields a copy without a picture instead of a dead pointer.
            Ref<Image> source = *icon;
            TrailAnimation trail(
                [source](Node& parent) -> Node& {
                    Node& copy = parent.AddChild("XpIcon");
                    auto& img = copy.AddComponent<Image>();
                    if (auto* s = source.Get()) {
                        img.SetSprite(s->GetSprite());
                        img.SetColor(s->GetColor());
                        copy.Transform().SetSizeDelta(s->GetNode().Transform().Size());
                    }
                    img.SetRaycastTarget(false);
                    return copy;
                },
                *_container, TrailAnimation::Scale::ShrinkOnArrival);
            trail.StartTrailAnimation(icon->GetNode().Transform().Position(), bar->Transform().Position(), 25, 1.3f);
            // Bar, trail and countdown share the 1.3 s, so the icons, the filling bar and the
            // falling number end together.
            Call(_c.addXp, *bar, _xpCount, 1.3f);
        }
        Routine xp = CountDown(_xpCountText, _xpCount, 1.3);
        co_await std::move(xp);
    }
    co_await Wait(0.4);
    if (auto* bar = _playerLevelFieldView.Get()) Tweens::ScaleTo(*bar, 0.0f, 0.3);
    Call(_c.hideCoinsPanel);
    if (auto* container = _container.Get()) Tweens::ScaleTo(*container, 0.0f, 0.2);
    // Slightly shorter than the 0.2 s shrink, so the callback runs while the container is still
    // closing.
    co_await Wait(0.15);
    if (_shoudTurnOnSound) {
        Call(_c.muteMusic, false);
        _shoudTurnOnSound = false;
    }
    _showing = false;
    // Moved to a local first, so a callback that starts a new result, which sets _onComplete, does
    // not replace the function being run.
    if (auto done = std::move(_onComplete)) done();
}

}  // namespace zob

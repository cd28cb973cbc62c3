/*
 * Fills a lobby card from its rooms entry and animates it between the centre and the side of the
 * carousel. Awake keeps the normal label sprites, Initialize then sets the lock state and texts,
 * and Enable and Disable move the card according to that lock state. Taps on the play button, and
 * on the picture of a centred card, end in OnButton, which asks the controller to act or shakes
 * the lock. The tween slots are shared by Enable and Disable, so the later call takes over the
 * running motion.
 */
#include "lobby/LobbyItem.h"

#include <string>

#include "engine/anim/Tweens.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "session/UserService.h"

namespace zob {

using namespace engine;

namespace {
// Raised means centred and lowered means at the side: the badges go to -400 in the centre and -150
// at the side. The play button also returns to the badge's -150. kRaisedY is the anchored position
// of the whole card.
constexpr float kBadgeRaisedY = -400;
constexpr float kPlayButtonRaisedY = -500;
constexpr float kBadgeLoweredY = -150;
constexpr float kRaisedY = 200;
}  // namespace

// The type travels as text that starts as the name of the current _type, so a string the binder
// leaves alone parses back to the same type. An unknown name is reported and _type keeps its
// value.
void LobbyItem::BindTemplate(TemplateBinder& binder) {
    binder.Fields(ZOB_VIEW_FIELD(_rectTransform), ZOB_VIEW_FIELD(_mainImage));
    std::string type = LobbyItemTypeName(_type);
    binder.Value(type, "_type");
    if (auto parsed = LobbyItemTypeFromName(type)) _type = *parsed;
    else binder.Fail("_type", "unknown lobby item type \"" + type + "\"");
    binder.Fields(ZOB_VIEW_FIELD(_playButton), ZOB_VIEW_FIELD(_iconButton), ZOB_VIEW_FIELD(_betText),
                  ZOB_VIEW_FIELD(_betInfo), ZOB_VIEW_FIELD(_playPart), ZOB_VIEW_FIELD(_twoPlayersLabel),
                  ZOB_VIEW_FIELD(_fourPlayersLabel), ZOB_VIEW_FIELD(_lockOverlay), ZOB_VIEW_FIELD(_unlockLevelText),
                  ZOB_VIEW_FIELD(_levelInfo), ZOB_VIEW_FIELD(_lockedTwoPlayersSprite),
                  ZOB_VIEW_FIELD(_lockedFourPlayersSprite));
}

// Must run before the first Initialize, which may put locked sprites on these labels; the normal
// ones kept here are what an unlocked item gets back.
void LobbyItem::Awake() {
    if (_twoPlayersLabel) _twoPlayersSprite = _twoPlayersLabel->GetSprite();
    if (_fourPlayersLabel) _fourPlayersSprite = _fourPlayersLabel->GetSprite();
}

// The button listeners capture this item, so they are dropped with it.
void LobbyItem::OnDestroy() {
    _disposables.Dispose();
    _bindButtons.Dispose();
}

void LobbyItem::Inject(std::unique_ptr<LobbyItemController> controller, std::function<int()> playerLevel) {
    _controller = std::move(controller);
    _playerLevel = std::move(playerLevel);
}

engine::RectTransform& LobbyItem::RectTransform() const {
    return _rectTransform ? _rectTransform->Transform() : GetNode().Transform();
}

void LobbyItem::Initialize(const LobbyItemBody& body) {
    _body = body;
    const int level = _playerLevel ? _playerLevel() : 0;
    // Reaching the minimum is enough: with minLevel 5, level 4 is locked and level 5 is open.
    // Without a level source the level counts as 0, which locks any item with a minimum above 0.
    _isLocked = level < body.minLevel;

    // Initialize runs on each show, but the listeners may be added only once, or one tap would act
    // several times. Invoke adds them and Dispose closes the event, so later calls skip this
    // block.
    if (!_bindButtons.IsDisposed()) {
        _bindButtons.Add([this] {
            if (_playButton) _disposables += _playButton->AddListener([this] { OnButton(); });
            if (_iconButton) _disposables += _iconButton->AddListener([this] { OnPicture(); });
        });
        _bindButtons.Invoke().Dispose();
    }

    if (_betText) _betText->SetText(std::to_string(body.bet));
    const bool store = _type == LobbyItemType::store;
    if (_playPart) _playPart->SetActive(!store);
    if (!store) {
        // Only a count of exactly 4 shows the four-player label; any other count shows the
        // two-player one. A locked item without a locked sprite keeps the normal one.
        const bool four = body.playersCount == 4;
        if (_fourPlayersLabel) {
            _fourPlayersLabel->GetNode().SetActive(four);
            _fourPlayersLabel->SetSprite(_isLocked && _lockedFourPlayersSprite ? _lockedFourPlayersSprite
                                                                               : _fourPlayersSprite);
        }
        if (_twoPlayersLabel) {
            _twoPlayersLabel->GetNode().SetActive(!four);
            _twoPlayersLabel->SetSprite(_isLocked && _lockedTwoPlayersSprite ? _lockedTwoPlayersSprite
                                                                             : _twoPlayersSprite);
        }
    }
    if (_unlockLevelText) _unlockLevelText->SetText(std::to_string(body.minLevel));
    if (_lockOverlay) _lockOverlay->GetNode().SetActive(_isLocked);
    // A lock state that changed since the last fill leaves nothing of the other state behind.
    if (_isLocked) {
        if (_betInfo) _betInfo->SetActive(false);
        if (_playButton) _playButton->GetNode().SetActive(false);
        if (_levelInfo) _levelInfo->SetActive(true);
    } else if (_levelInfo) {
        // The stake and play button are not shown here: Enable does that, so an item that has just
        // unlocked needs an Enable afterwards.
        _levelInfo->SetActive(false);
    }
}

void LobbyItem::OnButton() {
    if (!_isLocked) {
        if (_controller) _controller->ButtonHandler(_type);
        return;
    }
    if (_lockOverlay) {
        // A shake cut short would leave the lock off its place: finish it before the next.
        _lockShake.Kill(true);
        _lockShake = Tweens::ShakePosition(_lockOverlay->GetNode(), 20.0f, 0.4, 20, 90, true);
    }
    if (_controller) _controller->PlayLockSound();
}

void LobbyItem::OnPicture() {
    if (_centred) {
        OnButton();
    } else if (_onSideTap) {
        _onSideTap();
    }
}

// Assigning to the slot replaces the tween it held. A null node leaves the slot untouched, so
// callers that attach a completion must check the node first, as Disable does.
void LobbyItem::MoveY(TweenSlot& slot, Node* node, float y, double seconds) {
    if (!node) return;
    slot = Tweens::LocalMoveY(*node, y, seconds).SetEase(Ease::OutBack);
}

void LobbyItem::Enable() {
    _centred = true;
    if (_isLocked) {
        if (_levelInfo) _levelInfo->SetActive(true);
        MoveY(_levelInfoMove, _levelInfo.Get(), kBadgeRaisedY, 0.3);
    } else {
        // Both are made active before they move, because a finished Disable has left them
        // inactive.
        if (_betInfo) _betInfo->SetActive(true);
        if (_playButton) _playButton->GetNode().SetActive(true);
        MoveY(_betInfoMove, _betInfo.Get(), kBadgeRaisedY, 0.3);
        MoveY(_playButtonMove, _playButton ? &_playButton->GetNode() : nullptr, kPlayButtonRaisedY, 0.4);
    }
    Node& frame = RectTransform().GetNode();
    _scale = Tweens::ScaleTo(frame, 1.0f, 0.3);
    _raise = Tweens::AnchorPosY(frame, kRaisedY, 0.3);
    if (_mainImage) _pictureFade = Tweens::FadeTo(*_mainImage, 1.0f, 0.3);
    if (_fourPlayersLabel) _fourLabelScale = Tweens::ScaleTo(_fourPlayersLabel->GetNode(), 1.0f, 0.3);
    if (_twoPlayersLabel) _twoLabelFade = Tweens::FadeTo(*_twoPlayersLabel, 1.0f, 0.3);
}

void LobbyItem::Disable() {
    // The picture stays pressable at the side: a tap there brings the item to the centre.
    _centred = false;
    if (_isLocked) {
        // A locked item shows its unlock level at the side too.
        MoveY(_levelInfoMove, _levelInfo.Get(), kBadgeLoweredY, 0.2);
        if (_levelInfo)
            _levelInfoMove.Get().OnComplete([info = _levelInfo] {
                if (info) info->SetActive(true);
            });
    } else {
        MoveY(_betInfoMove, _betInfo.Get(), kBadgeLoweredY, 0.2);
        // The stake is hidden only when the move ends, so it stays visible on its way. The
        // callback holds a Ref and tests it, as the node may be destroyed before then.
        if (_betInfo)
            _betInfoMove.Get().OnComplete([info = _betInfo] {
                if (info) info->SetActive(false);
            });
        Node* play = _playButton ? &_playButton->GetNode() : nullptr;
        MoveY(_playButtonMove, play, kBadgeLoweredY, 0.2);
        if (play)
            _playButtonMove.Get().OnComplete([button = Ref<Node>(play)] {
                if (button) button->SetActive(false);
            });
    }
    Node& frame = RectTransform().GetNode();
    _scale = Tweens::ScaleTo(frame, 0.5f, 0.3);
    _raise = Tweens::AnchorPosY(frame, 0.0f, 0.3);
    if (_mainImage) _pictureFade = Tweens::FadeTo(*_mainImage, 0.6f, 0.3);
    // The players labels stay active at the side and only become invisible, one by scale and the
    // other by opacity; Enable brings both back to 1.
    if (_fourPlayersLabel) _fourLabelScale = Tweens::ScaleTo(_fourPlayersLabel->GetNode(), 0.0f, 0.3);
    if (_twoPlayersLabel) _twoLabelFade = Tweens::FadeTo(*_twoPlayersLabel, 0.0f, 0.3);
}

}  // namespace zob

#pragma once

#include <functional>
#include <memory>

#include "engine/anim/TweenSlot.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/resources/Sprite.h"
#include "engine/templates/TemplateBinder.h"
#include "lobby/LobbyItemController.h"
#include "lobby/LobbyItemType.h"
#include "net/bodies/AnswerBodies.h"
#include "ui/SelfDestructiveEvent.h"

namespace zob::engine {
class Button;
class Image;
class Node;
class RectTransform;
class Text;
}  // namespace zob::engine

namespace zob {

// One card of the lobby carousel: a table type (or the store) with its picture, stake, players label
// and level lock. Centred (Enable) it is raised and shows its play button, or its unlock level when
// locked; at the side (Disable) it shrinks and fades, and a tap on its picture asks to be centred.
// Every animated property has one tween slot, so
// an Enable during a running Disable cancels it: the centred item always keeps its play button.
class LobbyItem : public engine::Component, public engine::ITemplateBound {
public:
    // Authored.
    engine::Ref<engine::Node> _rectTransform;
    engine::Ref<engine::Image> _mainImage;
    LobbyItemType _type = LobbyItemType::duel;
    engine::Ref<engine::Button> _playButton;
    engine::Ref<engine::Button> _iconButton;
    engine::Ref<engine::Text> _betText;
    engine::Ref<engine::Node> _betInfo;
    engine::Ref<engine::Node> _playPart;  // stake and players label; hidden for the store
    engine::Ref<engine::Image> _twoPlayersLabel;
    engine::Ref<engine::Image> _fourPlayersLabel;
    engine::Ref<engine::Image> _lockOverlay;
    engine::Ref<engine::Text> _unlockLevelText;
    engine::Ref<engine::Node> _levelInfo;
    std::shared_ptr<engine::Sprite> _lockedTwoPlayersSprite;
    std::shared_ptr<engine::Sprite> _lockedFourPlayersSprite;

    void BindTemplate(engine::TemplateBinder& binder) override;

    // The controller and the player's level; taken from the scene's container when it has them.
    void Inject(std::unique_ptr<LobbyItemController> controller, std::function<int()> playerLevel);

    // Fills the item from its rooms entry with the player's level of now; safe to repeat (the
    // lobby does so on every show, so a level-up unlocks without a restart).
    void Initialize(const LobbyItemBody& body);
    void ReInitialize(const LobbyItemBody&) {}
    void Enable();
    void Disable();
    // What a tap on the centred item's picture or play button does.
    void OnButton();
    // What a tap on the picture does while the item stands at the side (the lobby brings it to the
    // centre); without one such a tap does nothing.
    void SetSideTap(std::function<void()> onSideTap) { _onSideTap = std::move(onSideTap); }
    bool IsCentred() const { return _centred; }

    engine::RectTransform& RectTransform() const;
    LobbyItemType Type() const { return _type; }
    bool IsLocked() const { return _isLocked; }
    const LobbyItemBody& Body() const { return _body; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void MoveY(engine::TweenSlot& slot, engine::Node* node, float y, double seconds);
    void OnPicture();

    std::unique_ptr<LobbyItemController> _controller;
    std::function<int()> _playerLevel;
    bool _isLocked = false;
    bool _centred = false;
    std::function<void()> _onSideTap;
    LobbyItemBody _body;
    SelfDestructiveEvent<> _bindButtons;
    engine::CompositeDisposable _disposables;
    std::shared_ptr<engine::Sprite> _twoPlayersSprite;
    std::shared_ptr<engine::Sprite> _fourPlayersSprite;

    engine::TweenSlot _betInfoMove, _playButtonMove, _levelInfoMove, _scale, _raise, _pictureFade, _fourLabelScale,
        _twoLabelFade, _lockShake;
};

}  // namespace zob

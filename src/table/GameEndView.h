#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/resources/Sprite.h"
#include "engine/templates/TemplateBinder.h"
#include "table/GameEndViewController.h"

namespace zob::engine {
class Image;
class Node;
class Text;
}  // namespace zob::engine

namespace zob {

// The game result inside the table: a win or lose animation, the place, the gold and experience
// won flying into the coin display and the level bar, then the view closes and calls back.
// The music is muted for the sequence without touching the stored music preference.
class GameEndView : public engine::Component, public engine::ITemplateBound {
public:
    using Callback = std::function<void()>;

    struct Collaborators {
        std::function<float()> musicVolume;
        std::function<void(bool muted)> muteMusic;  // for this sequence only, never stored
        std::function<void(int soundId)> playSfx;
        Callback showCoinsPanelInBottom;
        Callback hideCoinsPanel;
        std::function<std::optional<engine::Vec2>()> coinsPanelPosition;  // world, when the bar exists
        std::function<void(engine::Vec2 start, engine::Vec2 end, int count, float seconds)> showCoinsAnimation;
        // The level bar's own operations (the player-panel subsystem's view).
        std::function<void(engine::Node& bar, const PlayerLevelData&)> initLevelBar;
        std::function<void(engine::Node& bar, int xp, float seconds)> addXp;
    };

    enum SoundId { GameEndWon = 17, GameEndLose = 18 };

    void BindTemplate(engine::TemplateBinder& binder) override;
    void Inject(std::unique_ptr<GameEndViewController> controller, Collaborators collaborators);
    // `stake` is what a lost game cost the player: the result says so instead of nothing.
    void Initialize(int place, int goldCount, int xpCount, bool isWon, Callback onComplete, int stake = 0);
    void InitLevelFieldView(const PlayerLevelData& data);

    bool IsShowing() const { return _showing; }
    bool MusicWasMuted() const { return _shoudTurnOnSound; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine AnimateCoinsAndXp();
    engine::Routine CountDown(engine::Ref<engine::Text> text, int from, double seconds);

    engine::Ref<engine::Node> _container;
    engine::Ref<engine::Text> _goldCountText;
    engine::Ref<engine::Text> _xpCountText;
    engine::TemplateRef _winAnimPrefab;
    engine::TemplateRef _loseAnimPrefab;
    engine::Ref<engine::Image> _placeImage;
    engine::Ref<engine::Image> _coinImage;
    engine::Ref<engine::Image> _xpImage;
    std::vector<std::shared_ptr<engine::Sprite>> _placeSprites;
    std::shared_ptr<engine::Sprite> _noRewardSprite;
    engine::Ref<engine::Node> _playerLevelFieldView;

    std::unique_ptr<GameEndViewController> _controller;
    Collaborators _c;
    engine::CompositeDisposable _subscriptions;
    engine::Ref<engine::Node> _gameEndAnimator;
    int _goldCount = 0;
    int _xpCount = 0;
    Callback _onComplete;
    bool _shoudTurnOnSound = false;
    bool _showing = false;
    // The level arrives at injection, before the template is bound; the bar takes it once awake.
    std::optional<PlayerLevelData> _levelData;
    bool _awake = false;
};

}  // namespace zob

#pragma once

#include <memory>

#include "engine/anim/TweenSlot.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/resources/Sprite.h"
#include "engine/templates/TemplateBinder.h"

namespace zob::engine {
class Image;
class Text;
}  // namespace zob::engine

namespace zob {

// The level badge with its experience bar. The badge's colours say the level's band: green below
// 50, blue to 99, red to 249, orange from 250.
class LevelFieldView : public engine::Component, public engine::ITemplateBound {
public:
    enum class Band { Green, Blue, Red, Orange };

    engine::Ref<engine::Image> _levelFillBar;
    engine::Ref<engine::Image> _levelBgImage;
    engine::Ref<engine::Text> _levelText;
    std::shared_ptr<engine::Sprite> _greenFillBarSprite, _greenLevelBgSprite, _blueFillBarSprite, _blueLevelBgSprite,
        _redFillBarSprite, _redLevelBgSprite, _orangeFillBarSprite, _orangeLevelBgSprite;

    void BindTemplate(engine::TemplateBinder& binder) override;

    void Initialize(int level, int xp, int edge);
    void UpdateFillbar(float duration);
    void AddXp(int addedXp, float duration);

    static Band BandOf(int level);
    // xp / edge, 0 for a level without an edge; a fill above 1 shows as full.
    static float Fill(int xp, int edge);
    int Xp() const { return _xp; }

private:
    int _xp = 0;
    float _edge = 0;
    engine::TweenSlot _fill;
};

}  // namespace zob

/*
 * Shows a level number in band colours and animates a bar towards the share of experience reached.
 * Initialize picks the sprites, stores the experience and edge, and starts the fill; AddXp then
 * changes the stored experience and starts the fill again. UpdateFillbar works from those stored
 * values, so Initialize has to come before AddXp.
 */
#include "panels/LevelFieldView.h"

#include <algorithm>
#include <string>

#include "engine/anim/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace zob {

using namespace engine;

void LevelFieldView::BindTemplate(TemplateBinder& binder) {
    binder.Fields(ZOB_VIEW_FIELD(_levelFillBar), ZOB_VIEW_FIELD(_levelBgImage), ZOB_VIEW_FIELD(_levelText),
                  ZOB_VIEW_FIELD(_greenFillBarSprite), ZOB_VIEW_FIELD(_greenLevelBgSprite),
                  ZOB_VIEW_FIELD(_blueFillBarSprite), ZOB_VIEW_FIELD(_blueLevelBgSprite),
                  ZOB_VIEW_FIELD(_redFillBarSprite), ZOB_VIEW_FIELD(_redLevelBgSprite),
                  ZOB_VIEW_FIELD(_orangeFillBarSprite), ZOB_VIEW_FIELD(_orangeLevelBgSprite));
}

LevelFieldView::Band LevelFieldView::BandOf(int level) {
    if (level < 50) return Band::Green;
    if (level < 100) return Band::Blue;
    if (level < 250) return Band::Red;
    return Band::Orange;
}

float LevelFieldView::Fill(int xp, int edge) {
    // Also keeps the division below from meeting a zero edge.
    if (edge <= 0) return 0;
    return std::clamp(float(xp) / float(edge), 0.0f, 1.0f);
}

void LevelFieldView::Initialize(int level, int xp, int edge) {
    // Rows follow the order of Band, whose value is the index: level 120 is Red, so row 2. Column
    // 0 is the bar, column 1 the background.
    const std::shared_ptr<Sprite>* pair[4][2] = {{&_greenFillBarSprite, &_greenLevelBgSprite},
                                                 {&_blueFillBarSprite, &_blueLevelBgSprite},
                                                 {&_redFillBarSprite, &_redLevelBgSprite},
                                                 {&_orangeFillBarSprite, &_orangeLevelBgSprite}};
    const auto band = static_cast<int>(BandOf(level));
    if (_levelFillBar && *pair[band][0]) _levelFillBar->SetSprite(*pair[band][0]);
    if (_levelBgImage && *pair[band][1]) _levelBgImage->SetSprite(*pair[band][1]);
    if (_levelText) _levelText->SetText(std::to_string(level));
    _xp = xp;
    _edge = float(edge);
    UpdateFillbar(0.8f);
}

void LevelFieldView::UpdateFillbar(float duration) {
    if (!_levelFillBar) return;
    _fill = Tweens::FillTo(*_levelFillBar, Fill(_xp, int(_edge)), duration);
}

void LevelFieldView::AddXp(int addedXp, float duration) {
    // Only the bar follows; level text and band colours wait for the next Initialize.
    _xp += addedXp;
    UpdateFillbar(duration);
}

}  // namespace zob

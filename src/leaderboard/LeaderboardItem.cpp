/*
 * Fills one board row from a user record. BindTemplate ties the template's parts to the fields and
 * must run before Initialize, which writes through them. Initialize sets the texts, reward marks
 * and player backgrounds at once, while the avatar starts as a placeholder that a loaded picture
 * may replace later.
 */
#include "leaderboard/LeaderboardItem.h"

#include <string>

#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "panels/AvatarPicture.h"
#include "ui/NumberFormat.h"
#include "ui/Utils.h"

namespace zob {

using namespace engine;

void LeaderboardItem::BindTemplate(TemplateBinder& binder) {
    binder.Fields(ZOB_VIEW_FIELD(_container), ZOB_VIEW_FIELD(_rankText), ZOB_VIEW_FIELD(_levelText),
                  ZOB_VIEW_FIELD(_nameText), ZOB_VIEW_FIELD(_pointsText), ZOB_VIEW_FIELD(_rewardImage),
                  ZOB_VIEW_FIELD(_noRewardImage));
    // Bound by hand because the template's name for it differs from the field's.
    binder.Bind(_avatarImage, "_avatarImageView");
    binder.Fields(ZOB_VIEW_OPTIONAL(_avatarInitial), ZOB_VIEW_FIELD(_rankBgImage), ZOB_VIEW_OPTIONAL(_rowBgImage),
                  ZOB_VIEW_FIELD(_userBgSprite), ZOB_VIEW_FIELD(_userRowSprite), ZOB_VIEW_FIELD(_defaultAvatar));
}

void LeaderboardItem::Initialize(const LeaderboardUserInfo& userInfo, bool isPlayer) {
    _info = userInfo;
    _isPlayer = isPlayer;
    _rankText->SetText(std::to_string(userInfo.rank));
    _levelText->SetText(std::to_string(userInfo.level));
    _nameText->SetText(userInfo.fullName);
    _pointsText->SetText(NumberFormat::Thousands(userInfo.points));
    _rewardImage->GetNode().SetActive(userInfo.reward);
    _noRewardImage->GetNode().SetActive(!userInfo.reward);
    // Other rows keep the sprites the template gave them; nothing here restores those once a row
    // has been marked as the player's.
    if (isPlayer) {
        _rankBgImage->SetSprite(_userBgSprite);
        if (_rowBgImage) _rowBgImage->SetSprite(_userRowSprite);
    }
    AvatarPicture::ShowPlaceholder(*_avatarImage, _avatarInitial.Get(), userInfo.fullName, userInfo.userId,
                                   _defaultAvatar);
    if (userInfo.avatarURL.empty()) return;
    // The load may finish after the row is gone, so the callback holds Refs and checks the image
    // before drawing. A null picture leaves the placeholder in place.
    Ref<Image> image(_avatarImage.Get());
    Ref<Text> initial(_avatarInitial.Get());
    Utils::LoadImageUrl(*this, userInfo.avatarURL, [image, initial](std::shared_ptr<Sprite> picture) {
        if (image && picture) AvatarPicture::ShowPicture(*image, initial.Get(), picture);
    });
}

}  // namespace zob

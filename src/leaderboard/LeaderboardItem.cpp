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
    binder.Bind(_container, "_container");
    binder.Bind(_rankText, "_rankText");
    binder.Bind(_levelText, "_levelText");
    binder.Bind(_nameText, "_nameText");
    binder.Bind(_pointsText, "_pointsText");
    binder.Bind(_rewardImage, "_rewardImage");
    binder.Bind(_noRewardImage, "_noRewardImage");
    binder.Bind(_avatarImage, "_avatarImageView");
    binder.BindOptional(_avatarInitial, "_avatarInitial");
    binder.Bind(_rankBgImage, "_rankBgImage");
    binder.BindOptional(_rowBgImage, "_rowBgImage");
    binder.Bind(_userBgSprite, "_userBgSprite");
    binder.Bind(_userRowSprite, "_userRowSprite");
    binder.Bind(_defaultAvatar, "_defaultAvatar");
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
    if (isPlayer) {
        _rankBgImage->SetSprite(_userBgSprite);
        if (_rowBgImage) _rowBgImage->SetSprite(_userRowSprite);
    }
    AvatarPicture::ShowPlaceholder(*_avatarImage, _avatarInitial.Get(), userInfo.fullName, userInfo.userId,
                                   _defaultAvatar);
    if (userInfo.avatarURL.empty()) return;
    Ref<Image> image(_avatarImage.Get());
    Ref<Text> initial(_avatarInitial.Get());
    Utils::LoadImageUrl(*this, userInfo.avatarURL, [image, initial](std::shared_ptr<Sprite> picture) {
        if (image && picture) AvatarPicture::ShowPicture(*image, initial.Get(), picture);
    });
}

}  // namespace zob

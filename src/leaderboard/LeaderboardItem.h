#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/templates/TemplateBinder.h"
#include "net/bodies/AnswerBodies.h"

namespace zob::engine {
class Image;
class Node;
class Sprite;
class Text;
}  // namespace zob::engine

namespace zob {

// One leaderboard row: rank, avatar, level, name, points and whether a reward comes; the local
// player's row has its own rank plate and row background.
class LeaderboardItem : public engine::Component, public engine::ITemplateBound {
public:
    // Authored.
    engine::Ref<engine::Node> _container;
    engine::Ref<engine::Text> _rankText;
    engine::Ref<engine::Text> _levelText;
    engine::Ref<engine::Text> _nameText;
    engine::Ref<engine::Text> _pointsText;
    engine::Ref<engine::Image> _rewardImage;
    engine::Ref<engine::Image> _noRewardImage;
    engine::Ref<engine::Image> _avatarImage;
    engine::Ref<engine::Text> _avatarInitial;
    engine::Ref<engine::Image> _rankBgImage;
    engine::Ref<engine::Image> _rowBgImage;
    std::shared_ptr<engine::Sprite> _userBgSprite;
    std::shared_ptr<engine::Sprite> _userRowSprite;
    std::shared_ptr<engine::Sprite> _defaultAvatar;

    void BindTemplate(engine::TemplateBinder& binder) override;
    void Initialize(const LeaderboardUserInfo& userInfo, bool isPlayer);

    const LeaderboardUserInfo& Info() const { return _info; }
    bool IsPlayer() const { return _isPlayer; }

private:
    LeaderboardUserInfo _info;
    bool _isPlayer = false;
};

}  // namespace zob

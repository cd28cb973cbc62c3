#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/resources/Sprite.h"
#include "engine/templates/TemplateBinder.h"

namespace zob::engine {
class Image;
class Text;
}  // namespace zob::engine

namespace zob {

// A round avatar for lists (leaderboard rows): the downloaded picture, the name's initial on the
// avatar colours without an address, the default picture when a download fails.
class AvatarImageView : public engine::Component, public engine::ITemplateBound {
public:
    engine::Ref<engine::Image> _avatarImage;
    std::shared_ptr<engine::Sprite> _defaultAvatar;
    engine::Ref<engine::Image> _loader;
    engine::Ref<engine::Text> _firstChar;

    void BindTemplate(engine::TemplateBinder& binder) override;

    void DownloadAvatarByURL(const std::string& url, const std::string& name, long long userId = 0);
    void SetAvatarSprite(const std::shared_ptr<engine::Sprite>& picture);

private:
    void HideLoader();
};

}  // namespace zob

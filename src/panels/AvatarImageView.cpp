/*
 * Shows a user's avatar in a list row. DownloadAvatarByURL either draws a placeholder at once or
 * starts a download that ends in SetAvatarSprite or, on failure, in the default picture. Each of
 * these paths fades out the loader.
 */
#include "panels/AvatarImageView.h"

#include "engine/anim/Tweens.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "panels/AvatarPicture.h"
#include "ui/Utils.h"

namespace zob {

using namespace engine;

void AvatarImageView::BindTemplate(TemplateBinder& binder) {
    binder.Fields(ZOB_VIEW_FIELD(_avatarImage), ZOB_VIEW_FIELD(_defaultAvatar), ZOB_VIEW_FIELD(_loader),
                  ZOB_VIEW_FIELD(_firstChar));
}

void AvatarImageView::HideLoader() {
    // The loader is optional in the template; its opacity goes to 0 over 0.2 seconds.
    if (_loader) Tweens::FadeTo(*_loader, 0.0f, 0.2);
}

void AvatarImageView::DownloadAvatarByURL(const std::string& url, const std::string& name, long long userId) {
    if (url.empty()) {
        if (_avatarImage) AvatarPicture::ShowPlaceholder(*_avatarImage, _firstChar.Get(), name, userId, _defaultAvatar);
        HideLoader();
        return;
    }
    // The download may finish after the view is gone, so both callbacks hold this Ref and test it
    // before touching the view.
    Ref<AvatarImageView> self(this);
    Utils::LoadImageUrl(
        *this, url,
        [self](std::shared_ptr<Sprite> picture) {
            if (self) self->SetAvatarSprite(picture);
        },
        [self](const std::string& error) {
            // Logged before the check, so a failure is recorded even when the view no longer
            // exists.
            Log::Error("Avatar not loaded: " + error);
            if (!self) return;
            self->HideLoader();
            if (self->_avatarImage)
                AvatarPicture::ShowPicture(*self->_avatarImage, self->_firstChar.Get(), self->_defaultAvatar);
        });
}

void AvatarImageView::SetAvatarSprite(const std::shared_ptr<Sprite>& picture) {
    HideLoader();
    if (_avatarImage) AvatarPicture::ShowPicture(*_avatarImage, _firstChar.Get(), picture);
}

}  // namespace zob

/*
 * Shows the player's avatar on a button and keeps it in step with the controller. Initialize binds
 * the click and the controller's event; each event either draws the placeholder at once or starts
 * a load that ends in OnAvatarLoaded. The controller must be injected before Initialize, because
 * later calls return at once.
 */
#include "panels/PlayerAvatarPanel.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "panels/AvatarPicture.h"
#include "ui/Utils.h"

namespace zob {

using namespace engine;

void PlayerAvatarPanel::BindTemplate(TemplateBinder& binder) {
    BasePanel::BindTemplate(binder);
    binder.Fields(ZOB_VIEW_FIELD(_button), ZOB_VIEW_FIELD(_avatarImage), ZOB_VIEW_FIELD(_loader),
                  ZOB_VIEW_FIELD(_firstChar), ZOB_VIEW_FIELD(_defaultAvatar));
}

void PlayerAvatarPanel::OnDestroy() { _disposables.Dispose(); }

void PlayerAvatarPanel::Initialize(std::function<void()> onClick) {
    if (_initialized) return;
    _initialized = true;
    if (_button && onClick) _disposables += _button->AddListener(std::move(onClick));
    if (!_controller) return;
    // Subscribed before the controller starts, because its Initialize raises the first address and
    // name straight away and the view would miss them.
    _disposables +=
        _controller->SetAvatar.Add([this](const std::string& url, const std::string& name) { SetAvatar(url, name); });
    _controller->Initialize();
}

void PlayerAvatarPanel::SetAvatar(const std::string& avatarUrl, const std::string& name) {
    if (avatarUrl.empty()) {
        // Drops the earlier picture so that LoadedAvatar no longer hands it out while the
        // placeholder shows.
        _loaded = nullptr;
        const long long id = _controller ? _controller->UserId() : 0;
        if (_avatarImage) AvatarPicture::ShowPlaceholder(*_avatarImage, _firstChar.Get(), name, id, _defaultAvatar);
        if (_loader) Tweens::FadeTo(*_loader, 0.0f, 0.2);
        return;
    }
    // The load may end after the panel has gone, so the callback goes through a Ref and checks it.
    Ref<PlayerAvatarPanel> self(this);
    Utils::LoadImageUrl(
        *this, avatarUrl,
        [self](std::shared_ptr<Sprite> picture) {
            if (self) self->OnAvatarLoaded(picture);
        },
        [](const std::string& error) { Log::Error("Avatar not loaded: " + error); });
}

void PlayerAvatarPanel::OnAvatarLoaded(const std::shared_ptr<Sprite>& picture) {
    _loaded = picture;
    if (_loader) Tweens::FadeTo(*_loader, 0.0f, 0.2);
    if (_avatarImage) AvatarPicture::ShowPicture(*_avatarImage, _firstChar.Get(), picture);
}

void PlayerAvatarPanel::ShowAnimation(Callback done) {
    GetNode().SetAsLastSibling();
    GetNode().Transform().SetLocalScale({1, 1, 1});
    if (done) done();
}

void PlayerAvatarPanel::HideAnimation(Callback done) {
    // Hiding is a scale of zero in x and y, with no tween; ShowAnimation sets it back to 1, and
    // both report done at once.
    GetNode().Transform().SetLocalScale({0, 0, 1});
    if (done) done();
}

}  // namespace zob

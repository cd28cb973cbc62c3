#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/resources/Sprite.h"
#include "panels/PlayerAvatarPanelController.h"
#include "ui/BasePanel.h"

namespace zob::engine {
class Button;
class Image;
class Text;
}  // namespace zob::engine

namespace zob {

// The player's own round avatar button in the lobby; a tap opens the profile panel.
class PlayerAvatarPanel : public BasePanel {
public:
    engine::Ref<engine::Button> _button;
    engine::Ref<engine::Image> _avatarImage;
    engine::Ref<engine::Image> _loader;
    engine::Ref<engine::Text> _firstChar;
    std::shared_ptr<engine::Sprite> _defaultAvatar;

    void BindTemplate(engine::TemplateBinder& binder) override;
    void Inject(std::unique_ptr<PlayerAvatarPanelController> controller) { _controller = std::move(controller); }

    void Initialize(std::function<void()> onClick);
    void SetAvatar(const std::string& avatarUrl, const std::string& name);
    void OnAvatarLoaded(const std::shared_ptr<engine::Sprite>& picture);
    // The picture shown, once loaded (the profile panel shows it too).
    const std::shared_ptr<engine::Sprite>& LoadedAvatar() const { return _loaded; }

protected:
    void OnDestroy() override;
    void ShowAnimation(Callback done) override;
    void HideAnimation(Callback done) override;

private:
    std::unique_ptr<PlayerAvatarPanelController> _controller;
    engine::CompositeDisposable _disposables;
    std::shared_ptr<engine::Sprite> _loaded;
    bool _initialized = false;
};

}  // namespace zob

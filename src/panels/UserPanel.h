#pragma once

#include <functional>
#include <memory>

#include "engine/core/Object.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/resources/Sprite.h"
#include "net/bodies/AnswerBodies.h"
#include "net/bodies/GameEventBodies.h"
#include "ui/BasePanel.h"

namespace zob::engine {
class Image;
class Node;
class Text;
}  // namespace zob::engine

namespace zob {

class LevelFieldView;
class UserService;

// A profile sheet: the local player's (template "PlayerPanel", slides up from the bottom) or an
// opponent's (template "OpponentPanel", drops from the top, isOpponent set). The local player's
// sheet shows the session as it is now and follows it while open: profile changes (a game's
// result), the balance and the avatar once downloaded.
class UserPanel : public BasePanel {
public:
    engine::Ref<engine::Text> _nameText;
    engine::Ref<engine::Text> _idText;
    engine::Ref<engine::Text> _coinsCountText;
    engine::Ref<engine::Text> _gamesCountText;
    engine::Ref<engine::Text> _winCountText;
    engine::Ref<engine::Image> _avatarImage;
    engine::Ref<engine::Text> _firstChar;
    engine::Ref<engine::Node> _avatarLoader;
    engine::Ref<LevelFieldView> _levelFieldView;
    std::shared_ptr<engine::Sprite> _defaultAvatar;
    bool isOpponent = false;

    void BindTemplate(engine::TemplateBinder& binder) override;

    // The session the own sheet follows; handed in once, before the panel wakes.
    void Inject(UserService* user);

    void Initialize(const UserInfo& info, Callback onClose);
    void Initialize(const AuthResponseBody& me, const std::shared_ptr<engine::Sprite>& avatar, Callback onClose);

    // Name in upper case, in every script that has one.
    static std::string UpperName(const std::string& name);

protected:
    void ShowAnimation(Callback done) override;
    void HideAnimation(Callback done) override;
    void OnDestroy() override { _session.Dispose(); }

private:
    void SetAvatar(const std::string& url, const std::string& name, long long userId);
    void ShowProfile(const AuthResponseBody& me);
    void ShowPicture(const std::shared_ptr<engine::Sprite>& avatar);
    void FollowSession(int userId);

    engine::Ref<UserService> _user;
    engine::CompositeDisposable _session;
};

}  // namespace zob

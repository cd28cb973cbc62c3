/*
 * Fills a profile sheet for either an opponent or the player. An opponent's sheet is written once
 * from a UserInfo. The player's sheet is first drawn from the data passed in, then FollowSession
 * redraws it from the live session and subscribes to profile, coins and avatar. Those
 * subscriptions live in _session, and the text and image fields are tested before use because a
 * template may lack some.
 */
#include "panels/UserPanel.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "panels/AvatarPicture.h"
#include "panels/LevelFieldView.h"
#include "session/UserService.h"
#include "ui/NumberFormat.h"
#include "ui/Utils.h"

namespace zob {

using namespace engine;

void UserPanel::BindTemplate(TemplateBinder& binder) {
    BasePanel::BindTemplate(binder);
    binder.Fields(ZOB_VIEW_FIELD(_nameText), ZOB_VIEW_FIELD(_idText));
    binder.BindOptional(_coinsCountText, "_coinsCountText");  // an opponent's sheet shows no coins
    binder.Fields(ZOB_VIEW_FIELD(_gamesCountText), ZOB_VIEW_FIELD(_winCountText), ZOB_VIEW_FIELD(_avatarImage),
                  ZOB_VIEW_FIELD(_firstChar), ZOB_VIEW_FIELD(_avatarLoader), ZOB_VIEW_OPTIONAL(_levelFieldView),
                  ZOB_VIEW_FIELD(_defaultAvatar), ZOB_VIEW_VALUE(isOpponent));
}

std::string UserPanel::UpperName(const std::string& name) { return Utils::ToUpper(name); }

void UserPanel::SetAvatar(const std::string& url, const std::string& name, long long userId) {
    if (url.empty()) {
        if (_avatarImage) AvatarPicture::ShowPlaceholder(*_avatarImage, _firstChar.Get(), name, userId, _defaultAvatar);
        if (_avatarLoader) _avatarLoader->SetActive(false);
        return;
    }
    // The download may finish after the sheet has gone, so the callback holds a Ref and tests it.
    Ref<UserPanel> self(this);
    Utils::LoadImageUrl(
        *this, url,
        [self](std::shared_ptr<Sprite> picture) {
            if (self) self->ShowPicture(picture);
        },
        [](const std::string& error) { Log::Error("Avatar not loaded: " + error); });
}

void UserPanel::ShowPicture(const std::shared_ptr<Sprite>& avatar) {
    // A null avatar, which the session's avatar subscription may deliver, leaves the picture or
    // placeholder as it is.
    if (!avatar || !_avatarImage) return;
    AvatarPicture::ShowPicture(*_avatarImage, _firstChar.Get(), avatar);
    if (_avatarLoader) _avatarLoader->SetActive(false);
}

void UserPanel::Initialize(const UserInfo& info, Callback /*onClose*/) {
    if (_nameText) _nameText->SetText(UpperName(info.name));
    if (_idText) _idText->SetText("ID:" + std::to_string(info.userId));
    // An opponent's picture comes by address, as no loaded sprite is passed in here.
    SetAvatar(info.avatarURL, info.name, info.userId);
    if (_gamesCountText) _gamesCountText->SetText(NumberFormat::Thousands(info.total));
    if (_winCountText) _winCountText->SetText(NumberFormat::Thousands(info.wins));
}

void UserPanel::Initialize(const AuthResponseBody& me, const std::shared_ptr<Sprite>& avatar, Callback /*onClose*/) {
    // The caller's loaded sprite is used directly, with no new download; without one the
    // placeholder stands until the session delivers a picture.
    if (avatar) {
        ShowPicture(avatar);
    } else if (_avatarImage) {
        AvatarPicture::ShowPlaceholder(*_avatarImage, _firstChar.Get(), me.name, me.userId, _defaultAvatar);
        if (_avatarLoader) _avatarLoader->SetActive(false);
    }
    ShowProfile(me);
    // Comes last so that newer session values overwrite the ones just shown.
    FollowSession(me.userId);
}

void UserPanel::ShowProfile(const AuthResponseBody& me) {
    if (_nameText) _nameText->SetText(UpperName(me.name));
    if (_idText) _idText->SetText("ID:" + std::to_string(me.userId));
    const auto& s = me.playerStatistics;
    // Games played is the sum of the three outcomes: 3 losses, 2 outs and 5 wins show as 10.
    if (_gamesCountText) _gamesCountText->SetText(NumberFormat::Thousands(s.loses + s.outs + s.wins));
    if (_winCountText) _winCountText->SetText(NumberFormat::Thousands(s.wins));
    if (_levelFieldView) _levelFieldView->Initialize(me.playerLevel.level, me.playerLevel.xp, me.playerLevel.edge);
    if (_coinsCountText) _coinsCountText->SetText(NumberFormat::Thousands(me.playerCurrency.gold));
}

void UserPanel::Inject(UserService* user) { _user = user; }

void UserPanel::FollowSession(int userId) {
    // Ends the subscriptions of an earlier Initialize, so a sheet that is filled again does not
    // update twice per change. It runs before the checks below, so a sheet that does not match the
    // session follows nothing.
    _session.Clear();
    UserService* user = _user.Get();
    // Only the signed-in player's own id is followed; for another id the sheet keeps the values it
    // was given.
    if (!user || !user->HasSession() || user->UserId() != userId) return;
    // The sheet may be opened with what was known at sign-in: the session now is newer.
    ShowProfile(user->AuthData());
    _session += user->ProfileChanged.Add([this, user] { ShowProfile(user->AuthData()); });
    // The balance as the coin display shows it, counting up with it.
    _session += user->Coins().Subscribe([this](const int& coins) {
        if (_coinsCountText) _coinsCountText->SetText(NumberFormat::Thousands(coins));
    });
    // Goes through ShowPicture, so a picture arriving later replaces the placeholder and switches
    // the loader off.
    _session += user->Avatar().Subscribe([this](const std::shared_ptr<Sprite>& avatar) { ShowPicture(avatar); });
}

void UserPanel::ShowAnimation(Callback done) {
    Node& area = SlidingArea();
    // Stops a slide still running on the area, such as a hide cut short by a new show, so that two
    // tweens do not pull the same y.
    Tweens::Kill(area);
    Tweens::AnchorPosY(area, 0.0f, 0.2).SetEase(Ease::OutExpo).OnComplete(std::move(done));
}

void UserPanel::HideAnimation(Callback done) {
    Node& area = SlidingArea();
    const float height = area.Transform().Size().y;
    Tweens::Kill(area);
    // The sheet leaves by its own full height, to opposite sides: at a height of 800 an opponent's
    // goes to 800 and the player's own to -800. ShowAnimation brings either back to 0.
    Tweens::AnchorPosY(area, isOpponent ? height : -height, 0.2).SetEase(Ease::OutSine).OnComplete(std::move(done));
}

}  // namespace zob

/*
 * Fills a profile sheet with name, id, avatar and game statistics, and slides it in and out
 * vertically. One Initialize serves a UserInfo and downloads the avatar through SetAvatar; the
 * other serves the local player's own data, takes an already loaded sprite and also fills the
 * level and coins. Both guard each widget, so a template may leave some out. The bound isOpponent
 * flag decides the direction in which the sheet leaves.
 */
#include "panels/UserPanel.h"

#include <cctype>

#include "engine/anim/Tweens.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "panels/AvatarPicture.h"
#include "panels/LevelFieldView.h"
#include "ui/NumberFormat.h"
#include "ui/Utils.h"

namespace zob {

using namespace engine;

void UserPanel::BindTemplate(TemplateBinder& binder) {
    BasePanel::BindTemplate(binder);
    binder.Bind(_nameText, "_nameText");
    binder.Bind(_idText, "_idText");
    binder.BindOptional(_coinsCountText, "_coinsCountText");  // an opponent's sheet shows no coins
    binder.Bind(_gamesCountText, "_gamesCountText");
    binder.Bind(_winCountText, "_winCountText");
    binder.Bind(_avatarImage, "_avatarImage");
    binder.Bind(_firstChar, "_firstChar");
    binder.Bind(_avatarLoader, "_avatarLoader");
    binder.BindOptional(_levelFieldView, "_levelFieldView");
    binder.Bind(_defaultAvatar, "_defaultAvatar");
    binder.Value(isOpponent, "isOpponent");
}

// Bytes from 0x80 up belong to multi-byte UTF-8 characters, and changing them one at a time could
// corrupt the text, so "éa" becomes "éA".
std::string UserPanel::UpperName(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x80) c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Without an address the placeholder is final and the loader goes at once; otherwise the loader
// stays until the picture arrives.
void UserPanel::SetAvatar(const std::string& url, const std::string& name) {
    if (url.empty()) {
        if (_avatarImage) AvatarPicture::ShowPlaceholder(*_avatarImage, _firstChar.Get(), name, _defaultAvatar);
        if (_avatarLoader) _avatarLoader->SetActive(false);
        return;
    }
    // Lets the callback notice that the sheet was destroyed during the download.
    Ref<UserPanel> self(this);
    Utils::LoadImageUrl(
        *this, url,
        [self](std::shared_ptr<Sprite> picture) {
            if (!self) return;
            if (self->_avatarImage) AvatarPicture::ShowPicture(*self->_avatarImage, self->_firstChar.Get(), picture);
            if (self->_avatarLoader) self->_avatarLoader->SetActive(false);
        },
        [](const std::string& error) { Log::Error("Avatar not loaded: " + error); });
}

// Leaves the level badge and the coins untouched, as this overload does not set them.
void UserPanel::Initialize(const UserInfo& info, Callback /*onClose*/) {
    if (_nameText) _nameText->SetText(UpperName(info.name));
    if (_idText) _idText->SetText("ID:" + std::to_string(info.userId));
    SetAvatar(info.avatarURL, info.name);
    if (_gamesCountText) _gamesCountText->SetText(NumberFormat::Thousands(info.total));
    if (_winCountText) _winCountText->SetText(NumberFormat::Thousands(info.wins));
}

void UserPanel::Initialize(const AuthResponseBody& me, const std::shared_ptr<Sprite>& avatar, Callback /*onClose*/) {
    if (_nameText) _nameText->SetText(UpperName(me.name));
    if (_idText) _idText->SetText("ID:" + std::to_string(me.userId));
    // No download starts here: without a loaded sprite the name's placeholder is drawn, even if
    // the player has an avatar address.
    if (avatar && _avatarImage) {
        AvatarPicture::ShowPicture(*_avatarImage, _firstChar.Get(), avatar);
        if (_avatarLoader) _avatarLoader->SetActive(false);
    } else if (_avatarImage) {
        AvatarPicture::ShowPlaceholder(*_avatarImage, _firstChar.Get(), me.name, _defaultAvatar);
        if (_avatarLoader) _avatarLoader->SetActive(false);
    }
    const auto& s = me.playerStatistics;
    // The total is summed from the three outcomes: 5 wins, 3 losses and 2 outs show as 10. The
    // other overload receives it ready-made.
    if (_gamesCountText) _gamesCountText->SetText(NumberFormat::Thousands(s.loses + s.outs + s.wins));
    if (_winCountText) _winCountText->SetText(NumberFormat::Thousands(s.wins));
    if (_levelFieldView) _levelFieldView->Initialize(me.playerLevel.level, me.playerLevel.xp, me.playerLevel.edge);
    if (_coinsCountText) _coinsCountText->SetText(NumberFormat::Thousands(me.playerCurrency.gold));
}

void UserPanel::ShowAnimation(Callback done) {
    Node& area = SlidingArea();
    // Stops a slide still running on the area, so that two tweens do not pull its position to
    // different targets.
    Tweens::Kill(area);
    // Zero is the open position for both kinds of sheet.
    Tweens::AnchorPosY(area, 0.0f, 0.2).SetEase(Ease::OutExpo).OnComplete(std::move(done));
}

void UserPanel::HideAnimation(Callback done) {
    Node& area = SlidingArea();
    const float height = area.Transform().Size().y;
    Tweens::Kill(area);
    // The sheet moves by its own height: at 900, an opponent's goes up to 900 and the player's
    // down to -900.
    Tweens::AnchorPosY(area, isOpponent ? height : -height, 0.2).SetEase(Ease::OutSine).OnComplete(std::move(done));
}

}  // namespace zob

/*
 * Draws an avatar in one of two states on the same image and text. The placeholder takes its
 * letter from FirstCharacter and its two colours from the player id, while a picture hides the
 * letter and resets the tint. Both set sprite, colour and letter visibility, so either can follow
 * the other.
 */
#include "panels/AvatarPicture.h"

#include <cstdint>

#include "engine/core/Node.h"
#include "engine/resources/Resources.h"
#include "engine/resources/RoundSprite.h"
#include "engine/resources/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/Utils.h"

namespace zob {

std::string AvatarPicture::FirstCharacter(std::string_view name) {
    // Leading blanks are no initial.
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
    if (name.empty()) return {};
    const auto b0 = static_cast<unsigned char>(name[0]);
    if (b0 < 0x80) return Utils::ToUpper(name.substr(0, 1));
    // The lead byte's top bits give the length; a stray continuation byte gives 0. For "é" (C3
    // A9), C3 >> 5 is 6, so 2 bytes.
    const std::size_t len = (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || len > name.size()) return {};  // not text
    for (std::size_t i = 1; i < len; ++i)
        if ((static_cast<unsigned char>(name[i]) >> 6) != 0x2) return {};
    return Utils::ToUpper(name.substr(0, len));
}

void AvatarPicture::ShowPlaceholder(engine::Image& image, engine::Text* initial, std::string_view name,
                                    long long userId, const std::shared_ptr<engine::Sprite>& neutral) {
    const std::string first = FirstCharacter(name);
    if (first.empty()) {
        if (neutral) image.SetSprite(neutral);
        // White clears a tint left by an earlier placeholder.
        image.SetColor(engine::Color::White());
        if (initial) initial->GetNode().SetActive(false);
        return;
    }
    const AvatarIconColor colours = Utils::AvatarColorFor(userId);
    if (auto disc = engine::Resources::Of(image.GetEngine()).GetSprite("@circle")) image.SetSprite(disc);
    image.SetColor(colours.bgColor);
    if (initial) {
        initial->GetNode().SetActive(true);
        initial->SetText(first);
        initial->SetColor(colours.fgColor);
    }
}

void AvatarPicture::ShowPicture(engine::Image& image, engine::Text* initial,
                                const std::shared_ptr<engine::Sprite>& picture) {
    if (!picture) return;
    auto round = engine::RoundSprite::From(*picture);
    // Falls back to the uncut picture when no round one could be made.
    image.SetSprite(round ? round : picture);
    image.SetColor(engine::Color::White());
    if (initial) initial->GetNode().SetActive(false);
}

}  // namespace zob

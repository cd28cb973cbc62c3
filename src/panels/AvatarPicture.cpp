/*
 * Draws an avatar on an image and an optional text, either as a picture or as a placeholder. The
 * placeholder path takes the name through FirstCharacter, which decodes one UTF-8 code point,
 * raises its case and encodes it again; an empty result selects the neutral sprite. Both drawing
 * methods also set the tint and show or hide the initial, so one can replace the other on the same
 * widgets. No state is kept between calls.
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

namespace {

// Decodes the code point at the start of `s` and its length in bytes; a malformed byte counts as
// one character of its own so nothing is cut in the middle of a sequence.
std::pair<char32_t, std::size_t> FirstCodePoint(std::string_view s) {
    // Needs a non-empty view. The unsigned cast keeps bytes from 0x80 up from turning negative
    // where char is signed.
    const auto b0 = static_cast<unsigned char>(s[0]);
    // The leading bits give the length: 0xD1 >> 5 is 6, so two bytes; a stray continuation byte
    // such as 0x8F falls through to 1.
    std::size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 1;
    if (len > s.size()) return {b0, 1};
    char32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b >> 6) != 0x2) return {b0, 1};
        // Each continuation byte adds six bits: for D1 8F, 0x11 << 6 is 0x440, and with 0x0F it
        // becomes 0x44F (я).
        cp = (cp << 6) | (b & 0x3F);
    }
    return {cp, len};
}

char32_t Upper(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    // 0xF7 is the division sign, not a letter; ß (0xDF) and ÿ (0xFF) stay outside the range
    // because their capitals are not 0x20 below.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;      // Latin-1 letters
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;                  // Cyrillic а..я
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;                  // Cyrillic ѐ..џ
    return c;
}

std::string Encode(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

}  // namespace

std::string AvatarPicture::FirstCharacter(std::string_view name) {
    // Leading blanks are no initial.
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
    if (name.empty()) return {};
    const auto [cp, len] = FirstCodePoint(name);
    // A single byte from 0x80 up is how FirstCodePoint reports a malformed sequence. Without this
    // check a lone 0xE9 would be encoded as a valid É.
    if (len == 1 && static_cast<unsigned char>(name[0]) >= 0x80) return {};  // not text
    return Encode(Upper(cp));
}

void AvatarPicture::ShowPlaceholder(engine::Image& image, engine::Text* initial, std::string_view name,
                                    const std::shared_ptr<engine::Sprite>& neutral) {
    const std::string first = FirstCharacter(name);
    if (first.empty()) {
        if (neutral) image.SetSprite(neutral);
        image.SetColor(engine::Color::White());
        if (initial) initial->GetNode().SetActive(false);
        return;
    }
    const AvatarIconColor colours = Utils::GetRandomColorForAvatar();
    // Without the disc sprite the image keeps its current one and is only tinted.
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
    // The uncut picture is used if no round one could be made.
    image.SetSprite(round ? round : picture);
    // White replaces the background colour a placeholder may have left, which would otherwise tint
    // the picture.
    image.SetColor(engine::Color::White());
    if (initial) initial->GetNode().SetActive(false);
}

}  // namespace zob

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zob::engine {
class Image;
class Sprite;
class Text;
}  // namespace zob::engine

namespace zob {

// How every avatar is drawn: a downloaded picture cut round, or, without an address, the first
// character of the name (a whole UTF-8 character, upper case) on the player's own colour pair.
// A name with no character gets the neutral default picture instead.
struct AvatarPicture {
    // The first character of `name`, in upper case where it has one; empty for an empty name.
    static std::string FirstCharacter(std::string_view name);

    // The placeholder on `image` and `initial`, in the colours of player `userId` (the same in
    // every game and list); `neutral` is the picture for a name without any character.
    static void ShowPlaceholder(engine::Image& image, engine::Text* initial, std::string_view name, long long userId,
                                const std::shared_ptr<engine::Sprite>& neutral);
    // A loaded picture, cut round, in place of the placeholder.
    static void ShowPicture(engine::Image& image, engine::Text* initial,
                            const std::shared_ptr<engine::Sprite>& picture);
};

}  // namespace zob

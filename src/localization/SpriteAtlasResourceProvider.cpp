/*
 * Turns an address such as "LocalizationAtlas[flag]" into a sprite lookup under the atlas folder.
 * The folder comes from the name given at construction; the part before the bracket is not
 * compared with it.
 */
#include "localization/SpriteAtlasResourceProvider.h"

#include "engine/resources/Resources.h"

namespace zob {

std::string SpriteAtlasResourceProvider::PictureName(std::string_view address) {
    const auto open = address.find('[');
    if (open == std::string_view::npos) return {};
    const auto close = address.find(']', open + 1);
    if (close == std::string_view::npos) return {};
    return std::string(address.substr(open + 1, close - open - 1));
}

void SpriteAtlasResourceProvider::GetResourceByKey(
    std::string_view address, const std::function<void(std::shared_ptr<engine::Sprite>)>& callback) {
    const std::string name = PictureName(address);
    // The name stays inside the atlas folder; Resources refuses anything that would leave assets/.
    std::shared_ptr<engine::Sprite> sprite;
    // A refused name skips the lookup, and the callback still runs, with nullptr.
    if (!name.empty() && name.find("..") == std::string::npos) sprite = _resources.GetSprite(_atlasName + "/" + name);
    if (callback) callback(std::move(sprite));
}

}  // namespace zob

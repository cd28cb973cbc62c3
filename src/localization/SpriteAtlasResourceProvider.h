#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zob::engine {
class Resources;
class Sprite;
}  // namespace zob::engine

namespace zob {

// Pictures of one atlas by address "<atlas>[<picture name>]": the atlas is the folder
// sprites/<atlas>/ (or art/<atlas>/) of the built-in resources. Delivers at once, inside the call;
// nullptr when the atlas has no such picture or the address has no name in brackets.
class SpriteAtlasResourceProvider {
public:
    SpriteAtlasResourceProvider(engine::Resources& resources, std::string atlasName)
        : _resources(resources), _atlasName(std::move(atlasName)) {}

    void GetResourceByKey(std::string_view address,
                          const std::function<void(std::shared_ptr<engine::Sprite>)>& callback);
    // The name between the brackets, or "" when there is none.
    static std::string PictureName(std::string_view address);

private:
    engine::Resources& _resources;
    std::string _atlasName;
};

}  // namespace zob

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zob::engine {
class Sprite;
}

namespace zob {

// Texts and pictures by key in the current language.
class ILocalizationProvider {
public:
    virtual ~ILocalizationProvider() = default;
    // The text, or the key itself when the current language has none (logged once per key).
    virtual std::string GetLocalizedTextByKey(std::string_view key) = 0;
    // The text with {0}, {1}, ... replaced by the arguments in order; the key itself when the text
    // is missing or asks for more arguments than given (logged once).
    virtual std::string GetLocalizedFormat(std::string_view key, const std::vector<std::string>& args) = 0;
    // The picture named by the key's text; nullptr when there is none.
    virtual void GetLocalizedSpriteByKey(std::string_view key,
                                         std::function<void(std::shared_ptr<engine::Sprite>)> onSpriteLoaded) = 0;
};

}  // namespace zob

/*
 * Reads a text asset and hands the result to the handler before returning; a failed read is logged
 * and still answered, with nullopt.
 */
#include "localization/DefaultResourceProvider.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace zob {

void DefaultResourceProvider::LoadResourceByKey(const std::string& key,
                                                std::function<void(std::optional<std::string>)> handler) {
    std::string error;
    auto text = _resources.GetText(key, &error);
    if (!text) engine::Log::Error("text asset " + key + " cannot be read: " + error);
    handler(std::move(text));
}

}  // namespace zob

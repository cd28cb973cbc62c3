#pragma once

#include <optional>
#include <string>

#include "localization/BaseResourceProvider.h"

namespace zob::engine {
class Resources;
}

namespace zob {

// Text assets by name from the built-in resources; each is read once and then served from the
// cache. A missing asset is delivered as nullopt (and cached as such).
class DefaultResourceProvider : public BaseResourceProvider<std::string, std::optional<std::string>> {
public:
    explicit DefaultResourceProvider(engine::Resources& resources) : _resources(resources) {}

protected:
    void LoadResourceByKey(const std::string& key, std::function<void(std::optional<std::string>)> handler) override;

private:
    engine::Resources& _resources;
};

}  // namespace zob

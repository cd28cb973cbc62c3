#pragma once

namespace zob::engine {
class SceneContext;
}

namespace zob {

struct LocalizationOptions {
    bool debugKeys = false;  // the language can be switched by key
};

// The localization controller, also as the ILocalizationProvider the localized views read.
void InstallLocalization(engine::SceneContext& context, const LocalizationOptions& options);

}  // namespace zob

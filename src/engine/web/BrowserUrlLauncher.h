#pragma once

#include "engine/app/UrlLauncher.h"

namespace zob::engine {

// Opens the address in a new tab of the page's browser, with no opener and no referrer. Browsers
// allow it for a few seconds after the player's tap or key.
class BrowserUrlLauncher final : public IUrlLauncher {
public:
    bool Launch(const std::string& url) override;
};

}  // namespace zob::engine

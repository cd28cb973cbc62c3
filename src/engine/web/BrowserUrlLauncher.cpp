/*
 * Passes the address to a C-linkage function and reports a nonzero result as success.
 */
#include "engine/web/BrowserUrlLauncher.h"

extern "C" int zob_open_url(const char* url);

namespace zob::engine {

bool BrowserUrlLauncher::Launch(const std::string& url) { return zob_open_url(url.c_str()) != 0; }

}  // namespace zob::engine

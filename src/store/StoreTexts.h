#pragma once

#include <string>
#include <vector>

namespace zob {

// A localized text of the store and reward screens, or `fallback` when no language is loaded or
// the key is missing (tests without texts, a key not yet translated).
std::string StoreText(const char* key, const std::string& fallback);
std::string StoreTextFormat(const char* key, const std::vector<std::string>& args, const std::string& fallback);

}  // namespace zob

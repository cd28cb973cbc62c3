#pragma once

#include <string>
#include <vector>

namespace zob {

// The current language's text for `key`, or `english` when no language is loaded or the file lacks
// the key (component tests that run without the service). Every key code asks for this way is
// written as a literal at the call, so the files' test finds it.
std::string Localized(const char* key, const std::string& english);
std::string LocalizedFormat(const char* key, const std::vector<std::string>& args, const std::string& english);

}  // namespace zob

#pragma once

#include <optional>
#include <string_view>

namespace zob {

// Stored by number in the "Language" preference.
enum class LocalizationLanguage { English = 0, China = 1 };

// "English", "China": the names the settings list and the text files use.
std::string_view LanguageName(LocalizationLanguage language);
std::optional<LocalizationLanguage> LanguageFromNumber(int number);

}  // namespace zob

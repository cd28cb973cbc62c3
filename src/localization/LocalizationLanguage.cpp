/*
 * Converts between the enum, its name and its stored number; a number other than 0 or 1 gives
 * nullopt, leaving the fallback to the caller.
 */
#include "localization/LocalizationLanguage.h"

namespace zob {

std::string_view LanguageName(LocalizationLanguage language) {
    return language == LocalizationLanguage::English ? "English" : "China";
}

std::optional<LocalizationLanguage> LanguageFromNumber(int number) {
    if (number == 0) return LocalizationLanguage::English;
    if (number == 1) return LocalizationLanguage::China;
    return std::nullopt;
}

}  // namespace zob

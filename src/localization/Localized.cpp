/*
 * Looks texts up in the controller in service and falls back to the caller's English. HasKey is
 * asked first, so a missing key is not logged here.
 */
#include "localization/Localized.h"

#include "localization/LocalizationController.h"

namespace zob {

std::string Localized(const char* key, const std::string& english) {
    auto* texts = LocalizationController::Instance();
    return texts && texts->HasKey(key) ? texts->Get(key) : english;
}

// The fallback is returned as given, without args put into it.
std::string LocalizedFormat(const char* key, const std::vector<std::string>& args, const std::string& english) {
    auto* texts = LocalizationController::Instance();
    return texts && texts->HasKey(key) ? texts->GetLocalizedFormat(key, args) : english;
}

}  // namespace zob

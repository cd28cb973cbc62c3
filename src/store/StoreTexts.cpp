/*
 * Looks texts up in the localization singleton and falls back when it is null or lacks the key.
 */
#include "store/StoreTexts.h"

#include "localization/LocalizationController.h"

namespace zob {

std::string StoreText(const char* key, const std::string& fallback) {
    auto* texts = LocalizationController::Instance();
    return texts && texts->HasKey(key) ? texts->Get(key) : fallback;
}

// The fallback is returned as it stands; args are not inserted into it.
std::string StoreTextFormat(const char* key, const std::vector<std::string>& args, const std::string& fallback) {
    auto* texts = LocalizationController::Instance();
    return texts && texts->HasKey(key) ? texts->GetLocalizedFormat(key, args) : fallback;
}

}  // namespace zob

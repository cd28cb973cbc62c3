/*
 * Reads the offers catalogue, a JSON array, into entries of type, name and picture, and finds them
 * again by type name. Load and GetOfferObjectByType both compare through OfferItemTypeName, so the
 * spelling of a type is kept in one place.
 */
#include "store/OffersScriptableObject.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace zob {

const char* OfferItemTypeName(OfferItemType type) {
    switch (type) {
        case OfferItemType::videoView: return "videoView";
        case OfferItemType::magicCards: return "magicCards";
        case OfferItemType::leaderboard: return "leaderboard";
    }
    return "";
}

OffersScriptableObject OffersScriptableObject::Load(engine::Resources& resources, const std::string& name) {
    OffersScriptableObject asset;
    std::string error;
    auto doc = resources.GetCatalogue(name, &error);
    // An unreadable catalogue gives an empty asset, so every later lookup returns nullptr.
    if (!doc || !doc->is_array()) {
        engine::Log::Error(fmt::format("offers catalogue {} cannot be read: {}", name, error));
        return asset;
    }
    for (const auto& e : *doc) {
        if (!e.is_object()) continue;
        const std::string type = e.value("type", std::string());
        OffersPanelObjectData data;
        bool known = false;
        // A new offer type needs a place in this list as well as a case in OfferItemTypeName, or
        // its entries are rejected as unknown.
        for (OfferItemType t : {OfferItemType::videoView, OfferItemType::magicCards, OfferItemType::leaderboard})
            if (type == OfferItemTypeName(t)) {
                data.type = t;
                known = true;
            }
        if (!known) {
            engine::Log::Error("offers catalogue: unknown offer type " + type);
            continue;
        }
        data.name = e.value("name", std::string());
        std::string why;
        data.sprite = resources.GetSprite(e.value("sprite", std::string()), &why);
        // The entry is kept without its picture, so a lookup can succeed and still give a null
        // sprite.
        if (!data.sprite) engine::Log::Error("offer picture of " + type + " cannot be loaded: " + why);
        asset._offersObjectDatas.push_back(std::move(data));
    }
    return asset;
}

// With duplicates the first entry wins. The pointer leads into _offersObjectDatas and is valid
// only while that vector is unchanged.
const OffersPanelObjectData* OffersScriptableObject::GetOfferObjectByType(const std::string& type) const {
    for (const auto& d : _offersObjectDatas)
        if (type == OfferItemTypeName(d.type)) return &d;
    engine::Log::Error("Type:" + type + " not found, check type !!!");
    return nullptr;
}

}  // namespace zob

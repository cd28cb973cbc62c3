/*
 * Reads a JSON catalogue into a list of gold packs and a list of free offers, and finds entries in
 * them. Load returns an object even on failure: an unreadable catalogue gives empty lists and an
 * error line. An entry whose picture is missing is kept with a null sprite.
 */
#include "store/StoreScriptableObject.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace zob {

namespace {

// A key that is absent or not text gives nullptr silently, while a named picture that fails to
// load is logged as well.
std::shared_ptr<engine::Sprite> SpriteOf(engine::Resources& resources, const nlohmann::json& entry, const char* key) {
    const auto it = entry.find(key);
    if (it == entry.end() || !it->is_string()) return nullptr;
    std::string error;
    auto sprite = resources.GetSprite(it->get<std::string>(), &error);
    if (!sprite)
        engine::Log::Error(fmt::format("store picture {} cannot be loaded: {}", it->get<std::string>(), error));
    return sprite;
}

}  // namespace

StoreScriptableObject StoreScriptableObject::Load(engine::Resources& resources, const std::string& name) {
    StoreScriptableObject asset;
    std::string error;
    auto doc = resources.GetCatalogue(name, &error);
    if (!doc || !doc->is_object()) {
        engine::Log::Error(fmt::format("store catalogue {} cannot be read: {}", name, error));
        return asset;
    }
    for (const auto& e : doc->value("gold", nlohmann::json::array())) {
        // Calling value on something other than an object throws, so such elements are skipped
        // first.
        if (!e.is_object()) continue;
        // The defaults stand in only for absent keys. A key of the wrong type, such as "id": "7",
        // makes value throw.
        asset._storeObjectDatas.push_back(
            {e.value("id", 0), e.value("type", std::string()), SpriteOf(resources, e, "sprite")});
    }
    for (const auto& e : doc->value("free", nlohmann::json::array())) {
        if (!e.is_object()) continue;
        asset._freeStoreObjectDatas.push_back(
            {e.value("id", 0), e.value("type", std::string()), SpriteOf(resources, e, "activeSprite"),
             SpriteOf(resources, e, "unactiveSprite"), e.value("buttonText", std::string())});
    }
    return asset;
}

// The pointer leads into the vector, so it lasts only while this object lives and the list is
// unchanged.
const GoldStoreObjectData* StoreScriptableObject::GetStoreObjectById(int id) const {
    for (const auto& d : _storeObjectDatas)
        if (d.id == id) return &d;
    engine::Log::Error(fmt::format("Id:{0} not found, check id !!!", id));
    return nullptr;
}

const FreeStoreObjectData* StoreScriptableObject::GetFreeStoreObjectByType(const std::string& type) const {
    for (const auto& d : _freeStoreObjectDatas)
        if (d.type == type) return &d;
    engine::Log::Error("Id:" + type + " not found, check id !!!");
    return nullptr;
}

}  // namespace zob

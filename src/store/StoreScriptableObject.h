#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zob::engine {
class Resources;
class Sprite;
}  // namespace zob::engine

namespace zob {

struct GoldStoreObjectData {
    int id = 0;  // a catalogue gold entry's id
    std::string type;
    std::shared_ptr<engine::Sprite> sprite;
};

struct FreeStoreObjectData {
    int id = 0;
    std::string type;  // a catalogue free entry's type
    std::shared_ptr<engine::Sprite> activeSprite;
    std::shared_ptr<engine::Sprite> unactiveSprite;
    std::string buttonText;
};

// The store's authored pictures: one per gold pack id and an active and a cooling-down picture per
// free offer type, read from the catalogue "store" (assets/catalogues/store.json).
class StoreScriptableObject {
public:
    static StoreScriptableObject Load(engine::Resources& resources, const std::string& name = "store");

    // The first entry with that id or type; nullptr (and an error line) when there is none.
    const GoldStoreObjectData* GetStoreObjectById(int id) const;
    const FreeStoreObjectData* GetFreeStoreObjectByType(const std::string& type) const;

    std::vector<GoldStoreObjectData> _storeObjectDatas;
    std::vector<FreeStoreObjectData> _freeStoreObjectDatas;
};

}  // namespace zob

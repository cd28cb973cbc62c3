#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zob::engine {
class Resources;
class Sprite;
}  // namespace zob::engine

namespace zob {

enum class OfferItemType { videoView = 0, magicCards = 1, leaderboard = 2 };
enum class OffersActionType { nothing = 0, rateUs = 1, update = 2, webView = 3, viewVideo = 4 };

const char* OfferItemTypeName(OfferItemType type);

struct OffersPanelObjectData {
    OfferItemType type = OfferItemType::videoView;
    std::string name;
    std::shared_ptr<engine::Sprite> sprite;
};

// The offers bar's pictures, one per offer type, from the catalogue "offers".
class OffersScriptableObject {
public:
    static OffersScriptableObject Load(engine::Resources& resources, const std::string& name = "offers");
    // The entry whose type name is `type`; nullptr (and an error line) when there is none.
    const OffersPanelObjectData* GetOfferObjectByType(const std::string& type) const;

    std::vector<OffersPanelObjectData> _offersObjectDatas;
};

}  // namespace zob

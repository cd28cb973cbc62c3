#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Object.h"
#include "engine/core/Component.h"
#include "engine/templates/TemplateBinder.h"
#include "engine/templates/TemplateRef.h"
#include "net/bodies/GameEventBodies.h"
#include "table/HeldEventQueue.h"

namespace zob {

class CardItem;

// What the two hand views share: their seat data, the fan layout, and the queue of events held
// back until the hand's deal has ended (`_held`, gated by the deal's flag and pumped every frame, so
// held events go ahead in the first frame in which the flag is set).
class BaseHandView : public engine::Component, public engine::ITemplateBound {
public:
    // Handed in by the gameplay screen, which sets isFirstHandDealt once its deal into this hand ends.
    struct DataContainer {
        engine::Ref<engine::Node> playedCardsTransform;
        UserInfo userInfo;
        bool isFirstHandDealt = false;
    };

    static constexpr double LayoutSeconds = 0.3;

    engine::Ref<engine::Node> startPos;
    engine::Ref<engine::Node> rotateArroundPos;
    engine::Ref<engine::Node> handPanel;
    std::vector<engine::Ref<CardItem>> items;  // left to right
    engine::TemplateRef cardPrefab;
    float startTwist = 30;
    float endTwist = -30;
    float twistStep = 0;

    // Authored as "startPos", "rotateArroundPos", "handPanel", "cardPrefab" and optionally
    // "startTwist", "endTwist".
    void BindTemplate(engine::TemplateBinder& binder) override;

    // Lays the markers out as a fan about the pivot and moves every card towards its marker.
    void AlignAllCards();

    const std::shared_ptr<DataContainer>& Data() const { return _data; }
    std::size_t HeldCount() const { return _held.Waiting(); }

protected:
    void SetData(std::shared_ptr<DataContainer> data);
    bool GateOpen() const { return _data && _data->isFirstHandDealt; }
    // Drops dead entries, then returns the live cards.
    std::vector<CardItem*> LiveItems();
    // Takes the cards out of the hand at once, for an animation that ends them.
    std::vector<engine::Ref<CardItem>> DetachItems();
    CardItem& MakeCard(const engine::TemplateRef& prefab);

    void Update(double dt) override;

    engine::Ref<engine::Node> _playedCardsTransform;
    UserInfo _userInfo;
    HeldEventQueue _held{[this] { return GateOpen(); }};

private:
    std::shared_ptr<DataContainer> _data;
};

}  // namespace zob

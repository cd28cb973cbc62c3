#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/base/Object.h"
#include "engine/templates/TemplateBinder.h"
#include "engine/templates/TemplateRef.h"
#include "net/bodies/GameEventBodies.h"

namespace zob {

class CardItem;

// What the two hand views share: their seat data, the fan layout, and the queue of events held
// back until the hand's deal has ended.
//
// Held events wait in one queue, in arrival order, and go ahead in the first frame in which the deal
// gate is open; an event that needs no gate still waits behind held ones, so the order of the server's
// announcements is the order the hand shows them. A newer event cancels the held one it replaces.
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
    std::size_t HeldCount() const { return _held.size(); }

protected:
    enum class Held { AddCard, PlayCard, ShowValidCards, SyncHand };

    void SetData(std::shared_ptr<DataContainer> data);
    bool GateOpen() const { return _data && _data->isFirstHandDealt; }
    // Runs `run` now if nothing is held and the gate allows it, else queues it.
    void Hold(Held kind, bool needsGate, std::function<void()> run);
    void Cancel(Held kind);
    void CancelAll() { _held.clear(); }
    // Drops dead entries, then returns the live cards.
    std::vector<CardItem*> LiveItems();
    // Takes the cards out of the hand at once, for an animation that ends them.
    std::vector<engine::Ref<CardItem>> DetachItems();
    CardItem& MakeCard(const engine::TemplateRef& prefab);

    void Update(double dt) override;

    engine::Ref<engine::Node> _playedCardsTransform;
    UserInfo _userInfo;

private:
    struct HeldEvent {
        Held kind;
        bool needsGate;
        std::function<void()> run;
    };
    void Pump();

    std::shared_ptr<DataContainer> _data;
    std::deque<HeldEvent> _held;
    bool _pumping = false;
};

}  // namespace zob

// The table as the benchmarks draw it: the four-seat gameplay screen made from its real templates,
// fed through its event slots as the server would. Built on an engine the caller owns, so the
// same table can be drawn offscreen (bench_table, bench_render) or in a window (bench_idle).
//   Waiting()  the waiting panel over the empty table, as the lobby shows it until players come;
//   Seat()     four players seated, hands dealt, a few moves played (the direction circle turns,
//              the next seat's turn timer runs);
//   Move()     an opponent plays a card onto the pile and is dealt one back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/resources/Resources.h"
#include "engine/templates/Templates.h"
#include "localization/LocalizedText.h"
#include "net/WebSocketEventSlots.h"
#include "panels/LevelFieldView.h"
#include "panels/WaitingPlayersPanel.h"
#include "table/CardViews.h"
#include "table/DeckScriptableObject.h"
#include "table/GameEndView.h"
#include "table/GameplayScreen.h"
#include "table/GameplayScreenController.h"
#include "table/HandController.h"
#include "table/OpponentHandView.h"
#include "table/PlayerHandView.h"
#include "table/SeatController.h"
#include "table/SeatView.h"
#include "ui/SharedViews.h"

#include "../tests/table/TableStandIn.h"  // the table flow's surroundings, doing nothing

namespace zob::bench {

class TableScene {
public:
    static constexpr int kMe = 7;

    explicit TableScene(engine::Engine& engine) : _engine(engine) {
        using namespace engine;
        _deck = DeckScriptableObject::Load(Resources::Of(engine));
        auto& templates = Templates::Of(engine);
        RegisterCardViews(templates);
        RegisterSharedViews(templates);
        templates.Register<GameEndView>("GameEndView");
        templates.Register<LevelFieldView>("LevelFieldView");
        if (!templates.IsRegistered("LocalizedText")) templates.Register<LocalizedText>("LocalizedText");
        templates.Register<SeatView>("SeatView");
        templates.Register<WaitingPlayersPanel>("WaitingPlayersPanel");
        templates.Register("PlayerHandView", [this](Node& n) -> Component& {
            auto& v = n.AddComponent<PlayerHandView>();
            v.Construct(Hand(), nullptr, {}, _deck);
            return v;
        });
        templates.Register("OpponentHandView", [this](Node& n) -> Component& {
            auto& v = n.AddComponent<OpponentHandView>();
            v.Construct(Hand());
            return v;
        });
        templates.Register("GameplayScreen", [this](Node& n) -> Component& {
            auto& s = n.AddComponent<GameplayScreen>();
            _table.me = kMe;
            _table.recording = false;
            s.Inject(std::make_unique<GameplayScreenController>(
                         GameplayScreenController::Collaborators{_engine.Queue(), _slots, _table, _table, _table}),
                     Hooks());
            return s;
        });
        screen =
            &templates.Instantiate<GameplayScreen>("GameplayScreen4Player", engine.GetScene().CreateRoot("Screens"));
        screen->Initialize();
        screen->Show();
    }

    // The waiting panel slides in over the table and counts down, its placeholders rolling.
    void Waiting() {
        using namespace engine;
        auto& panel = Templates::Of(_engine).Instantiate<WaitingPlayersPanel>(
            "WaitingPlayersPanel", _engine.GetScene().CreateRoot("Panels", SceneLayer::Panels));
        panel.Initialize(true, {}, 10, 250, 4, {});
        panel.Show({}, {});
    }

    void Seat() {
        PlayersInfoBody info;
        for (int id : kPlayers) {
            UserInfo u;
            u.userId = id;
            u.name = "Player " + std::to_string(id);
            u.level = 10 + id;
            info.data.usersInfo.push_back(u);
        }
        _slots.Slot<WebSocketEvents::PlayersInfo>().WriteValue(info);
        UserRatesBody rates;
        rates.userRate = 500;
        rates.totalRates = 2000;
        _slots.Slot<WebSocketEvents::UserRates>().WriteValue(rates);
        NewRoundBody round;
        round.publicInfo.deckCount = 3;
        for (int id : kPlayers) round.publicInfo.users.push_back({id, 8, 8});
        _slots.Slot<WebSocketEvents::NewRound>().WriteValue(round);
        GetCardsBody mine;
        mine.cards = {"a", "c", "k", "m", "t", "v", "C", "E"};
        mine.newCards = mine.cards;
        _slots.Slot<WebSocketEvents::GetCards>().WriteValue(mine);
        Step(6 * 60);  // stake, deal, deck to its place
        for (int i = 0; i < 6; ++i) Move();
        Step(60);
    }

    // A card flies to the pile, the next seat's timer starts, the arrow turns; then the mover is
    // dealt a card (the second half, `refill`, may be left for later to keep one card in flight).
    void Move(bool refill = true) {
        const int mover = kPlayers[1 + _move % 3];
        const int next = kPlayers[(2 + _move % 3) % 4];
        PlayedCardBody played;
        played.userId = mover;
        played.card = std::string(1, kCodes[(_move * 7) % 36]);
        played.type = 1;
        played.nextDirection = _move % 5 == 4 ? -1 : 1;
        played.nextUser = next;
        played.timeout = 20000;
        _slots.Slot<WebSocketEvents::PlayedCard>().WriteValue(played);
        _lastMover = mover;
        if (refill) Refill();
        ++_move;
    }
    void Refill() {
        NewRoundBody refill;
        refill.publicInfo.deckCount = 3;
        refill.publicInfo.users.push_back({_lastMover, 8, 1});
        _slots.Slot<WebSocketEvents::NewRound>().WriteValue(refill);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) _engine.Step(1.0 / 60);
    }

    GameplayScreen* screen = nullptr;

private:
    inline static const std::vector<int> kPlayers = {kMe, 1, 2, 3};
    static constexpr const char* kCodes = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJ";

    std::unique_ptr<HandController> Hand() {
        HandController::Collaborators k;
        k.mainThread = &_engine.Queue();
        k.slots = &_slots;
        k.localUserId = [] { return kMe; };
        k.deck = _deck;
        return std::make_unique<HandController>(std::move(k));
    }

    GameplayScreen::Collaborators Hooks() {
        using namespace engine;
        GameplayScreen::Collaborators s;
        s.localUserId = [] { return kMe; };
        s.cardByCode = [this](const std::string& code) { return _deck->GetDataByCardCode(code); };
        s.seatHand = [this](Node& place, const UserInfo& info, Node& pile, bool isPlayer) {
            auto data = std::make_shared<BaseHandView::DataContainer>();
            data->playedCardsTransform = Ref<Node>(&pile);
            data->userInfo = info;
            auto& t = Templates::Of(_engine);
            if (isPlayer) t.Instantiate<PlayerHandView>("PlayerHandView", place).Initialize(data);
            else t.Instantiate<OpponentHandView>("OpponentHandView", place).Initialize(data);
        };
        s.handDealt = [](Node& place) {
            if (auto* v = place.GetComponentInChildren<BaseHandView>(true); v && v->Data())
                v->Data()->isFirstHandDealt = true;
        };
        s.seatPlayer = [this](Node& place, const UserInfo& info) {
            auto& view = Templates::Of(_engine).Instantiate<SeatView>("SeatView", place);
            SeatController::Collaborators k;
            k.mainThread = &_engine.Queue();
            k.slots = &_slots;
            k.localUserId = [] { return kMe; };
            view.Construct(std::make_unique<SeatController>(std::move(k)), {}, _deck);
            view.Initialize(info);
        };
        return s;
    }

    engine::Engine& _engine;
    WebSocketEventSlots _slots;
    testing::TableStandIn _table;  // the table flow's surroundings, doing nothing
    std::shared_ptr<const DeckScriptableObject> _deck;
    int _move = 0;
    int _lastMover = 0;
};

}  // namespace zob::bench

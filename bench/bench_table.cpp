// The busiest frame of a four-seat table: every hand full, a pile, the next player's turn timer
// running, cards flying to the pile and into hands, the direction circle turning. Logic (one engine
// step without drawing) and the offscreen drawing of the same frame are timed apart.
// Goals on one core: logic <= 2 ms, offscreen render <= 8 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/Painter.h"
#include "engine/render/SceneRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/templates/Templates.h"
#include "localization/LocalizedText.h"
#include "net/WebSocketEventSlots.h"
#include "panels/LevelFieldView.h"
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

using namespace zob;
using namespace zob::engine;

namespace {

constexpr int kMe = 7;
const std::vector<int> kPlayers = {kMe, 1, 2, 3};
constexpr const char* kCodes = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJ";

struct BusyTable {
    Engine engine;
    std::unique_ptr<SceneRenderer> renderer;  // drawn by hand, so that a step is logic only
    WebSocketEventSlots slots;
    std::shared_ptr<const DeckScriptableObject> deck;
    GameplayScreen* screen = nullptr;
    int move = 0;

    BusyTable() {
        auto made = MakeRenderBackend(RenderKind::Offscreen, 1080, 1920);
        renderer = std::move(made.renderer);
        deck = DeckScriptableObject::Load(Resources::Of(engine));
        auto& templates = Templates::Of(engine);
        RegisterCardViews(templates);
        templates.Register<GameEndView>("GameEndView");
        templates.Register<LevelFieldView>("LevelFieldView");
        templates.Register<LocalizedText>("LocalizedText");
        templates.Register<SeatView>("SeatView");
        templates.Register("PlayerHandView", [this](Node& n) -> Component& {
            auto& v = n.AddComponent<PlayerHandView>();
            v.Construct(Hand(), nullptr, {}, deck);
            return v;
        });
        templates.Register("OpponentHandView", [this](Node& n) -> Component& {
            auto& v = n.AddComponent<OpponentHandView>();
            v.Construct(Hand());
            return v;
        });
        templates.Register("GameplayScreen", [this](Node& n) -> Component& {
            auto& s = n.AddComponent<GameplayScreen>();
            GameplayScreenController::Collaborators c;
            c.mainThread = &engine.Queue();
            c.slots = &slots;
            c.localUserId = [] { return kMe; };
            s.Inject(std::make_unique<GameplayScreenController>(std::move(c)), Hooks());
            return s;
        });
        screen = &templates.Instantiate<GameplayScreen>("GameplayScreen4Player", engine.GetScene().CreateRoot("Screens"));
        screen->Initialize();
        screen->Show();
        SetUp();
    }

    std::unique_ptr<HandController> Hand() {
        HandController::Collaborators k;
        k.mainThread = &engine.Queue();
        k.slots = &slots;
        k.localUserId = [] { return kMe; };
        k.deck = deck;
        return std::make_unique<HandController>(std::move(k));
    }

    GameplayScreen::Collaborators Hooks() {
        GameplayScreen::Collaborators s;
        s.localUserId = [] { return kMe; };
        s.cardByCode = [this](const std::string& code) { return deck->GetDataByCardCode(code); };
        s.seatHand = [this](Node& place, const UserInfo& info, Node& pile, bool isPlayer) {
            auto data = std::make_shared<BaseHandView::DataContainer>();
            data->playedCardsTransform = Ref<Node>(&pile);
            data->userInfo = info;
            auto& t = Templates::Of(engine);
            if (isPlayer)
                t.Instantiate<PlayerHandView>("PlayerHandView", place).Initialize(data);
            else
                t.Instantiate<OpponentHandView>("OpponentHandView", place).Initialize(data);
        };
        s.handDealt = [](Node& place) {
            if (auto* v = place.GetComponentInChildren<BaseHandView>(true); v && v->Data()) v->Data()->isFirstHandDealt = true;
        };
        s.seatPlayer = [this](Node& place, const UserInfo& info) {
            auto& view = Templates::Of(engine).Instantiate<SeatView>("SeatView", place);
            SeatController::Collaborators k;
            k.mainThread = &engine.Queue();
            k.slots = &slots;
            k.localUserId = [] { return kMe; };
            view.Construct(std::make_unique<SeatController>(std::move(k)), {}, deck);
            view.Initialize(info);
        };
        return s;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Step(1.0 / 60);
    }

    void SetUp() {
        PlayersInfoBody info;
        for (int id : kPlayers) {
            UserInfo u;
            u.userId = id;
            u.name = "Player " + std::to_string(id);
            u.level = 10 + id;
            info.data.usersInfo.push_back(u);
        }
        // The seating writes its "PlayerIndex 0" diagnostic line once per table made.
        slots.Slot<WebSocketEvents::PlayersInfo>().WriteValue(info);
        UserRatesBody rates;
        rates.userRate = 500;
        rates.totalRates = 2000;
        slots.Slot<WebSocketEvents::UserRates>().WriteValue(rates);
        NewRoundBody round;
        round.publicInfo.deckCount = 3;
        for (int id : kPlayers) round.publicInfo.users.push_back({id, 8, 8});
        slots.Slot<WebSocketEvents::NewRound>().WriteValue(round);
        GetCardsBody mine;
        mine.cards = {"a", "c", "k", "m", "t", "v", "C", "E"};
        mine.newCards = mine.cards;
        slots.Slot<WebSocketEvents::GetCards>().WriteValue(mine);
        Step(6 * 60);  // stake, deal, deck to its place
        for (int i = 0; i < 6; ++i) Move();
        Step(60);
        renderer->Render(engine);  // fonts opened and texts laid out once, as in a running game
    }

    // An opponent plays a card onto the pile and is dealt one back: a card flies each way, the next
    // seat's timer starts, the arrow turns.
    void Move() {
        const int mover = kPlayers[1 + move % 3];
        const int next = kPlayers[(2 + move % 3) % 4];
        PlayedCardBody played;
        played.userId = mover;
        played.card = std::string(1, kCodes[(move * 7) % 36]);
        played.type = 1;
        played.nextDirection = move % 5 == 4 ? -1 : 1;
        played.nextUser = next;
        played.timeout = 20000;
        slots.Slot<WebSocketEvents::PlayedCard>().WriteValue(played);
        NewRoundBody refill;
        refill.publicInfo.deckCount = 3;
        refill.publicInfo.users.push_back({mover, 8, 1});
        slots.Slot<WebSocketEvents::NewRound>().WriteValue(refill);
        ++move;
    }
};

void BM_BusyTableLogic(benchmark::State& state) {
    BusyTable table;
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 12 == 0) table.Move();  // five moves a second: cards always in flight
        table.engine.Step(1.0 / 60);
    }
    state.counters["pile"] = double(table.screen->Pile()->ChildCount());
}
BENCHMARK(BM_BusyTableLogic)->Unit(benchmark::kMillisecond)->Iterations(600)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BusyTableRender(benchmark::State& state) {
    BusyTable table;
    int frame = 0, partial = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (++frame % 12 == 0) table.Move();
        table.engine.Step(1.0 / 60);
        state.ResumeTiming();
        table.renderer->Render(table.engine);
        partial += table.renderer->Surface().GetPainter()->RedrawnParts() > 0;
    }
    state.counters["graphics"] = table.renderer->DrawnGraphics();
    // Frames that only redrew the parts that changed.
    state.counters["partial"] = double(partial) / double(frame);
    // The last frame, to compare pictures before and after a change to the drawing.
    if (const char* shot = std::getenv("ZOB_BENCH_SHOT")) table.renderer->SaveScreenshot(shot);
}
BENCHMARK(BM_BusyTableRender)->Unit(benchmark::kMillisecond)->Iterations(300)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();

#include "net/SocketBodyDecoder.h"

#include <nlohmann/json.hpp>

#include <array>

#include "net/WebSocketEvents.h"
#include "net/json/JsonFastReader.h"

namespace zob {

namespace {

struct BodyKind {
    const json::TypeInfo& (*type)();
    std::shared_ptr<BaseSocketReceive> (*make)();
};

template <class T>
constexpr BodyKind KindOf() {
    return BodyKind{&json::TypeOf<T>, [] { return std::shared_ptr<BaseSocketReceive>(std::make_shared<T>()); }};
}

constexpr int kMaxId = 64;

constexpr std::array<BodyKind, kMaxId> kKinds = [] {
    std::array<BodyKind, kMaxId> kinds{};
    auto set = [&](WebSocketEvents id, BodyKind kind) { kinds[static_cast<int>(id)] = kind; };
    using E = WebSocketEvents;
    set(E::JoinRoom, KindOf<JoinRoomBody>());
    set(E::GetCards, KindOf<GetCardsBody>());
    set(E::ValidCards, KindOf<ValidCardsBody>());
    set(E::RoundEnd, KindOf<RoundEndBody>());
    set(E::PlayedCard, KindOf<PlayedCardBody>());
    set(E::NewRound, KindOf<NewRoundBody>());
    set(E::UpdateRoundeScore, KindOf<UpdateRoundScoreBody>());
    set(E::CollectCards, KindOf<CollectCardsBody>());
    set(E::LastHandCards, KindOf<LastHandCards>());
    set(E::WelcomeUserCb, KindOf<WelcomeUserCallbackBody>());
    set(E::TakeGameId, KindOf<TakeGameIdBody>());
    set(E::PlayersInfo, KindOf<PlayersInfoBody>());
    set(E::UserCardsValueTotal, KindOf<UserCardsValueBody>());
    set(E::AnnouncementPublic, KindOf<AnnouncementBody>());
    set(E::AllowPlay, KindOf<AllowPlayBody>());
    set(E::GameEndData, KindOf<GameEndBody>());
    set(E::ChargeUser, KindOf<BaseSocketReceive>());
    set(E::ReconnectGameState, KindOf<ReconnectGameStateBody>());
    set(E::DealCards, KindOf<DealCardsBody>());
    set(E::UserRates, KindOf<UserRatesBody>());
    return kinds;
}();

const BodyKind* KindFor(int eventId) {
    if (eventId < 0 || eventId >= kMaxId || !kKinds[eventId].make) return nullptr;
    return &kKinds[eventId];
}

}  // namespace

bool SocketBodyDecoder::Handles(int eventId) { return KindFor(eventId) != nullptr; }

SocketBodyDecoder::Body SocketBodyDecoder::Decode(int eventId, std::string_view rawJson, json::Reader reader) {
    const BodyKind* kind = KindFor(eventId);
    if (!kind) return nullptr;
    auto body = kind->make();
    if (!json::ReadText(kind->type(), body.get(), rawJson, reader)) return nullptr;
    return body;
}

SocketBodyDecoder::Body SocketBodyDecoder::DecodeTree(int eventId, const nlohmann::json& inner) {
    const BodyKind* kind = KindFor(eventId);
    if (!kind) return nullptr;
    auto body = kind->make();
    if (!json::ReadTree(kind->type(), body.get(), inner)) return nullptr;
    return body;
}

std::optional<SocketBodyDecoder::Publish> SocketBodyDecoder::DecodePublishFrame(std::string_view frameText) {
    using namespace simdjson;
    std::unique_ptr<dom::parser> oneOff;
    dom::element root;
    if (json::ParserFor(frameText.size(), oneOff).parse(frameText.data(), frameText.size()).get(root) != SUCCESS)
        return std::nullopt;
    dom::object frame;
    if (root.get(frame) != SUCCESS) return std::nullopt;
    std::string_view event;
    if (frame["event"].get(event) != SUCCESS || event != "#publish") return std::nullopt;

    Publish publish;
    dom::object data;
    if (frame["data"].get(data) != SUCCESS) return publish;
    std::string_view channel;
    if (data["channel"].get(channel) == SUCCESS) publish.channel.assign(channel);
    dom::element inner;
    if (data["data"].get(inner) != SUCCESS || inner.type() != dom::element_type::OBJECT) return publish;

    int eventId = 0;
    dom::element idElement;
    if (dom::object(inner)["event"].get(idElement) != SUCCESS) return publish;
    if (idElement.type() == dom::element_type::NULL_VALUE ||
        !json::ReadElement(json::TypeOf<int>(), &eventId, idElement))
        return publish;
    publish.eventId = eventId;

    if (const BodyKind* kind = KindFor(eventId)) {
        auto body = kind->make();
        if (json::ReadElement(kind->type(), body.get(), inner)) publish.body = std::move(body);
    }
    return publish;
}

}  // namespace zob

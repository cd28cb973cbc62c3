#include <gtest/gtest.h>

#include <typeinfo>

#include "net/SocketBodyDecoder.h"
#include "net/WebSocketEventBody.h"
#include "net/support/NetHarness.h"

namespace zob {
namespace {

using E = WebSocketEvents;

static_assert(std::is_same_v<WebSocketEventBody<E::PlayedCard>, PlayedCardBody>);
static_assert(std::is_same_v<WebSocketEventBody<E::ChargeUser>, BaseSocketReceive>);
static_assert(std::is_same_v<WebSocketEventBody<E::ForceLeave>, BaseSocketReceive>);
static_assert(IsDecodedWebSocketEvent<E::ChargeUser> && !IsDecodedWebSocketEvent<E::ForceLeave>);

TEST(EventSlots, TheDecoderMakesTheBodyTypeOfTheSlot) {
    int decoded = 0;
    ForEachDecodedWebSocketEvent([&]<class Entry>(Entry) {
        const int id = static_cast<int>(Entry::id);
        SCOPED_TRACE(WebSocketEventName(Entry::id));
        auto body = SocketBodyDecoder::Decode(id, "{\"event\":" + std::to_string(id) + "}");
        ASSERT_TRUE(body);
        const auto& made = *body;
        EXPECT_EQ(typeid(made), typeid(typename Entry::Type));
        ++decoded;
    });
    EXPECT_EQ(decoded, 21);
}

TEST(EventSlots, ObserveHandsTheTypedBodyOnTheMainThreadAndSkipsEmptyValues) {
    test::NetHarness h;
    auto& net = h.Make({});
    PlayedCardBody first;
    first.card = "f";
    first.nextUser = 17;
    net.Slot<E::PlayedCard>().WriteValue(first);

    std::vector<std::string> heard;
    auto subscription = net.Observe<E::PlayedCard>([&](const PlayedCardBody& body) { heard.push_back(body.card); });
    EXPECT_TRUE(heard.empty()) << "never inside the subscribing call";
    h.StepFrames(1);
    EXPECT_EQ(heard, std::vector<std::string>{"f"});

    net.Slot<E::PlayedCard>().Clear();
    PlayedCardBody second;
    second.card = "g";
    net.Slot<E::PlayedCard>().WriteValue(second);
    h.StepFrames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"f", "g"}));

    net.Slot<E::PlayedCard>().WriteValue(first);
    // The value is written first and the subscription ended before the frame step, so heard stays
    // at two while the slot still holds the body.
    subscription.Dispose();
    h.StepFrames(1);
    EXPECT_EQ(heard.size(), 2u) << "nothing after the subscription ends, even a value already queued";
    EXPECT_TRUE(net.HasEvent(E::PlayedCard));
    net.CloseRoomChannels();
    EXPECT_FALSE(net.HasEvent(E::PlayedCard));
}

}  // namespace
}  // namespace zob

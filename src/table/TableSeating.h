#pragma once

namespace zob::engine {
class Node;
}

namespace zob {

class Container;
struct UserInfo;

// The composition of the hands and seats at a table place: the gameplay screen names the place's
// nodes and the player, these put the hand and seat views there with fresh controllers.
void SeatHand(Container& container, engine::Node& hand, const UserInfo& userInfo, engine::Node& pile, bool isPlayer);
void SeatPlayer(Container& container, engine::Node& seat, const UserInfo& userInfo);
// The deal into this hand has ended: its held cards and offers go ahead.
void HandDealt(engine::Node& hand);

}  // namespace zob

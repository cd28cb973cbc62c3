#pragma once

namespace zob::engine {
class Node;
class SceneContext;
class Templates;
}  // namespace zob::engine

namespace zob {

struct UserInfo;

// The composition of the hands and seats: hand views made from their templates get a fresh hand
// controller, and a seated place gets its seat view with a fresh seat controller.
void RegisterSeatedViews(engine::Templates& templates);
void SeatHand(engine::SceneContext& context, engine::Node& hand, const UserInfo& userInfo, engine::Node& pile,
              bool isPlayer);
void SeatPlayer(engine::SceneContext& context, engine::Node& seat, const UserInfo& userInfo);
// The deal into this hand has ended: its held cards and offers go ahead.
void HandDealt(engine::Node& hand);

}  // namespace zob

/*
 * Gives each object the next id, counted from 1 to leave 0 free, and a shared token its destructor
 * marks dead.
 */
#include "engine/base/Object.h"

#include <atomic>

namespace zob::engine {
namespace {
std::atomic<ObjectId> gNextId{1};
}

Object::Object()
    : _id(gNextId.fetch_add(1, std::memory_order_relaxed)), _token(std::make_shared<detail::LifeToken>()) {}

Object::~Object() { _token->alive = false; }

}  // namespace zob::engine

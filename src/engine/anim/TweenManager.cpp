#include "engine/anim/TweenManager.h"

namespace zob::engine {

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

void TweenManager::Update(double) {}

void TweenManager::KillTarget(std::uint64_t) {}

}  // namespace zob::engine

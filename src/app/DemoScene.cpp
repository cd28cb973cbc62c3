#include "app/DemoScene.h"

#include "engine/core/Engine.h"

namespace zob {

std::shared_ptr<void> DemoScene::StartUp(engine::Engine&, const std::filesystem::path&) {
    return nullptr;
}

}  // namespace zob

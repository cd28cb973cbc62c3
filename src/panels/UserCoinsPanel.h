#pragma once

#include <optional>

#include <memory>
#include <string>

#include "engine/anim/TweenSlot.h"
#include "engine/core/Object.h"
#include "engine/reactive/CompositeDisposable.h"
#include "panels/UserCoinsPanelController.h"
#include "ui/BasePanel.h"

namespace zob::engine {
class Button;
class Node;
class Text;
}  // namespace zob::engine

namespace zob {

// The coin display: slides in from the left at the top of the lobby (with a store shortcut) or at
// the bottom of the store and the game result, and follows the balance as it changes.
class UserCoinsPanel : public BasePanel {
public:
    engine::Ref<engine::Text> _coinsCountText;
    engine::Ref<engine::Button> _storeButton;

    void BindTemplate(engine::TemplateBinder& binder) override;
    void Inject(std::unique_ptr<UserCoinsPanelController> controller) { _controller = std::move(controller); }

    void Initialize();
    void ShowOnTop(Callback beforeShow = {}, Callback afterShow = {});
    void ShowOnBottom(Callback beforeShow = {}, Callback afterShow = {});

    // "### ### ###" (nothing at all is "0").
    static std::string FormatCoins(int coins);

    static constexpr float HiddenX = -600;
    static constexpr float ShownX = 30;
    static constexpr float EdgeGap = 30;

protected:
    void OnDestroy() override;
    void ShowAnimation(Callback done) override;
    void HideAnimation(Callback done) override;

private:
    void PlaceAt(float y);
    void FitWidth(bool withStoreButton);

    std::unique_ptr<UserCoinsPanelController> _controller;
    engine::CompositeDisposable _disposables;
    engine::Ref<engine::Node> _container;
    float _panelHeigth = 0;
    std::optional<float> _fullWidth;
    bool _initialized = false;
    engine::TweenSlot _slide;
};

}  // namespace zob

#pragma once

#include <memory>

#include "engine/reactive/CompositeDisposable.h"
#include "engine/templates/TemplateBinder.h"
#include "ui/BaseScreen.h"

namespace zob::engine {
class Button;
class Image;
class Node;
}  // namespace zob::engine

namespace zob {

class LoadingScreenController;
class ScreenManager;

// The first screen: the login layout and the progress bar. Drives its controller and animates the
// bar; every report of progress starts a fill routine of its own (0.01 per 0.01 s), and the one for
// the full bar asks the controller to finish once the bar is full. A routine ends when its report
// is reached, when the bar is full, or when the loading is over.
// The start-up signs in with the local account by itself, so the layout's sign-in buttons (which
// would offer accounts this platform does not have) are not shown; the layout says it is signing in.
class LoadingScreen : public BaseScreen, public engine::ITemplateBound {
public:
    void BindTemplate(engine::TemplateBinder& binder) override;

    // Handed in once, before the screen wakes (by its template's factory, or a test).
    void Inject(std::unique_ptr<LoadingScreenController> controller, ScreenManager* screenManager);
    LoadingScreenController* Controller() const { return _controller.get(); }
    engine::Image* LoadingBar() const { return _loadingBar.Get(); }

    static constexpr float FillStep = 0.01f;
    static constexpr double FillWait = 0.01;
    static constexpr double LayoutScaleSeconds = 0.4;
    static constexpr double LoaderFadeSeconds = 0.3;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine FillBar(float progress);
    void ShowLoginLayout();

    engine::Ref<engine::Image> _loadingBar;
    engine::Ref<engine::Node> _loading;
    engine::Ref<engine::Image> _loader;
    engine::Ref<engine::Node> _appleLoginLayout;
    engine::Ref<engine::Node> _googleLoginLayout;
    engine::Ref<engine::Button> _fbAppleLayoutButton;
    engine::Ref<engine::Button> _fbGoogleLayoutButton;
    engine::Ref<engine::Button> _gmailButton;
    engine::Ref<engine::Button> _appleButton;
    engine::Ref<engine::Button> _tempUserButton;

    std::unique_ptr<LoadingScreenController> _controller;
    ScreenManager* _screenManager = nullptr;
    engine::CompositeDisposable _disposables;
};

}  // namespace zob

/*
 * Shows the login layout for the platform and turns the controller's progress reports into a
 * moving bar. Inject must come before Start, which otherwise logs an error and leaves the screen
 * idle. A fill routine that lands exactly on its report calls OnLoadingFinish, the signal the
 * controller needs before it can leave this screen.
 */
#include "ui/LoadingScreen.h"

#include "engine/anim/Tweens.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "ui/LoadingScreenController.h"
#include "ui/ScreenManager.h"

namespace zob {

using namespace engine;

void LoadingScreen::BindTemplate(TemplateBinder& binder) {
    binder.Fields(ZOB_VIEW_FIELD(_loadingBar), ZOB_VIEW_FIELD(_loading), ZOB_VIEW_FIELD(_loader),
                  ZOB_VIEW_FIELD(_appleLoginLayout), ZOB_VIEW_FIELD(_googleLoginLayout),
                  ZOB_VIEW_FIELD(_fbAppleLayoutButton), ZOB_VIEW_FIELD(_fbGoogleLayoutButton),
                  ZOB_VIEW_FIELD(_gmailButton), ZOB_VIEW_FIELD(_appleButton), ZOB_VIEW_FIELD(_tempUserButton));
}

void LoadingScreen::Inject(std::unique_ptr<LoadingScreenController> controller, ScreenManager* screenManager) {
    _controller = std::move(controller);
    _screenManager = screenManager;
}

void LoadingScreen::Start() {
    if (!_controller) {
        Log::Error("LoadingScreen: no controller");
        return;
    }
    _controller->Initialize();
    // Routines of successive reports can overlap; they add to the same bar, which then moves
    // faster.
    _disposables.Add(_controller->OnLoadingProgressUpdate.Add([this](float p) { StartRoutine(FillBar(p)); }));
    ShowLoginLayout();
    _controller->CheckAppForUpdate();
}

void LoadingScreen::OnDestroy() { _disposables.Dispose(); }

void LoadingScreen::ShowLoginLayout() {
    Node* layout = Application::GetPlatform() == Platform::Android ? _googleLoginLayout.Get() : _appleLoginLayout.Get();
    if (!layout) return;
    for (auto& button : {_fbAppleLayoutButton, _fbGoogleLayoutButton, _gmailButton, _appleButton, _tempUserButton})
        if (button) button->GetNode().SetActive(false);
    layout->SetActive(true);
    // The callback holds this Ref instead of `this`, so it does not depend on the screen still
    // being there.
    Ref<Image> loader = _loader;
    Tweens::ScaleTo(*layout, 1.0f, LayoutScaleSeconds).SetEase(Ease::Linear).OnComplete([loader] {
        if (auto* l = loader.Get()) Tweens::FadeTo(*l, 0.f, LoaderFadeSeconds);
    });
}

Routine LoadingScreen::FillBar(float progress) {
    // The parameter cannot change, so a report of zero draws nothing and idles until the loading
    // is over.
    while (progress == 0) {
        if (_controller && _controller->Finished()) co_return;
        co_await NextFrame();
    }
    if (auto* loader = _loader.Get()) Tweens::FadeTo(*loader, 0.f, LoaderFadeSeconds);
    if (auto* loading = _loading.Get()) loading->SetActive(true);
    while (auto* bar = _loadingBar.Get()) {
        // Tested before the full-bar check below: for a report of 1, a bar at exactly 1 must ask
        // for the finish, not just end.
        if (bar->FillAmount() == progress) {
            if (_controller) _controller->OnLoadingFinish();
            co_return;
        }
        // A fill that never lands on its report (0.5) has nothing left to do once the bar is full,
        // and none has once the loading is over.
        if (bar->FillAmount() >= 1.f || (_controller && _controller->Finished())) co_return;
        bar->SetFillAmount(bar->FillAmount() + FillStep);
        co_await Wait(FillWait);
    }
}

}  // namespace zob

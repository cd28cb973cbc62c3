/*
 * Turns a lost connection into a delayed scene reload and keeps a notice on screen meanwhile.
 * ConnectionLost picks the delay and arms a timer, the timer runs Attempt, and Attempt reloads the
 * scene, after asking the probe if one is set. An unanswered probe leads back to ConnectionLost.
 * _scheduled is held from the loss until the scene has loaded, Connected is called or the probe
 * fails, which keeps a second cycle from starting beside the first. _attempt outlives the reload
 * and is cleared only by the timer that Connected arms.
 */
#include "session/ConnectionKeeper.h"

#include <algorithm>
#include <random>

#include <fmt/format.h>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "localization/LocalizedText.h"

namespace zob {

using namespace engine;

ConnectionKeeper::ConnectionKeeper(Engine& engine, Application& application, std::string sceneName, Random random)
    : _engine(engine), _application(application), _sceneName(std::move(sceneName)), _random(std::move(random)) {
    // The generator sits behind a shared pointer, so copies of this function draw from one
    // sequence instead of repeating each other's numbers.
    if (!_random) {
        _random = [rng = std::make_shared<std::mt19937>(std::random_device{}())] {
            return std::uniform_real_distribution<double>(0, 1)(*rng);
        };
    }
    // Only from here on can the new scene's own loss schedule another reload.
    _sceneLoaded = _application.SceneLoaded.Add([this](const std::string&) {
        _scheduled = false;
        // The old scene's notice went with it; the new one keeps saying so until the server answers.
        if (IsReconnecting()) ShowNotice();
    });
}

ConnectionKeeper::~ConnectionKeeper() {
    _timer.Cancel();
    _healthy.Cancel();
}

Subscription ConnectionKeeper::UseProbe(Probe probe) {
    // If scene B sets its probe (owner 2) before scene A's token (owner 1) is disposed, 1 no
    // longer matches and B's probe stays.
    const std::uint64_t owner = ++_probeOwner;
    _probe = std::move(probe);
    Ref<ConnectionKeeper> self(this);
    return Subscription([this, self, owner] {
        // A later scene may have set its own probe before this one went.
        if (self && _probeOwner == owner) _probe = nullptr;
    });
}

double ConnectionKeeper::BackOff(int attempt) {
    if (attempt <= 0) return 0;
    // The cap also keeps the shift below small, however long the server stays away.
    if (attempt > 5) return 30;
    return static_cast<double>(1 << (attempt - 1));  // 1, 2, 4, 8, 16
}

void ConnectionKeeper::ConnectionLost(const std::string& why) {
    if (_scheduled) return;
    // Lost before it had stayed up long enough: the next wait is longer, not the first again.
    _healthy.Cancel();
    ++_attempt;
    _reconnecting = true;
    _scheduled = true;
    // The factor runs from 0.8 to 1.2, with the clamp holding it there whatever _random returns.
    // On attempt 3 the base is 4 s, so the wait falls between 3.2 and 4.8 s.
    const double jitter = 0.8 + 0.4 * std::clamp(_random(), 0.0, 1.0);
    _lastDelay = BackOff(_attempt) * jitter;
    Log::Warning(fmt::format("Connection lost ({}); reconnecting in {:.1f} s (attempt {})", why, _lastDelay, _attempt));
    ShowNotice();
    _timer = _engine.Routines().AfterRealTime(
        _lastDelay, [this] { Attempt(); }, this);
}

// _scheduled stays true while the probe is out, so losses reported in that time are ignored.
void ConnectionKeeper::Attempt() {
    if (!_probe) {
        _application.LoadScene(_sceneName);
        return;
    }
    Ref<ConnectionKeeper> self(this);
    _probe([this, self](bool answered) {
        // A late answer is dropped if the keeper is gone, or if Connected or a scene load has
        // already ended this attempt.
        if (!self || !_scheduled) return;
        if (answered) {
            _application.LoadScene(_sceneName);
            return;
        }
        // Must be cleared first, or ConnectionLost would return at once and the retries would end
        // here.
        _scheduled = false;
        ConnectionLost("the server is still unreachable");
    });
}

void ConnectionKeeper::Connected() {
    if (_reconnecting) Log::Info(fmt::format("Reconnected after {} attempt(s)", _attempt));
    _reconnecting = false;
    _timer.Cancel();
    _scheduled = false;
    HideNotice();
    // With no losses counted there is no back-off to reset. Otherwise the count is kept for now: a
    // drop 30 s after a welcome with _attempt at 2 makes it 3, and the next base wait is 4 s.
    if (_attempt == 0) return;
    _healthy.Cancel();
    _healthy = _engine.Routines().AfterRealTime(
        HealthySeconds,
        [this] {
            Log::Info("The connection has stayed up: the next loss starts the back-off again");
            _attempt = 0;
        },
        this);
}

void ConnectionKeeper::ShowNotice() {
    if (_notice) return;
    Node& node = _engine.GetScene().Layer(SceneLayer::Popups).AddChild(NoticeName);
    auto& canvas = node.AddComponent<Canvas>();
    canvas.SetOverrideSorting(true);
    canvas.SetSortingOrder(100);
    RectTransform& t = node.Transform();
    // At the bottom: the top of every screen holds the coin and avatar bars.
    t.SetAnchors({0.5f, 0.f}, {0.5f, 0.f});
    t.SetPivot({0.5f, 0.f});
    t.SetAnchoredPosition({0, 48});
    t.SetSizeDelta({560, 96});
    auto& back = node.AddComponent<Image>();
    back.SetSprite(Resources::Of(_engine).GetSprite("@rounded:48"));
    back.SetType(ImageType::Sliced);
    back.SetColor({0.118f, 0.118f, 0.141f, 0.9f});
    // Neither the back nor the text takes touches, so the notice does not block the controls under
    // it.
    back.SetRaycastTarget(false);
    Node& label = node.AddChild("Text");
    label.Transform().SetAnchors({0, 0}, {1, 1});
    label.Transform().SetSizeDelta({0, 0});
    auto& text = label.AddComponent<Text>();
    text.SetText(NoticeText);
    // Follows the language (and its font) like any authored text.
    label.AddComponent<LocalizedText>("reconnecting");
    text.SetFontSize(44);
    text.SetColor({0.949f, 0.788f, 0.298f, 1});
    text.SetAlignment(TextAnchor::MiddleCenter);
    text.SetRaycastTarget(false);
    _notice = node;
}

void ConnectionKeeper::HideNotice() {
    if (auto* notice = _notice.Get()) _engine.Destroy(*notice);
    _notice = nullptr;
}

}  // namespace zob

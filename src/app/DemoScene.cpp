/*
 * Builds a self-contained screen that exercises text, sprites, tweens, routines, pointer input and
 * sound. StartUp lays out the nodes through Place and Label, starts an endless tween on the coin
 * and hands the moving parts to a DemoView. Once started, the view runs the count-down and the
 * counting amount and reacts to the button. StartUp must have filled the view's pointers before
 * its Start runs, since Start relies on them.
 */
#include "app/DemoScene.h"

#include <string>

#include "engine/anim/TweenManager.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/resources/ProceduralSprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/NumberFormat.h"
#include "ui/Utils.h"

namespace zob {

using namespace engine;

namespace {

// Both anchors sit at the parent's middle, so center is an offset from there and the size delta is
// the full size. The coin's x of -380, for instance, is 380 units left of the middle.
Node& Place(Node& parent, std::string name, Vec2 center, Vec2 size) {
    Node& n = parent.AddChild(std::move(name));
    RectTransform& t = n.Transform();
    t.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    t.SetAnchoredPosition(center);
    t.SetSizeDelta(size);
    return n;
}

Text& Label(Node& parent, std::string name, Vec2 center, Vec2 size, std::string text, float fontSize,
            Color color = {1, 1, 1, 1}) {
    auto& label = Place(parent, std::move(name), center, size).AddComponent<Text>();
    label.SetText(std::move(text));
    label.SetFontSize(fontSize);
    label.SetColor(color);
    label.SetAlignment(TextAnchor::MiddleCenter);
    // Labels stay out of pointer hits; the one on the button covers its whole area and would
    // otherwise lie in the way.
    label.SetRaycastTarget(false);
    return label;
}

// Drives the moving parts: the count-down, the counting amount and the button.
class DemoView : public Component {
public:
    // These pointers do not own anything: the components belong to nodes under the same canvas
    // root as this view.
    Text* countDown = nullptr;
    Text* amount = nullptr;
    Text* clicks = nullptr;
    Image* buttonImage = nullptr;
    Button* button = nullptr;

protected:
    void Start() override {
        RestartCountDown();
        StartRoutine(Utils::SmoothNumberChange(0, 1234567, 2.0f, [this](int v) {
            amount->SetText(NumberFormat::Thousands(v));
        }));
        // The listeners capture this, so their subscriptions are held in the view itself.
        _subs.push_back(button->AddListener([this] {
            ++_clickCount;
            clicks->SetText("Clicks: " + std::to_string(_clickCount));
            // Without an audio service the click is still counted, just silently.
            if (auto* audio = GetEngine().GetService<AudioService>())
                audio->Effects().PlayOneShot(audio->Clip("click"));
        }));
        _subs.push_back(button->PointerEntered.Add([this] { buttonImage->SetColor(Hover); }));
        _subs.push_back(button->PointerExited.Add([this] { buttonImage->SetColor(Idle); }));
    }

private:
    // StartUp gives the button this same colour as a literal. Change both together, or the button
    // would switch to a different resting colour after the first hover.
    static constexpr Color Idle{0.85f, 0.25f, 0.2f, 1};
    static constexpr Color Hover{1.0f, 0.55f, 0.25f, 1};

    // Sets "10" at once, so that "Go!" from the previous round does not linger. The completion
    // callback schedules the next round through the engine's routines instead of calling back
    // directly, which leaves "Go!" visible for the pause.
    void RestartCountDown() {
        countDown->SetText("10");
        StartRoutine(Utils::CountDown(
            10, 1.0f, [this](int s) { countDown->SetText(s > 0 ? std::to_string(s) : "Go!"); },
            [this] {
                // Round again after a breath, so a long-running demo keeps moving.
                GetEngine().Routines().After(1.0, [this] { RestartCountDown(); }, this);
            }));
    }

    std::vector<Subscription> _subs;
    int _clickCount = 0;
};

}  // namespace

// The sprites are generated in code, so the assets path is not used. The result is null because
// the scene has no separate context object; its state lives in the nodes and components.
std::shared_ptr<void> DemoScene::StartUp(Engine& engine, const std::filesystem::path&) {
    Node& root = engine.GetScene().CreateRoot("DemoCanvas", SceneLayer::Screens);
    root.AddComponent<Canvas>();
    auto& bg = root.AddComponent<Image>();
    bg.SetColor(Color::FromRgba8(18, 84, 56));
    bg.SetRaycastTarget(false);

    Label(root, "Title", {0, 760}, {1000, 140}, "Zob Zob", 110, Color::FromRgba8(255, 214, 90));
    Label(root, "Chinese", {0, 630}, {1000, 100}, "你好，欢迎来玩！", 64);
    Label(root, "Latin", {0, 540}, {1000, 80}, "Cards, coins & <color=#FFD65A>friends</color>", 48);

    // A fan of three cards: rotated, rounded sprites.
    auto card = ProceduralSprites::RoundedRect(180, 260, 22);
    const Color cardColors[] = {Color::FromRgba8(245, 245, 240), Color::FromRgba8(220, 40, 50),
                                Color::FromRgba8(40, 90, 200)};
    for (int i = 0; i < 3; ++i) {
        // For i = 0, 1 and 2 the centres are at x = -200, 0 and 200 and the angles 15, 0 and -15.
        // At 180 wide, the cards would be 20 units apart if they were not rotated.
        Node& c = Place(root, "Card " + std::to_string(i), {-200.0f + 200 * i, 250}, {180, 260});
        c.Transform().SetLocalRotation(15.0f - 15 * i);
        auto& img = c.AddComponent<Image>(card);
        img.SetColor(cardColors[i]);
        img.SetRaycastTarget(false);
    }

    // A coin gliding back and forth with easing.
    Node& coin = Place(root, "Coin", {-380, 20}, {110, 110});
    auto& coinImage = coin.AddComponent<Image>(ProceduralSprites::Circle(110));
    coinImage.SetColor(Color::FromRgba8(255, 200, 40));
    coinImage.SetRaycastTarget(false);
    // The tween's getter and setter hold this reference, so it has to stay valid as long as the
    // tween runs. The setter reads y back and changes x alone, between -380 and 380.
    RectTransform& ct = coin.Transform();
    engine.Tweens()
        .To<float>(&coin, [&ct] { return ct.AnchoredPosition().x; },
                   [&ct](float x) { ct.SetAnchoredPosition({x, ct.AnchoredPosition().y}); }, 380.0f, 1.6)
        .SetEase(Ease::InOutSine)
        .SetLoops(kInfiniteLoops, LoopType::Yoyo);

    auto& view = root.AddComponent<DemoView>();
    // The blank text is a placeholder until the counting routine sets the first number.
    view.amount = &Label(root, "Amount", {0, -150}, {900, 110}, " ", 90, Color::FromRgba8(255, 214, 90));
    view.countDown = &Label(root, "CountDown", {0, -300}, {600, 140}, "10", 120);

    Node& buttonNode = Place(root, "Button", {0, -520}, {520, 150});
    view.buttonImage = &buttonNode.AddComponent<Image>(ProceduralSprites::RoundedRect(520, 150, 40));
    view.buttonImage->SetColor({0.85f, 0.25f, 0.2f, 1});
    view.button = &buttonNode.AddComponent<Button>();
    // A child of the button node, so the caption follows the button if it is moved.
    Label(buttonNode, "Label", {0, 0}, {520, 150}, "Tap me", 64);
    view.clicks = &Label(root, "Clicks", {0, -680}, {800, 80}, "Clicks: 0", 48);
    return nullptr;
}

}  // namespace zob

/*
 * Lists the visible graphics of the scene and writes them out as JSON. Collect starts a
 * depth-first walk at each child of the scene root, handing down the accumulated alpha, path and
 * input reachability. ToJson turns the entries into text, and Write joins both steps and stores
 * the result through AtomicFile.
 */
#include "ui/UiDump.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/prefs/AtomicFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/Text.h"

namespace zob {

using namespace engine;

namespace {

struct Inherited {
    float alpha = 1;
    bool reachable = true;  // pointer input can get here
    std::string path;
};

// The inherited state is passed by value, so what one branch changes never leaks into its
// siblings. Nested groups multiply: 0.5 inside 0.5 leaves 0.25 for the nodes below. A parent's
// entry comes before those of its children.
void Walk(const Node& node, Inherited in, std::vector<UiDump::Entry>& out) {
    if (!node.ActiveInHierarchy()) return;
    if (const auto* canvas = node.GetComponent<Canvas>(); canvas && !canvas->Enabled()) return;
    if (const auto* group = node.GetComponent<CanvasGroup>()) {
        in.alpha *= group->Alpha();
        // Nothing sets this back to true further down, so one blocking group cuts off input for
        // its whole subtree.
        if (!group->BlocksRaycasts() || !group->Interactable()) in.reachable = false;
    }
    if (const auto* raycaster = node.GetComponent<Raycaster>(); raycaster && !raycaster->Enabled())
        in.reachable = false;
    in.path = in.path.empty() ? node.Name() : in.path + "/" + node.Name();
    // A faded-out group ends the walk here with all its children, whereas a graphic that is
    // transparent by its own colour only loses its own entry below.
    if (in.alpha <= 0.001f) return;

    const auto* graphic = node.GetComponent<Graphic>();
    if (graphic && graphic->Enabled() && graphic->EffectiveColor().a * in.alpha > 0.001f) {
        const Rect r = node.Transform().WorldBounds();
        // Rectangles of half a pixel or less in either direction are left out, but their children
        // are still visited.
        if (r.width > 0.5f && r.height > 0.5f) {
            UiDump::Entry e;
            e.name = node.Name();
            e.path = in.path;
            e.x = r.x, e.y = r.y, e.width = r.width, e.height = r.height;
            if (const auto* text = node.GetComponent<Text>()) e.text = text->GetText();
            // A tap lands on a raycast graphic and goes up to the nearest button.
            if (in.reachable && graphic->RaycastTarget()) {
                // The search goes up the parents, so a label inside a button reports that button's
                // state. Without a button, takesInput stays false.
                if (const auto* button = node.GetComponentInParent<Button>()) e.takesInput = button->IsInteractable();
            }
            out.push_back(std::move(e));
        }
    }
    for (const auto& child : node.Children()) Walk(*child, in, out);
}

}  // namespace

std::vector<UiDump::Entry> UiDump::Collect(Engine& engine) {
    std::vector<Entry> out;
    Inherited root;
    // With the event system disabled, no entry can report takesInput.
    root.reachable = EventSystem::Of(engine).Enabled();
    for (const auto& child : engine.GetScene().Root().Children()) Walk(*child, root, out);
    return out;
}

std::string UiDump::ToJson(const std::vector<Entry>& entries) {
    nlohmann::json list = nlohmann::json::array();
    for (const Entry& e : entries) {
        list.push_back({{"name", e.name},
                        {"path", e.path},
                        {"rect", {{"x", e.x}, {"y", e.y}, {"width", e.width}, {"height", e.height}}},
                        {"text", e.text},
                        {"takesInput", e.takesInput}});
    }
    // Texts are UTF-8 as typed; anything else is replaced rather than refused.
    return list.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool UiDump::Write(Engine& engine, const std::filesystem::path& file, std::string* error) {
    return AtomicFile::Write(file, ToJson(Collect(engine)), 0644, error);
}

}  // namespace zob

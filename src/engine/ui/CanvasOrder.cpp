/*
 * Builds the ordered list of subtrees that are drawn and hit as separate canvases. For each active
 * layer, Visit gathers the canvases depth first, a sort arranges them by sortingOrder, and they
 * are appended after the layer node. IsSeparateCanvas gives walkers of one root the matching rule
 * for where to stop.
 */
#include "engine/ui/CanvasOrder.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"

namespace zob::engine {

namespace {
struct Entry {
    CanvasRoot root;
    int order;
    std::size_t seq;
};

void Visit(Node& node, bool underCanvas, std::vector<Entry>& out, std::size_t& seq) {
    for (const auto& childPtr : node.Children()) {
        Node& child = *childPtr;
        if (!child.ActiveInHierarchy()) continue;
        bool inside = underCanvas;
        if (auto* canvas = child.GetComponent<Canvas>()) {
            // Skips the whole subtree, so nested canvases with overrideSorting vanish along with a
            // disabled one.
            if (!canvas->Enabled()) continue;
            if (!underCanvas || canvas->OverrideSorting())
                out.push_back({{&child, false}, canvas->SortingOrder(), ++seq});
            inside = true;
        }
        Visit(child, inside, out, seq);
    }
}
}  // namespace

std::vector<CanvasRoot> CollectCanvasRoots(Scene& scene) {
    std::vector<CanvasRoot> roots;
    CollectCanvasRoots(scene, roots);
    return roots;
}

void CollectCanvasRoots(Scene& scene, std::vector<CanvasRoot>& roots) {
    roots.clear();
    thread_local std::vector<Entry> entries;
    for (SceneLayer layer : {SceneLayer::Screens, SceneLayer::Panels, SceneLayer::Popups}) {
        Node& layerNode = scene.Layer(layer);
        if (!layerNode.ActiveInHierarchy()) continue;
        entries.clear();
        std::size_t seq = 0;
        Visit(layerNode, false, entries, seq);
        // Stability keeps ties in tree order: orders 5, 0, 5 become 0, 5, 5 with the earlier 5
        // still first.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.order < b.order; });
        roots.push_back({&layerNode, true});
        for (const auto& e : entries) roots.push_back(e.root);
    }
}

bool IsSeparateCanvas(const Node& child, const CanvasRoot& root) {
    if (&child == root.node) return false;
    auto* canvas = child.GetComponent<Canvas>();
    if (!canvas) return false;
    // Mirrors the test in Visit; if the two differed, a canvas could be walked twice or not at
    // all.
    return root.isLayer || canvas->OverrideSorting();
}

}  // namespace zob::engine

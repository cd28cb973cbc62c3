#pragma once

#include <vector>

namespace zob::engine {

class Node;
class Scene;

// A subtree drawn and hit as one canvas: the canvases at the top of each layer (and nested ones with
// overrideSorting), plus each layer node itself for whatever lies under it outside any canvas.
struct CanvasRoot {
    Node* node;
    bool isLayer;  // the layer node: every canvas met under it is a root of its own
};

// In drawing order: layers bottom to top; within a layer the layer node first, then canvases by
// sortingOrder, ties in tree order. Inactive subtrees and disabled canvases are left out.
std::vector<CanvasRoot> CollectCanvasRoots(Scene& scene);
// The same into a list kept by the caller, so a steady frame allocates nothing.
void CollectCanvasRoots(Scene& scene, std::vector<CanvasRoot>& out);

// Whether `child`, met while walking the canvas root `root`, is drawn as a root of its own instead.
bool IsSeparateCanvas(const Node& child, const CanvasRoot& root);

}  // namespace zob::engine

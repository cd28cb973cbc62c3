/*
 * Derives rectangles, positions and matrices from a node's anchors, pivot, offsets, scale and
 * rotation. Nothing is cached: sizes and world values are worked out through the parent chain on
 * each call, so a change to an ancestor shows at the next read, at a cost that grows with depth.
 * World-space setters go the other way, converting into the parent's space and storing local
 * fields. A root is laid out against a default Rect.
 */
#include "engine/core/RectTransform.h"

#include <algorithm>
#include <limits>

#include "engine/core/Node.h"

namespace zob::engine {
const RectTransform* RectTransform::ParentTransform() const {
    const Node* parent = _node->Parent();
    return parent ? &parent->Transform() : nullptr;
}

engine::Rect RectTransform::ParentRect() const {
    const RectTransform* parent = ParentTransform();
    return parent ? parent->Rect() : engine::Rect{};
}

// The pivot picks a point between the two anchors. With x anchors 0 and 1, pivot 0.25 and a parent
// spanning -400 to 400, the reference is -400 + 800 * 0.25 = -200.
Vec2 RectTransform::AnchorReference(const engine::Rect& parent) const {
    const Vec2 fraction = _anchorMin + Vec2::Scale(_anchorMax - _anchorMin, _pivot);
    return parent.Min() + Vec2::Scale(parent.Size(), fraction);
}

// Anchors 0.25 and 0.75 in a parent 800 wide, with a size delta of 20, give 400 + 20 = 420.
Vec2 RectTransform::Size() const { return Vec2::Scale(ParentRect().Size(), _anchorMax - _anchorMin) + _sizeDelta; }

engine::Rect RectTransform::Rect() const {
    const Vec2 size = Size();
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

// Solves the Size formula for the delta: a width of 300 with anchors 0 and 1 in a parent 800 wide
// stores -500. The pivot stays in place, so the edges move around it.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const engine::Rect parent = ParentRect();
    if (axis == 0) _sizeDelta.x = size - parent.width * (_anchorMax.x - _anchorMin.x);
    else _sizeDelta.y = size - parent.height * (_anchorMax.y - _anchorMin.y);
}

void RectTransform::StretchToParent() {
    _anchorMin = {0, 0};
    _anchorMax = {1, 1};
    _sizeDelta = {0, 0};
    _anchoredPosition = {0, 0};
}

Vec3 RectTransform::LocalPosition() const { return {AnchorReference(ParentRect()) + _anchoredPosition, _localZ}; }

// Stored relative to the present anchors, pivot and parent rectangle; changing those later moves
// the node.
void RectTransform::SetLocalPosition(Vec3 p) {
    _anchoredPosition = p.XY() - AnchorReference(ParentRect());
    _localZ = p.z;
}

Mat3 RectTransform::LocalMatrix() const {
    const Vec3 p = LocalPosition();
    return Mat3::Trs(p.XY(), _localRotation, _localScale.XY());
}

Mat3 RectTransform::LocalToWorldMatrix() const {
    const RectTransform* parent = ParentTransform();
    // The parent's matrix stands on the left, so a point passes through this node's transform
    // first and the root's last.
    return parent ? parent->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
}

// Depth is a plain sum up the chain; scale and rotation do not affect it.
float RectTransform::WorldZ() const {
    float z = _localZ;
    for (const Node* n = _node->Parent(); n; n = n->Parent()) z += n->Transform()._localZ;
    return z;
}

// Local space starts at the pivot, so the node's own rotation and scale play no part and just the
// parent's matrix is needed.
Vec3 RectTransform::Position() const {
    const RectTransform* parent = ParentTransform();
    const Vec2 local = LocalPosition().XY();
    const Vec2 world = parent ? parent->LocalToWorldMatrix().TransformPoint(local) : local;
    return {world, WorldZ()};
}

void RectTransform::SetPosition(Vec3 world) {
    const RectTransform* parent = ParentTransform();
    const Vec2 local = parent ? parent->WorldToLocalMatrix().TransformPoint(world.XY()) : world.XY();
    const float parentZ = parent ? parent->WorldZ() : 0;
    SetLocalPosition({local, world.z - parentZ});
}

// Angles are summed without wrapping, so 350 under 20 reads 370.
float RectTransform::Rotation() const {
    float r = _localRotation;
    for (const Node* n = _node->Parent(); n; n = n->Parent()) r += n->Transform()._localRotation;
    return r;
}

void RectTransform::SetRotation(float degrees) {
    const RectTransform* parent = ParentTransform();
    _localRotation = degrees - (parent ? parent->Rotation() : 0);
}

void RectTransform::RotateAround(Vec2 worldCentre, float degrees) {
    const Vec3 p = Position();
    SetPosition({engine::RotateAround(p.XY(), worldCentre, degrees), p.z});
    SetRotation(Rotation() + degrees);
}

Vec2 RectTransform::OffsetMin() const { return _anchoredPosition - Vec2::Scale(_sizeDelta, _pivot); }

Vec2 RectTransform::OffsetMax() const { return _anchoredPosition + Vec2::Scale(_sizeDelta, Vec2::One() - _pivot); }

// Size and position change together to hold the opposite edge. With size delta 100, pivot 0.5 and
// position 0 the edges are -50 and 50; setting the minimum to -30 gives size delta 80 and position
// 10, so the maximum stays 50.
void RectTransform::SetOffsetMin(Vec2 v) {
    const Vec2 change = v - OffsetMin();
    _sizeDelta -= change;
    _anchoredPosition += Vec2::Scale(change, Vec2::One() - _pivot);
}

void RectTransform::SetOffsetMax(Vec2 v) {
    const Vec2 change = v - OffsetMax();
    _sizeDelta += change;
    _anchoredPosition += Vec2::Scale(change, _pivot);
}

// Multiplied axis by axis without regard to rotation, so it is approximate under rotated, unevenly
// scaled parents.
Vec3 RectTransform::LossyScale() const {
    Vec3 s = _localScale;
    for (const Node* n = _node->Parent(); n; n = n->Parent()) s = Vec3::Scale(s, n->Transform()._localScale);
    return s;
}

Vec3 RectTransform::TransformPoint(Vec3 local) const {
    return {LocalToWorldMatrix().TransformPoint(local.XY()), WorldZ() + local.z};
}

Vec3 RectTransform::InverseTransformPoint(Vec3 world) const {
    return {WorldToLocalMatrix().TransformPoint(world.XY()), world.z - WorldZ()};
}

std::array<Vec3, 4> RectTransform::LocalCorners() const {
    const engine::Rect r = Rect();
    return {Vec3{r.XMin(), r.YMin(), 0}, Vec3{r.XMin(), r.YMax(), 0}, Vec3{r.XMax(), r.YMax(), 0},
            Vec3{r.XMax(), r.YMin(), 0}};
}

std::array<Vec3, 4> RectTransform::WorldCorners() const {
    const Mat3 m = LocalToWorldMatrix();
    const float z = WorldZ();
    auto corners = LocalCorners();
    for (auto& c : corners) c = {m.TransformPoint(c.XY()), z};
    return corners;
}

engine::Rect RectTransform::WorldBounds() const {
    const auto corners = WorldCorners();
    // Starting from the opposite extremes lets the first corner replace both. All four corners are
    // compared because rotation or a negative scale can change which one is outermost.
    Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vec2 hi{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (const auto& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return engine::Rect::MinMax(lo, hi);
}

}  // namespace zob::engine

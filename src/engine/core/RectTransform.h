#pragma once

#include <array>

#include "engine/base/Math.h"

namespace zob::engine {

class Node;

// Layout of a node in its parent's rectangle, with the UI toolkit's usual semantics:
//  - the anchors are fractions of the parent's rectangle; the pivot a fraction of this one;
//  - anchoredPosition places the pivot relative to the anchors' reference point;
//  - size = (anchorMax - anchorMin) * parent size + sizeDelta;
//  - local space has its origin at the pivot; world space is canvas pixels, y up.
// Rotation is about z in degrees; the world matrix is parent * translate * rotate * scale.
class RectTransform {
public:
    explicit RectTransform(Node& node) : _node(&node) {}
    RectTransform(const RectTransform&) = delete;
    RectTransform& operator=(const RectTransform&) = delete;

    Node& GetNode() const { return *_node; }

    Vec2 AnchorMin() const { return _anchorMin; }
    Vec2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMin(Vec2 v) { _anchorMin = v; }
    void SetAnchorMax(Vec2 v) { _anchorMax = v; }
    void SetAnchors(Vec2 min, Vec2 max) {
        _anchorMin = min;
        _anchorMax = max;
    }
    Vec2 Pivot() const { return _pivot; }
    void SetPivot(Vec2 v) { _pivot = v; }
    Vec2 AnchoredPosition() const { return _anchoredPosition; }
    void SetAnchoredPosition(Vec2 v) { _anchoredPosition = v; }
    Vec3 AnchoredPosition3D() const { return {_anchoredPosition, _localZ}; }
    void SetAnchoredPosition3D(Vec3 v) {
        _anchoredPosition = v.XY();
        _localZ = v.z;
    }
    Vec2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vec2 v) { _sizeDelta = v; }
    // Changes sizeDelta so that the rectangle gets this size along one axis (0 = x, 1 = y).
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Stretches over the whole parent rectangle.
    void StretchToParent();
    // Edges relative to the anchors: offsetMin the lower-left, offsetMax the upper-right. Setting one
    // moves that edge only.
    Vec2 OffsetMin() const;
    Vec2 OffsetMax() const;
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);

    // Rectangle in local space (relative to the pivot).
    engine::Rect Rect() const;
    Vec2 Size() const;

    Vec3 LocalPosition() const;
    void SetLocalPosition(Vec3 p);
    Vec3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vec3 s) { _localScale = s; }
    float LocalRotation() const { return _localRotation; }  // degrees about z
    void SetLocalRotation(float degrees) { _localRotation = degrees; }

    // World pivot position, rotation and lossy scale.
    Vec3 Position() const;
    void SetPosition(Vec3 world);
    float Rotation() const;
    void SetRotation(float degrees);
    Vec3 LossyScale() const;
    // Turns the node by `degrees` about a world point: its position goes round the point and its own
    // rotation grows by the same angle, as a picture pinned to a turning wheel.
    void RotateAround(Vec2 worldCentre, float degrees);

    Mat3 LocalMatrix() const;
    Mat3 LocalToWorldMatrix() const;
    Mat3 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
    Vec2 LocalToWorld(Vec2 local) const { return LocalToWorldMatrix().TransformPoint(local); }
    Vec2 WorldToLocal(Vec2 world) const { return WorldToLocalMatrix().TransformPoint(world); }
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    // Corners of the rectangle in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec3, 4> WorldCorners() const;
    std::array<Vec3, 4> LocalCorners() const;

    // Axis-aligned bounds of the world corners.
    engine::Rect WorldBounds() const;

private:
    const RectTransform* ParentTransform() const;
    engine::Rect ParentRect() const;
    Vec2 AnchorReference(const engine::Rect& parent) const;
    float WorldZ() const;

    Node* _node;
    Vec2 _anchorMin{0.5f, 0.5f};
    Vec2 _anchorMax{0.5f, 0.5f};
    Vec2 _pivot{0.5f, 0.5f};
    Vec2 _anchoredPosition{0, 0};
    Vec2 _sizeDelta{100, 100};
    float _localZ = 0;
    Vec3 _localScale{1, 1, 1};
    float _localRotation = 0;
};

}  // namespace zob::engine

#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/base/Math.h"
#include "engine/resources/Sprite.h"

struct SDL_Surface;

namespace zob::engine {

// Output pixels, half-open.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    bool Intersects(const PixelBox& o) const {
        return !Empty() && !o.Empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
    PixelBox Intersect(const PixelBox& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    PixelBox Union(const PixelBox& o) const {
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    long long Area() const { return Empty() ? 0 : (long long)(x1 - x0) * (y1 - y0); }
    bool operator==(const PixelBox&) const = default;
};

// Draws sprites as textured convex polygons in canvas coordinates (origin at the bottom-left,
// y up) into an RGBA32 picture, with our own software rasterizer. The canvas is scaled to fit the
// picture and centred (letterboxed). A window shows such a picture (see RenderSurface).
//
// A frame is gathered between BeginFrame and EndFrame and drawn at EndFrame only when it differs
// from the last frame drawn: its fingerprint covers the output size, the clear colours, every clip
// and every polygon with its picture's id and version. So a screen where nothing changed costs the
// walk that gathers it, and no drawing or present (FrameDrawn tells the caller). Invalidate forces
// the next frame out (window exposed, screenshot of a presented window).
//
// The picture of the last frame stays, so a frame whose polygons are the last frame's, in order,
// except a few changed, added or dropped redraws only the pixel boxes of those few (where they
// were and where they are): each box is cleared and every polygon touching it drawn again, clipped
// to it. A frame that changes most of the picture is drawn whole; so is the first, and any after
// Invalidate. ChangedBoxes lists what the last drawn frame changed, for a window to present only
// that.
// Invariant: a polygon's box holds every pixel it can change. That is the box around its corners,
// cut, for a large picture whose visible texels lie within a disc around its centre (a ring, a
// round badge), to the box around where that disc lands: a texel of alpha 0 changes no pixel,
// so a turning ring redraws the square around it, not the larger box of its turned corners.
// Such a picture's polygon also keeps where that disc, and the disc of empty texels around its
// centre (a ring's hole), land (`round`): it may change only the pixels of its box between the
// two circles, so it adds as a stack of bands around its rim, not its whole square (the pile
// lying in a turning circle's hole is not redrawn).
class Painter {
public:
    struct Vertex {
        Vec2 position;  // canvas units
        Vec2 uv;  // 0..1, v from the top of the picture
        Color color;  // straight alpha, multiplied with the picture
    };

    // Draws straight into an RGBA32 surface, which must outlive the painter.
    explicit Painter(SDL_Surface* surface);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Fits a canvas of this size into the output of the renderer. Call once per frame.
    void BeginFrame(Vec2 canvasSize, Color clear, Color letterbox = {0, 0, 0, 1});
    // Draws the gathered frame if it changed; FrameDrawn says whether it did.
    void EndFrame();
    bool FrameDrawn() const { return _frameDrawn; }
    // Parts of the last drawn frame that were redrawn alone; 0 when it was drawn whole.
    std::size_t RedrawnParts() const { return _redrawnParts; }
    // Output pixels the last drawn frame changed: its redrawn parts, or the whole output.
    const std::vector<PixelBox>& ChangedBoxes() const { return _changed; }
    void Invalidate() { _invalid = true; }

    float Scale() const { return _scale; }
    Vec2 Offset() const { return _offset; }
    Vec2 CanvasSize() const { return _canvas; }
    // Output pixels (origin top-left) to canvas units and back.
    Vec2 OutputToCanvas(Vec2 pixel) const;
    Vec2 CanvasToOutput(Vec2 canvas) const;

    // Axis-aligned clip in canvas units; nullopt clears it.
    void SetClip(std::optional<Rect> clip);
    // A convex clip (a rotated mask's corners, canvas units) applied on top of the rectangle clip;
    // polygons are cut to it before drawing. Pushes nest.
    void PushClipPolygon(const std::array<Vec2, 4>& corners);
    void PopClipPolygon();

    // A convex polygon (up to 16 vertices); the colour of the first vertex tints all of it.
    void DrawConvex(const Sprite* sprite, const Vertex* vertices, int count);
    // A quad with corners in order bottom-left, top-left, top-right, bottom-right.
    void DrawQuad(const Sprite* sprite, const Vec2 corners[4], Rect uv, Color color);

private:
    void Hash(const void* data, std::size_t size);
    // The gathered frame, drawn for real.
    void ClearNow(bool covered);
    // The first polygon is an opaque picture at full alpha over the whole output: clearing first
    // would be overwritten pixel for pixel.
    bool FirstDrawCoversOutput();
    void ClipNow(const std::optional<Rect>& clip);
    void DrawNow(const Sprite* sprite, const Vertex* vertices, int count);

    SDL_Surface* _surface = nullptr;
    std::unique_ptr<class SoftwareRasterizer> _raster;
    std::shared_ptr<Sprite> _white;
    Vec2 _canvas{1080, 1920};
    Vec2 _offset{0, 0};
    float _scale = 1;

    void DrawClipped(const Sprite* sprite, const Vertex* vertices, int count);
    std::vector<std::array<Vec2, 4>> _clipPolygons;

    // In output pixels: every pixel the polygon changes has its centre within `outer` of the centre
    // and not within `inner`. Outer 0: no such bound.
    struct Round {
        float cx = 0, cy = 0, outer = 0, inner = 0;
    };
    // The frame being gathered: polygons (first vertex, count) and clip changes, in order.
    struct Command {
        const Sprite* sprite;  // null with count 0: a clip change
        int first, count;
        std::optional<Rect> clip;
        std::uint64_t key = 0;  // a polygon's picture, corners, colour and clip
        PixelBox box;  // the output pixels a polygon may touch
        Round round;  // where a round picture's visible band lands; none by default
    };
    // A frame that differs from the last in a few polygons only redraws the parts those polygons
    // cover, before and after: the rest of the picture is already right.
    // Parts are cut by clipping, and the rasterizer draws a pixel the same however it is clipped.
    bool RedrawChangedParts(bool covered);
    void DrawAll(const PixelBox* part);
    PixelBox InnerBox() const;
    // How far from its centre a picture's visible texels reach (radius, 0 when that bounds
    // nothing: a texel near a corner is visible) and how near they come (hole, 0 when none), in
    // texels. Computed once per picture and version.
    struct Reach {
        std::uint64_t version = 0;
        float radius = 0, hole = 0;
    };
    const Reach& ReachOf(const Sprite& sprite);
    // The command's box cut to where the visible disc of `sprite` lands under this polygon's texel
    // mapping, and its `round` set from the discs of visible and empty texels.
    void CutToReach(const Sprite& sprite, const Vertex* vertices, int count, Command& c);
    std::unordered_map<std::uint64_t, Reach> _reach;
    PixelBox ClipPixels(const Rect& clip) const;
    const PixelBox* _part = nullptr;
    PixelBox _gatherClip;
    std::uint64_t _frameKey = 0, _drawnFrameKey = 0;
    struct Drawn {
        std::uint64_t key;
        PixelBox box;
        Round round;
    };
    std::vector<Drawn> _drawnPolygons;
    std::vector<const Command*> _polygons;  // this frame's, without clip changes
    std::vector<PixelBox> _parts;
    std::vector<PixelBox> _changed;
    std::size_t _redrawnParts = 0;
    std::vector<Command> _commands;
    std::vector<Vertex> _vertices;
    Color _clear, _letterbox;
    int _outputWidth = 0, _outputHeight = 0;
    std::uint64_t _hash = 0, _drawnHash = 0;
    bool _invalid = true, _frameDrawn = false;
    struct {
        std::uint64_t id = 0, version = 0;
        bool opaque = false;
    } _opaqueCheck;  // the last picture FirstDrawCoversOutput looked through
};

}  // namespace zob::engine

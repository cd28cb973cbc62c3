#include "engine/render/Painter.h"

#include "engine/render/SoftwareRasterizer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zob::engine {

Painter::Painter(SDL_Surface* surface)
    : _surface(surface), _raster(std::make_unique<SoftwareRasterizer>(static_cast<std::uint8_t*>(surface->pixels),
                                                                      surface->w, surface->h, surface->pitch)),
      _white(std::make_shared<Sprite>(1, 1, std::vector<std::uint8_t>{255, 255, 255, 255})) {}

Painter::~Painter() = default;

void Painter::Hash(const void* data, std::size_t size) {
    // FNV-1a: a frame is a few thousand bytes, and a collision only skips one frame.
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) _hash = (_hash ^ bytes[i]) * 1099511628211ull;
}

void Painter::BeginFrame(Vec2 canvasSize, Color clear, Color letterbox) {
    _clipPolygons.clear();
    _commands.clear();
    _vertices.clear();
    _frameDrawn = false;
    _canvas = canvasSize;
    _clear = clear;
    _letterbox = letterbox;
    const int ow = _surface->w, oh = _surface->h;
    _scale = std::min(ow / std::max(canvasSize.x, 1.f), oh / std::max(canvasSize.y, 1.f));
    if (!(_scale > 0)) _scale = 1;
    _offset = {(ow - canvasSize.x * _scale) / 2, (oh - canvasSize.y * _scale) / 2};
    _outputWidth = ow;
    _outputHeight = oh;
    _hash = 14695981039346656037ull;
    const float frame[] = {float(ow), float(oh), canvasSize.x, canvasSize.y, clear.r,    clear.g,
                           clear.b,   clear.a,   letterbox.r,  letterbox.g,  letterbox.b};
    Hash(frame, sizeof frame);
    _frameKey = _hash;
    _gatherClip = {0, 0, ow, oh};
}

void Painter::EndFrame() {
    if (!_invalid && _hash == _drawnHash) return;
    const bool covered = FirstDrawCoversOutput();
    _redrawnParts = 0;
    if (!_invalid && _frameKey == _drawnFrameKey && RedrawChangedParts(covered)) {
        _changed = _parts;
    } else {
        ClearNow(covered);
        DrawAll(nullptr);
        _raster->SetClip(nullptr);
        _changed = {PixelBox{0, 0, _outputWidth, _outputHeight}};
    }
    _drawnPolygons.clear();
    for (const Command& c : _commands)
        if (c.count > 0) _drawnPolygons.push_back({c.key, c.box, c.round});
    _drawnFrameKey = _frameKey;
    _drawnHash = _hash;
    _invalid = false;
    _frameDrawn = true;
}

void Painter::DrawAll(const PixelBox* part) {
    _part = part;
    if (part) {
        // Polygons recorded before the first SetClip have no clip command in front of them, so the
        // part's own clip must be in place before the replay starts.
        const SoftwareRasterizer::ClipRect c{part->x0, part->y0, part->x1, part->y1};
        _raster->SetClip(&c);
    }
    for (const Command& c : _commands) {
        // Clips are replayed even when the polygons around them are skipped, because a later
        // polygon inside the part depends on the latest one.
        if (c.count == 0) ClipNow(c.clip);
        else if (!part || c.box.Intersects(*part)) DrawNow(c.sprite, &_vertices[c.first], c.count);
    }
    _part = nullptr;
}

namespace {
void AddPart(std::vector<PixelBox>& parts, PixelBox box) {
    if (box.Empty()) return;
    // Overlapping parts become one when that adds little, so few pixels are drawn twice; a small part
    // overlapping a large one stays apart (each part is cleared and drawn whole, so an overlap drawn
    // twice comes out the same), rather than growing into the box around both.
    for (std::size_t i = 0; i < parts.size();) {
        const PixelBox both = box.Union(parts[i]);
        if (parts[i].Intersects(box) && both.Area() * 4 <= (box.Area() + parts[i].Area()) * 5) {
            box = box.Union(parts[i]);
            parts.erase(parts.begin() + std::ptrdiff_t(i));
            i = 0;
        } else {
            ++i;
        }
    }
    parts.push_back(box);
}

// A round picture's box as horizontal bands, each cut to the rim's reach at its rows and split
// around the hole where the hole spans all of them.
template <typename Round>
void AddPart(std::vector<PixelBox>& parts, PixelBox box, const Round& round) {
    constexpr int kBands = 8;
    if (!(round.outer > 0) || box.Empty() || box.y1 - box.y0 < 2 * kBands) return AddPart(parts, box);
    const int height = box.y1 - box.y0;
    for (int b = 0; b < kBands; ++b) {
        const int y0 = box.y0 + height * b / kBands, y1 = box.y0 + height * (b + 1) / kBands;
        // Pixel centres of the band's rows: the nearest to the centre bounds the rim's reach, the
        // farthest the hole's.
        const float top = y0 + 0.5f - round.cy, bottom = y1 - 0.5f - round.cy;
        const float nearest = top > 0 ? top : (bottom < 0 ? -bottom : 0);
        const float farthest = std::max(std::fabs(top), std::fabs(bottom));
        if (nearest >= round.outer) continue;
        const float reach = std::sqrt(round.outer * round.outer - nearest * nearest);
        const PixelBox band =
            PixelBox{int(std::floor(round.cx - reach)) - 1, y0, int(std::ceil(round.cx + reach)) + 1, y1}.Intersect(
                box);
        if (farthest >= round.inner) {
            AddPart(parts, band);
            continue;
        }
        const float empty = std::sqrt(round.inner * round.inner - farthest * farthest);
        // Pixels whose centres lie within the hole at every row of the band.
        const int h0 = int(std::ceil(round.cx - empty - 0.5f)), h1 = int(std::floor(round.cx + empty - 0.5f)) + 1;
        AddPart(parts, {band.x0, y0, std::min(band.x1, h0), y1});
        AddPart(parts, {std::max(band.x0, h1), y0, band.x1, y1});
    }
}
}  // namespace

bool Painter::RedrawChangedParts(bool covered) {
    // Polygons are compared with the last frame's in order. When the count differs (a timer's fill
    // gains a piece, a card is dealt), the extra ones sit together at the place that leaves the
    // fewest pairs unequal: pairs before it are compared place by place from the start, pairs after
    // it from the end. Every unequal pair and every extra polygon adds its boxes; the equal pairs
    // keep their order, so a pixel outside those boxes is touched by the same polygons as before.
    _polygons.clear();
    for (const Command& c : _commands)
        if (c.count > 0) _polygons.push_back(&c);
    const std::size_t now = _polygons.size(), before = _drawnPolygons.size();
    const std::size_t shorter = std::min(now, before), extra = std::max(now, before) - shorter;
    auto differs = [&](std::size_t i, std::size_t j) { return _polygons[i]->key != _drawnPolygons[j].key; };
    // split: how many pairs are compared from the start.
    std::size_t split = shorter;
    if (extra > 0) {
        std::size_t fromEnd = 0;
        for (std::size_t k = 0; k < shorter; ++k)
            fromEnd += now > before ? differs(k + extra, k) : differs(k, k + extra);
        std::size_t fromStart = 0, best = fromEnd;
        split = 0;
        for (std::size_t k = 0; k < shorter; ++k) {
            fromStart += differs(k, k);
            fromEnd -= now > before ? differs(k + extra, k) : differs(k, k + extra);
            if (fromStart + fromEnd < best) best = fromStart + fromEnd, split = k + 1;
        }
    }
    _parts.clear();
    auto pair = [&](std::size_t i, std::size_t j) {
        if (!differs(i, j)) return;
        AddPart(_parts, _drawnPolygons[j].box, _drawnPolygons[j].round);
        AddPart(_parts, _polygons[i]->box, _polygons[i]->round);
    };
    for (std::size_t k = 0; k < split; ++k) pair(k, k);
    for (std::size_t k = 0; k < extra; ++k) {
        if (now > before) AddPart(_parts, _polygons[split + k]->box, _polygons[split + k]->round);
        else AddPart(_parts, _drawnPolygons[split + k].box, _drawnPolygons[split + k].round);
    }
    for (std::size_t k = split; k < shorter; ++k) now > before ? pair(k + extra, k) : pair(k, k + extra);
    constexpr std::size_t kMaxParts = 48;
    if (_parts.size() > kMaxParts) {
        PixelBox all = _parts.front();
        for (const PixelBox& p : _parts) all = all.Union(p);
        _parts = {all};
    }
    long long area = 0;
    for (const PixelBox& p : _parts) area += p.Area();
    // Mostly changed: one whole pass is cheaper than many parts.
    if (area * 10 > 6ll * _outputWidth * _outputHeight) return false;

    const PixelBox inner = InnerBox();
    for (const PixelBox& p : _parts) {
        _raster->SetClip(nullptr);
        if (!covered) {
            if (!(p.Intersect(inner) == p))
                _raster->FillRect(p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0, _letterbox.WithAlpha(1));
            const PixelBox q = p.Intersect(inner);
            if (!q.Empty()) _raster->FillRect(q.x0, q.y0, q.x1 - q.x0, q.y1 - q.y0, _clear);
        }
        DrawAll(&p);
    }
    _raster->SetClip(nullptr);
    _redrawnParts = _parts.size();
    return true;
}

PixelBox Painter::InnerBox() const {
    const int x = int(std::lround(_offset.x)), y = int(std::lround(_offset.y));
    return {x, y, x + int(std::lround(_canvas.x * _scale)), y + int(std::lround(_canvas.y * _scale))};
}

PixelBox Painter::ClipPixels(const Rect& clip) const {
    // Canvas y points up and output y down, so the clip's YMax becomes the top row. On a canvas
    // 100 high at scale 1 without offset, y 10 and height 20 give rows 70 to 90. The maxima below
    // keep the box from having a negative size.
    const Vec2 a = CanvasToOutput({clip.x, clip.YMax()});
    const Vec2 b = CanvasToOutput({clip.XMax(), clip.y});
    const int x0 = int(std::lround(a.x)), y0 = int(std::lround(a.y));
    return {x0, y0, std::max(x0, int(std::lround(b.x))), std::max(y0, int(std::lround(b.y)))};
}

bool Painter::FirstDrawCoversOutput() {
    if (_commands.empty() || _commands.front().count < 3) return false;
    const Command& first = _commands.front();
    const Vertex* v = &_vertices[first.first];
    if (Color::ToByte(v[0].color.a) != 255) return false;
    // Every output corner inside the polygon (either winding), so every pixel centre is too.
    float area = 0;
    Vec2 p[16];
    for (int i = 0; i < first.count; ++i) p[i] = CanvasToOutput(v[i].position);
    for (int i = 0; i < first.count; ++i) {
        const Vec2 a = p[i], b = p[(i + 1) % first.count];
        area += a.x * b.y - b.x * a.y;
    }
    const float sign = area >= 0 ? 1.f : -1.f;
    const Vec2 corners[4] = {
        {0, 0}, {float(_outputWidth), 0}, {float(_outputWidth), float(_outputHeight)}, {0, float(_outputHeight)}};
    for (int i = 0; i < first.count; ++i) {
        const Vec2 a = p[i], b = p[(i + 1) % first.count];
        const float length = std::hypot(b.x - a.x, b.y - a.y);
        if (!(length > 0)) continue;
        for (const Vec2& c : corners)
            if (sign * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / length < -0.01f) return false;
    }
    // And no texel lets anything below show through.
    const Sprite* sprite = first.sprite;
    if (_opaqueCheck.id != sprite->Id() || _opaqueCheck.version != sprite->Version()) {
        const auto& px = sprite->Pixels();
        bool opaque = !px.empty();
        for (std::size_t i = 3; i < px.size() && opaque; i += 4) opaque = px[i] == 255;
        _opaqueCheck = {sprite->Id(), sprite->Version(), opaque};
    }
    return _opaqueCheck.opaque;
}

void Painter::ClearNow(bool covered) {
    _raster->SetClip(nullptr);
    if (covered) return;  // the first picture writes every pixel anyway
    const PixelBox inner = InnerBox();
    if (!(inner == PixelBox{0, 0, _outputWidth, _outputHeight})) _raster->Clear(_letterbox.WithAlpha(1));
    _raster->FillRect(inner.x0, inner.y0, inner.x1 - inner.x0, inner.y1 - inner.y0, _clear);
}

// Exact inverse of CanvasToOutput, flipping y back. With a 1920x1080 canvas at scale 2/3 and
// offset (0, 120), output point (640, 480) is canvas point (960, 540).
Vec2 Painter::OutputToCanvas(Vec2 p) const {
    return {(p.x - _offset.x) / _scale, _canvas.y - (p.y - _offset.y) / _scale};
}

Vec2 Painter::CanvasToOutput(Vec2 c) const {
    return {_offset.x + c.x * _scale, _offset.y + (_canvas.y - c.y) * _scale};
}

void Painter::SetClip(std::optional<Rect> clip) {
    // A count of 0 marks the command as a clip. It takes effect in the replay, for the polygons
    // recorded after it.
    _commands.push_back({nullptr, 0, 0, clip, 0, {}});
    const PixelBox output{0, 0, _outputWidth, _outputHeight};
    // This pixel clip goes into the key of each following polygon, so the same shape under another
    // clip counts as changed.
    _gatherClip = clip ? ClipPixels(*clip).Intersect(output) : output;
    // The leading flag tells "no clip" apart from an empty clip at the origin, whose other numbers
    // are zero as well.
    const float c[] = {clip ? 1.f : 0.f, clip ? clip->x : 0, clip ? clip->y : 0, clip ? clip->width : 0,
                       clip ? clip->height : 0};
    Hash(c, sizeof c);
}

void Painter::ClipNow(const std::optional<Rect>& clip) {
    // Inside a part of the frame being redrawn, every clip is cut to that part.
    PixelBox box = clip ? ClipPixels(*clip) : PixelBox{0, 0, _outputWidth, _outputHeight};
    if (_part) box = box.Intersect(*_part);
    if (!clip && !_part) {
        _raster->SetClip(nullptr);
        return;
    }
    const SoftwareRasterizer::ClipRect c{box.x0, box.y0, std::max(box.x0, box.x1), std::max(box.y0, box.y1)};
    _raster->SetClip(&c);
}

// Applies to polygons drawn from now on, not to those already recorded. Nested polygons add up:
// only what lies inside all of them is kept.
void Painter::PushClipPolygon(const std::array<Vec2, 4>& corners) { _clipPolygons.push_back(corners); }

void Painter::PopClipPolygon() {
    if (!_clipPolygons.empty()) _clipPolygons.pop_back();
}

namespace {
constexpr int kMaxClipped = 32;

// Sutherland-Hodgman against one convex polygon; uv and colour follow the cut linearly.
int ClipAgainst(const Painter::Vertex* in, int n, const std::array<Vec2, 4>& poly, Painter::Vertex* out) {
    float area = 0;
    for (int i = 0; i < 4; ++i) {
        const Vec2 a = poly[i], b = poly[(i + 1) % 4];
        area += a.x * b.y - b.x * a.y;
    }
    const float sign = area >= 0 ? 1.f : -1.f;
    Painter::Vertex buffer[2][kMaxClipped];
    const Painter::Vertex* src = in;
    int count = n;
    for (int e = 0; e < 4 && count > 0; ++e) {
        const Vec2 a = poly[e], b = poly[(e + 1) % 4];
        auto side = [&](Vec2 p) { return sign * ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)); };
        // The target alternates so that it is never the source: edges 0 and 2 write buffer 0, edge
        // 1 writes buffer 1 and the last edge writes the caller's array.
        Painter::Vertex* dst = (e == 3) ? out : buffer[e % 2];
        int m = 0;
        // One round adds at most two vertices, so starting it with no more than 30 keeps the array
        // within 32.
        for (int i = 0; i < count && m < kMaxClipped - 1; ++i) {
            const Painter::Vertex& p = src[i];
            const Painter::Vertex& q = src[(i + 1) % count];
            const float sp = side(p.position), sq = side(q.position);
            if (sp >= 0) dst[m++] = p;
            if ((sp >= 0) != (sq >= 0)) {
                // The two distances differ in sign, so the divisor can't be zero. With sp = 3 and
                // sq = -1 the cut lies at t = 0.75, three quarters of the way to q.
                const float t = sp / (sp - sq);
                dst[m++] = {Vec2::Lerp(p.position, q.position, t), Vec2::Lerp(p.uv, q.uv, t), p.color};
            }
        }
        src = dst;
        count = m;
    }
    return count;
}
}  // namespace

void Painter::DrawConvex(const Sprite* sprite, const Vertex* vertices, int count) {
    if (count < 3 || count > 16) return;
    if (!_clipPolygons.empty()) {
        Vertex a[kMaxClipped], b[kMaxClipped];
        int n = count;
        std::copy(vertices, vertices + count, a);
        // The output of one cut is the input of the next. If fewer than three corners remain,
        // nothing is recorded and the frame hash doesn't change.
        for (const auto& poly : _clipPolygons) {
            n = ClipAgainst(a, n, poly, b);
            if (n < 3) return;
            std::copy(b, b + n, a);
        }
        // Later steps work with fixed arrays of 16 corners, so corners past the sixteenth are left
        // out.
        DrawClipped(sprite, a, std::min(n, 16));
        return;
    }
    DrawClipped(sprite, vertices, count);
}

void Painter::DrawClipped(const Sprite* sprite, const Vertex* vertices, int count) {
    if (count < 3 || count > 16) return;
    if (!sprite) sprite = _white.get();
    _commands.push_back({sprite, int(_vertices.size()), count, std::nullopt, 0, {}});
    _vertices.insert(_vertices.end(), vertices, vertices + count);

    // What decides this polygon's pixels (picture, corners, colour, clip), eight bytes a step: it
    // runs for every polygon of every frame, drawn or not. The frame's fingerprint is made of these.
    Command& c = _commands.back();
    std::uint64_t key = 14695981039346656037ull;
    auto mix = [&key](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            key = (key ^ word) * 0x9E3779B97F4A7C15ull;
            key ^= key >> 29;
        }
    };
    static_assert(sizeof(Vertex) == 8 * sizeof(float) && sizeof(PixelBox) % 8 == 0, "hashed eight bytes at a time");
    const std::uint64_t picture[] = {sprite->Id(), sprite->Version(), std::uint64_t(count)};
    mix(picture, sizeof picture);
    mix(vertices, sizeof(Vertex) * count);
    mix(&_gatherClip, sizeof _gatherClip);
    c.key = key;
    Hash(&key, sizeof key);

    // The pixels it may touch, to find the parts of the next frame that changed.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int i = 0; i < count; ++i) {
        const Vec2 p = CanvasToOutput(vertices[i].position);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    // A pixel is covered when its centre is; one pixel of margin keeps the box conservative.
    if (std::fabs(x0) < 1e6f && std::fabs(y0) < 1e6f && std::fabs(x1) < 1e6f && std::fabs(y1) < 1e6f) {
        c.box =
            PixelBox{int(std::floor(x0)) - 1, int(std::floor(y0)) - 1, int(std::ceil(x1)) + 1, int(std::ceil(y1)) + 1}
                .Intersect(_gatherClip);
        // Only a large box is worth the look-up.
        constexpr long long kCutArea = 128 * 128;
        if (sprite != _white.get() && c.box.Area() >= kCutArea) CutToReach(*sprite, vertices, count, c);
    } else c.box = _gatherClip;  // drawn as nothing; kept whole so a change around it is never missed
}

const Painter::Reach& Painter::ReachOf(const Sprite& sprite) {
    auto found = _reach.find(sprite.Id());
    if (found != _reach.end() && found->second.version == sprite.Version()) return found->second;
    if (_reach.size() > 4096) _reach.clear();  // pictures come and go; the figures are cheap to find again
    const int w = sprite.Width(), h = sprite.Height();
    const auto& px = sprite.Pixels();
    Reach reach{sprite.Version(), 0, 0};
    if (w > 0 && h > 0 && px.size() >= std::size_t(w) * std::size_t(h) * 4) {
        // The farthest corner and the nearest point of any visible texel, squared.
        double farthest = 0, nearest = 1e30;
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* row = px.data() + std::size_t(y) * std::size_t(w) * 4;
            const double far_y = std::max(std::fabs(y - h / 2.0), std::fabs(y + 1 - h / 2.0));
            const double near_y = std::max({0.0, y - h / 2.0, h / 2.0 - (y + 1)});
            for (int x = 0; x < w; ++x) {
                if (row[std::size_t(x) * 4 + 3] == 0) continue;
                const double far_x = std::max(std::fabs(x - w / 2.0), std::fabs(x + 1 - w / 2.0));
                const double near_x = std::max({0.0, x - w / 2.0, w / 2.0 - (x + 1)});
                farthest = std::max(farthest, far_x * far_x + far_y * far_y);
                nearest = std::min(nearest, near_x * near_x + near_y * near_y);
            }
        }
        // No use unless the disc is clearly inside the corners.
        const double corner = (w * w + h * h) / 4.0;
        if (farthest < 0.9 * corner) reach.radius = float(std::sqrt(farthest));
        if (nearest < 1e30) reach.hole = float(std::sqrt(nearest));
    }
    return _reach[sprite.Id()] = reach;
}

void Painter::CutToReach(const Sprite& sprite, const Vertex* v, int count, Command& c) {
    const int w = sprite.Width(), h = sprite.Height();
    if (w > 4096 || h > 4096) return;
    // Sampled outside the picture, edge texels repeat: no bound then.
    for (int i = 0; i < count; ++i)
        if (!(v[i].uv.x >= -1e-4f && v[i].uv.x <= 1 + 1e-4f && v[i].uv.y >= -1e-4f && v[i].uv.y <= 1 + 1e-4f)) return;
    const Reach& reach = ReachOf(sprite);
    if (!(reach.radius > 0) && !(reach.hole > 0)) return;
    // The polygon's texel-to-output mapping (affine) from three corners that span it.
    const Vec2 p0 = CanvasToOutput(v[0].position);
    const Vec2 t0{v[0].uv.x * w, v[0].uv.y * h};
    for (int i2 = 2; i2 < count; ++i2) {
        const Vec2 p1 = CanvasToOutput(v[1].position) - p0, p2 = CanvasToOutput(v[i2].position) - p0;
        const Vec2 t1 = Vec2{v[1].uv.x * w, v[1].uv.y * h} - t0, t2 = Vec2{v[i2].uv.x * w, v[i2].uv.y * h} - t0;
        const float det = t1.x * t2.y - t2.x * t1.y;
        if (!(std::fabs(det) > 1e-3f)) continue;
        // Output = p0 + M (texel - t0), M = [p1 p2] [t1 t2]^-1.
        const float m00 = (p1.x * t2.y - p2.x * t1.y) / det, m01 = (p2.x * t1.x - p1.x * t2.x) / det;
        const float m10 = (p1.y * t2.y - p2.y * t1.y) / det, m11 = (p2.y * t1.x - p1.y * t2.x) / det;
        const Vec2 d{w / 2.f - t0.x, h / 2.f - t0.y};
        const Vec2 centre{p0.x + m00 * d.x + m01 * d.y, p0.y + m10 * d.x + m11 * d.y};
        if (reach.radius > 0) {
            const float hx = reach.radius * std::hypot(m00, m01), hy = reach.radius * std::hypot(m10, m11);
            if (!(hx < 1e6f && hy < 1e6f)) return;
            const PixelBox disc{int(std::floor(centre.x - hx)) - 1, int(std::floor(centre.y - hy)) - 1,
                                int(std::ceil(centre.x + hx)) + 1, int(std::ceil(centre.y + hy)) + 1};
            const PixelBox cut = c.box.Intersect(disc);
            c.box = cut.Empty() ? PixelBox{c.box.x0, c.box.y0, c.box.x0, c.box.y0} : cut;
            // The disc lands as an ellipse between circles of the mapping's smaller and larger
            // stretch times its radius; two pixels spare for rounding in the walk.
            const double sum = double(m00) * m00 + double(m01) * m01 + double(m10) * m10 + double(m11) * m11;
            const double area = std::fabs(double(m00) * m11 - double(m01) * m10);
            const double larger = std::sqrt((sum + std::sqrt(std::max(0.0, sum * sum - 4 * area * area))) / 2);
            const double smaller = larger > 0 ? area / larger : 0;
            if (larger < 1e5) {
                c.round = {centre.x, centre.y, float(reach.radius * larger + 2), 0};
                if (reach.hole * smaller > 2) c.round.inner = float(reach.hole * smaller - 2);
            }
        }
        return;
    }
}

void Painter::DrawNow(const Sprite* sprite, const Vertex* vertices, int count) {
    SoftwareRasterizer::Vertex out[16];
    for (int i = 0; i < count; ++i) out[i] = {CanvasToOutput(vertices[i].position), vertices[i].uv};
    _raster->DrawConvex(sprite, out, count, vertices[0].color);
}

void Painter::DrawQuad(const Sprite* sprite, const Vec2 corners[4], Rect uv, Color color) {
    // The corners must follow the outline: the first two take the left edge of uv, the last two
    // the right, and corners 1 and 2 get the smaller v.
    const Vertex v[4] = {
        {corners[0], {uv.x, uv.YMax()}, color},
        {corners[1], {uv.x, uv.y}, color},
        {corners[2], {uv.XMax(), uv.y}, color},
        {corners[3], {uv.XMax(), uv.YMax()}, color},
    };
    DrawConvex(sprite, v, 4);
}

}  // namespace zob::engine

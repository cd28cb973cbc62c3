#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/Painter.h"

struct SDL_Surface;

namespace zob::engine {

// Shows a picture (RGBA32: the canvas drawn at its own size) in an output of any size (a window's
// surface, any 32-bit format), scaled to fit and centred; Bars fills what lies around it.
// Each output pixel is the area-weighted average of the picture pixels under it (a box filter:
// many picture pixels per output pixel when shrinking, a blend of two at their edges when
// enlarging), so thin strokes and small text keep their weight at any window size.
// Invariant: an output pixel depends only on the picture and the two sizes, never on the box being
// shown, so showing only the boxes a frame changed gives the pixels showing all of it gives; the
// fast path for an output of exactly half the picture's size gives the general filter's values.
class PictureScaler {
public:
    // Sizes the filter for this picture and output; call before Show and Bars when either may change.
    void Fit(int pictureWidth, int pictureHeight, int outputWidth, int outputHeight);

    // Output pixels the picture covers.
    PixelBox Inner() const { return _inner; }
    // The output pixels that show picture pixels of `box` (picture pixels, half-open).
    PixelBox OutputOf(const PixelBox& box) const;

    // Writes the output pixels of `outputBox` (cut to Inner) from `picture`.
    void Show(const SDL_Surface& picture, SDL_Surface& output, const PixelBox& outputBox) const;
    // Fills the output outside Inner with `color`.
    void Bars(SDL_Surface& output, Color color) const;
    // Off: the general filter alone, to hold a fast path against.
    void UseFastPaths(bool on) { _fastPaths = on; }

private:
    // One axis: for each output pixel, the run of picture pixels under it and their weights
    // (256 in all for one output pixel).
    struct Axis {
        std::vector<int> first, count, weightAt;
        std::vector<std::uint16_t> weights;
        void Build(int pictureSize, int offset, int length);
        int offset = 0;
    };
    void ShowHalved(const SDL_Surface& picture, SDL_Surface& output, const PixelBox& box) const;

    Axis _x, _y;
    bool _halving = false;  // the output is exactly half the picture: 2x2 means
    bool _fastPaths = true;
    PixelBox _inner;
    int _pictureWidth = 0, _pictureHeight = 0, _outputWidth = 0, _outputHeight = 0;
};

}  // namespace zob::engine

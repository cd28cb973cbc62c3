/*
 * Decodes images through SDL_image and stores them as tightly packed RGBA sprites. FromFile and
 * FromEncodedImage differ only in where the bytes come from; both hand the decoded surface to
 * FromSdlSurface, which converts it, copies its rows and builds the Sprite. The constructor checks
 * the buffer size that PixelAt later relies on for its indexing.
 */
#include "engine/resources/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstring>
#include <stdexcept>

namespace zob::engine {

namespace {
// Atomic, so sprites created on different threads still get distinct ids.
std::atomic<std::uint64_t> g_nextSpriteId{1};

// Takes ownership of loaded and frees it on every path. Null is accepted, so callers can pass a
// loader's result straight in.
std::shared_ptr<Sprite> FromSdlSurface(SDL_Surface* loaded, Vec2 pivot, std::string* error) {
    if (!loaded) {
        if (error) *error = IMG_GetError();
        return nullptr;
    }
    // RGBA32 means the byte order r, g, b, a in memory on both little- and big-endian machines.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    const int w = rgba->w, h = rgba->h;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's pitch may be larger than width * 4.
    for (int y = 0; y < h; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * w * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return std::make_shared<Sprite>(w, h, std::move(pixels), pivot);
}
}  // namespace

Sprite::Sprite(int width, int height, std::vector<std::uint8_t> rgba, Vec2 pivot, std::string name)
    : _width(width), _height(height), _rgba(std::move(rgba)), _pivot(pivot), _name(std::move(name)),
      _id(g_nextSpriteId.fetch_add(1)) {
    // Reads _rgba because the parameter has already been moved from. A 2x3 sprite needs exactly 24
    // bytes, and 0x0 with an empty buffer is accepted.
    if (width < 0 || height < 0 || _rgba.size() != static_cast<std::size_t>(width) * height * 4)
        throw std::invalid_argument("Sprite: pixel buffer does not match " + std::to_string(width) + "x" +
                                    std::to_string(height));
}

std::shared_ptr<Sprite> Sprite::FromEncodedImage(std::span<const std::uint8_t> bytes, Vec2 pivot, std::string* error) {
    if (bytes.empty()) {
        if (error) *error = "empty image data";
        return nullptr;
    }
    // The stream reads the caller's bytes in place, so they must stay alive until decoding below
    // is done.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    // The 1 makes IMG_Load_RW close the stream, even when decoding fails.
    return FromSdlSurface(IMG_Load_RW(rw, 1), pivot, error);
}

std::shared_ptr<Sprite> Sprite::FromFile(const std::string& path, Vec2 pivot, std::string* error) {
    auto sprite = FromSdlSurface(IMG_Load(path.c_str()), pivot, error);
    if (sprite) sprite->SetName(path);
    return sprite;
}

Color Sprite::PixelAt(int x, int y) const {
    // Positions outside the picture read as transparent black, so callers may sample past the
    // edges.
    if (x < 0 || y < 0 || x >= _width || y >= _height) return {0, 0, 0, 0};
    // In a picture 4 pixels wide, (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const std::uint8_t* p = _rgba.data() + (static_cast<std::size_t>(y) * _width + x) * 4;
    return Color::FromRgba8(p[0], p[1], p[2], p[3]);
}

}  // namespace zob::engine

#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/base/Math.h"

namespace zob::engine {

// Pixels at each edge that a sliced image keeps unstretched.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool IsZero() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
    bool operator==(const SpriteBorder&) const = default;
};

// A picture in straight-alpha RGBA8 (bytes r,g,b,a per pixel, rows top to bottom) with a pivot
// (0..1, origin bottom-left). Textures are made from it lazily by each renderer that draws it;
// the renderer keys them by Id() and re-uploads when Version() changes.
class Sprite : public std::enable_shared_from_this<Sprite> {
public:
    Sprite(int width, int height, std::vector<std::uint8_t> rgba, Vec2 pivot = {0.5f, 0.5f}, std::string name = {});

    // Decodes PNG/JPEG/... bytes; nullptr and a message in *error on failure.
    static std::shared_ptr<Sprite> FromEncodedImage(std::span<const std::uint8_t> bytes, Vec2 pivot,
                                                    std::string* error);
    static std::shared_ptr<Sprite> FromFile(const std::string& path, Vec2 pivot, std::string* error);

    int Width() const { return _width; }
    int Height() const { return _height; }
    Vec2 Pivot() const { return _pivot; }
    void SetPivot(Vec2 pivot) { _pivot = pivot; }
    const SpriteBorder& Border() const { return _border; }
    void SetBorder(SpriteBorder border) { _border = border; }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    std::uint64_t Id() const { return _id; }
    std::uint64_t Version() const { return _version; }

    const std::vector<std::uint8_t>& Pixels() const { return _rgba; }
    // Write access bumps the version so renderers upload again.
    std::vector<std::uint8_t>& MutablePixels() {
        ++_version;
        return _rgba;
    }

    // Straight-alpha colour of one pixel (x from the left, y from the top).
    Color PixelAt(int x, int y) const;

private:
    int _width;
    int _height;
    std::vector<std::uint8_t> _rgba;
    Vec2 _pivot;
    SpriteBorder _border;
    std::string _name;
    std::uint64_t _id;
    std::uint64_t _version = 1;
};

}  // namespace zob::engine

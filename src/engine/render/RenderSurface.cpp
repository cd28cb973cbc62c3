/*
 * Makes the places frames go and reads pixels back from them. MakeRenderSurface picks a class by
 * kind and hands it what it created; when a step fails, the result carries an error and no
 * surface. A window frame has a fixed order: PrepareFrame matches the picture and the window's
 * surface to their current sizes, the caller draws through GetPainter, and Present scales the
 * picture into the window. The picture and the painter belong together, so they are replaced
 * together, the painter going first.
 */
#include "engine/render/RenderSurface.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/render/Painter.h"
#include "engine/render/PictureScaler.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zob::engine {

namespace {
// Gives nothing for a null surface or a position outside it. The surface must have 32-bit pixels;
// its own format then sorts out the channel order, so a window that stores blue first still yields
// the right colour.
std::optional<Color> PixelOf(SDL_Surface* s, int x, int y) {
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return std::nullopt;
    // Some SDL surfaces have valid pixels only while locked, so the read and its decoding stay
    // inside the lock.
    SDL_LockSurface(s);
    // Rows are pitch bytes apart, which may be more than w * 4: with a pitch of 4352, pixel (3, 2)
    // lies at 2 * 4352 + 3 * 4 = 8716.
    Uint32 value = *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4);
    Uint8 r, g, b, a;
    SDL_GetRGBA(value, s->format, &r, &g, &b, &a);
    SDL_UnlockSurface(s);
    return Color::FromRgba8(r, g, b, a);
}

// The reason comes from SDL when there is no surface and from SDL_image when writing fails. A
// caller that passes no error string still gets the false.
bool SavePng(SDL_Surface* s, const std::filesystem::path& path, std::string* error) {
    if (!s) {
        if (error) *error = std::string("cannot read the frame: ") + SDL_GetError();
        return false;
    }
    if (IMG_SavePNG(s, path.string().c_str()) != 0) {
        if (error) *error = "cannot write " + path.string() + ": " + IMG_GetError();
        return false;
    }
    return true;
}

class OffscreenSurface final : public RenderSurface {
public:
    // Takes ownership of the surface, which must not be null: OutputSize reads it without a check.
    explicit OffscreenSurface(SDL_Surface* surface) : _surface(surface), _painter(std::make_unique<Painter>(surface)) {}
    ~OffscreenSurface() override {
        // Members are destroyed only after this body, so without the reset the painter would
        // outlive the pixels it was built on.
        _painter.reset();
        SDL_FreeSurface(_surface);
    }
    RenderKind Kind() const override { return RenderKind::Offscreen; }
    Painter* GetPainter() override { return _painter.get(); }
    Vec2 OutputSize() const override { return {float(_surface->w), float(_surface->h)}; }
    bool SaveScreenshot(const std::filesystem::path& path, std::string* error) override {
        return SavePng(_surface, path, error);
    }
    std::optional<Color> ReadPixel(int x, int y) override { return PixelOf(_surface, x, y); }

private:
    SDL_Surface* _surface;
    std::unique_ptr<Painter> _painter;
};

// The canvas is drawn at its own size into a picture of ours (the painter redraws only what changed),
// and the window shows that picture scaled to fit: only the boxes a frame changed are scaled and
// sent to the display, so a frame where a small thing moves costs a small part of a whole one.
class WindowSurface final : public RenderSurface {
public:
    // Takes over the window and also the video subsystem reference that MakeRenderSurface
    // acquired; the destructor gives back both.
    explicit WindowSurface(SDL_Window* window) : _window(window) {}
    ~WindowSurface() override {
        _painter.reset();
        if (_picture) SDL_FreeSurface(_picture);
        // This also frees the window's surface, so _output must not be used from here on.
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    RenderKind Kind() const override { return RenderKind::Window; }
    Painter* GetPainter() override { return _painter.get(); }

    // May replace the painter, so a caller must fetch it again after this call. If the picture
    // cannot be created there is no painter, and Present does nothing.
    void PrepareFrame(Vec2 canvasSize) override {
        // Rounded to whole pixels and kept at 1 or more: 1079.6 gives 1080 and 0.3 gives 1.
        const int w = std::max(1, int(std::lround(canvasSize.x))), h = std::max(1, int(std::lround(canvasSize.y)));
        if (!_picture || _picture->w != w || _picture->h != h) {
            _painter.reset();
            if (_picture) SDL_FreeSurface(_picture);
            _picture = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
            if (_picture) _painter = std::make_unique<Painter>(_picture);
            _wholeOutput = true;
        }
        // A resized window has a new surface: everything is shown again.
        SDL_Surface* output = SDL_GetWindowSurface(_window);
        // The sizes are compared as well as the pointer, because a new surface can land at the
        // address of a freed one.
        if (output != _output || (output && (output->w != _outputWidth || output->h != _outputHeight))) {
            _output = output;
            _outputWidth = output ? output->w : 0;
            _outputHeight = output ? output->h : 0;
            _wholeOutput = true;
        }
        // A resize alone does not change the scene, and an unchanged frame is not presented.
        // Invalidating forces this one through, so the fresh surface gets its pixels.
        if (_wholeOutput && _painter) _painter->Invalidate();
    }

    void Present() override {
        // Leaving here keeps _wholeOutput set, so the next frame that can be shown still fills
        // everything.
        if (!_output || !_picture || !_painter) return;
        _scaler.Fit(_picture->w, _picture->h, _output->w, _output->h);
        if (SDL_MUSTLOCK(_output)) SDL_LockSurface(_output);
        _shown.clear();
        if (_wholeOutput) {
            // Bars are painted only with the whole output: a changed box maps to pixels that show
            // the picture, so later partial updates leave the bars alone.
            _scaler.Bars(*_output, {0, 0, 0, 1});
            _scaler.Show(*_picture, *_output, _scaler.Inner());
            _shown.push_back({0, 0, _output->w, _output->h});
        } else {
            for (const PixelBox& changed : _painter->ChangedBoxes()) {
                const PixelBox box = _scaler.OutputOf(changed);
                if (box.Empty()) continue;
                _scaler.Show(*_picture, *_output, box);
                // From half-open corners to position and size: (10, 20)-(40, 25) becomes x 10, y
                // 20, width 30, height 5.
                _shown.push_back({box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0});
            }
        }
        if (SDL_MUSTLOCK(_output)) SDL_UnlockSurface(_output);
        _wholeOutput = false;
        // Sent after unlocking, and only the rectangles written above; with none there is nothing
        // to send.
        if (!_shown.empty()) SDL_UpdateWindowSurfaceRects(_window, _shown.data(), int(_shown.size()));
    }

    Vec2 OutputSize() const override {
        // Before the first PrepareFrame there is no output surface yet, so the window itself is
        // asked, in pixels rather than screen units.
        if (_output) return {float(_output->w), float(_output->h)};
        int w = 0, h = 0;
        SDL_GetWindowSizeInPixels(_window, &w, &h);
        return {float(w), float(h)};
    }
    // What the window shows now.
    bool SaveScreenshot(const std::filesystem::path& path, std::string* error) override {
        return SavePng(_output, path, error);
    }
    std::optional<Color> ReadPixel(int x, int y) override { return PixelOf(_output, x, y); }
    SDL_Window* Window() override { return _window; }

private:
    SDL_Window* _window;
    SDL_Surface* _picture = nullptr;  // the canvas at its own size, RGBA32
    std::unique_ptr<Painter> _painter;  // draws into _picture
    SDL_Surface* _output = nullptr;  // the window's own, owned by SDL
    // Size of _output when it was last fetched, kept apart so a resize shows even if the pointer
    // is the same.
    int _outputWidth = 0, _outputHeight = 0;
    bool _wholeOutput = true;
    PictureScaler _scaler;
    // Rectangles of the current Present; a member so its storage is reused between frames.
    std::vector<SDL_Rect> _shown;
};

// Holds a size and nothing else. Its null painter makes SceneRenderer::Render skip drawing, and
// the base class answers screenshots and pixel reads.
class NoSurface final : public RenderSurface {
public:
    explicit NoSurface(Vec2 size) : _size(size) {}
    RenderKind Kind() const override { return RenderKind::None; }
    Painter* GetPainter() override { return nullptr; }
    Vec2 OutputSize() const override { return _size; }

private:
    Vec2 _size;
};
}  // namespace

bool RenderSurface::SaveScreenshot(const std::filesystem::path&, std::string* error) {
    if (error) *error = "this renderer draws no picture";
    return false;
}

std::optional<Color> RenderSurface::ReadPixel(int, int) { return std::nullopt; }

// Sizes below 1 are raised to 1 for each kind.
RenderSurfaceResult MakeRenderSurface(RenderKind kind, int width, int height, const std::string& title) {
    RenderSurfaceResult result;
    width = std::max(width, 1);
    height = std::max(height, 1);
    switch (kind) {
        case RenderKind::None:
            result.surface = std::make_unique<NoSurface>(Vec2{float(width), float(height)});
            return result;
        case RenderKind::Offscreen: {
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
            if (!surface) {
                result.error = std::string("cannot create an offscreen picture: ") + SDL_GetError();
                return result;
            }
            result.surface = std::make_unique<OffscreenSurface>(surface);
            return result;
        }
        case RenderKind::Window: {
            // SDL counts these initialisations, so each success needs one quit: on the failure
            // paths below, or in ~WindowSurface once the window is handed over.
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
                result.error = std::string("no display is available (") + SDL_GetError() +
                               "); run with --headless to play without a window";
                return result;
            }
            SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                                  height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
            if (!window) {
                result.error = std::string("cannot open a window (") + SDL_GetError() +
                               "); run with --headless to play without a window";
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
                return result;
            }
            // The window's own pixels, sent to the display a changed box at a time. SDL would
            // otherwise copy them into a GPU texture and present the whole window for every update.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            // Fetched here only to find out early whether it works; PrepareFrame asks for it again
            // each frame.
            if (!SDL_GetWindowSurface(window)) {
                // The message is built before the clean-up, since those SDL calls could replace
                // the error text.
                result.error = std::string("cannot draw into the window (") + SDL_GetError() +
                               "); run with --headless to play without a window";
                SDL_DestroyWindow(window);
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
                return result;
            }
            result.surface = std::make_unique<WindowSurface>(window);
            return result;
        }
    }
    // Reached only by a value outside the enum.
    result.error = "unknown renderer kind";
    return result;
}

}  // namespace zob::engine

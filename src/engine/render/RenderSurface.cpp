/*
 * Creates the place where frames end up and reads pictures back from it. MakeRenderSurface picks
 * one of three classes: one drawing into memory, one drawing into an SDL window, and one that only
 * remembers a size. The first two own their SDL objects and a Painter that draws into them, so
 * their destructors must release the Painter before what it draws on. Screenshots and pixel reads
 * share SavePng and PixelOf; the memory picture is read directly, while a window is first copied
 * out by ReadOutput.
 */
#include "engine/render/RenderSurface.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/render/Painter.h"

namespace zob::engine {

namespace {
// Reads the renderer's output into a fresh RGBA surface.
SDL_Surface* ReadOutput(SDL_Renderer* renderer) {
    int w = 0, h = 0;
    // A null result means the read failed. Callers pass it straight on, because SavePng turns null
    // into an error and PixelOf into nullopt. A non-null surface belongs to the caller, who must
    // free it.
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return nullptr;
    // RGBA32 is four bytes per pixel, which the address arithmetic in PixelOf relies on.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

// The surface must have four bytes per pixel. Coordinates start at the top left, and a position
// outside the picture gives nullopt instead of a read beyond the buffer.
std::optional<Color> PixelOf(SDL_Surface* s, int x, int y) {
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return std::nullopt;
    SDL_LockSurface(s);
    // Rows are pitch bytes apart, which may be more than w * 4 because of padding. With a pitch of
    // 48, pixel (3, 2) starts at byte 2 * 48 + 3 * 4 = 108.
    Uint32 value = *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4);
    Uint8 r, g, b, a;
    // Decoding through the surface's own format keeps the channels right on both little- and
    // big-endian machines.
    SDL_GetRGBA(value, s->format, &r, &g, &b, &a);
    SDL_UnlockSurface(s);
    return Color::FromRgba8(r, g, b, a);
}

// Leaves the surface to the caller in every outcome, and writes the reason only when error is not
// null.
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

// Takes ownership of the SDL surface. The Painter draws into that same memory, so screenshots and
// pixel reads need no copy and work until the next frame is drawn over it.
class OffscreenSurface final : public RenderSurface {
public:
    explicit OffscreenSurface(SDL_Surface* surface) : _surface(surface), _painter(std::make_unique<Painter>(surface)) {}
    ~OffscreenSurface() override {
        // The Painter must go while the surface still exists. Members are destroyed only after
        // this body has run, so without the explicit reset it would outlive the pixels it draws
        // into.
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

// Takes ownership of the window, the renderer and the hold on SDL's video subsystem that
// MakeRenderSurface acquired.
class WindowSurface final : public RenderSurface {
public:
    WindowSurface(SDL_Window* window, SDL_Renderer* renderer)
        : _window(window), _renderer(renderer), _painter(std::make_unique<Painter>(renderer)) {}
    ~WindowSurface() override {
        // Teardown runs in reverse order of creation. The Painter caches textures belonging to the
        // renderer, and SDL destroys a renderer's textures along with it, so the Painter has to go
        // first.
        _painter.reset();
        SDL_DestroyRenderer(_renderer);
        SDL_DestroyWindow(_window);
        // SDL counts subsystem users, so this balances the one SDL_InitSubSystem call made for
        // this window.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    RenderKind Kind() const override { return RenderKind::Window; }
    Painter* GetPainter() override { return _painter.get(); }
    void Present() override { SDL_RenderPresent(_renderer); }
    Vec2 OutputSize() const override {
        int w = 0, h = 0;
        // Asks the renderer rather than the window, since on a high-DPI display the drawable has
        // more pixels than the window's size suggests.
        SDL_GetRendererOutputSize(_renderer, &w, &h);
        return {float(w), float(h)};
    }
    // Window contents are read back before the present swaps them away, so this reads the last
    // drawn frame only when called between drawing and presenting; after it, the back buffer.
    bool SaveScreenshot(const std::filesystem::path& path, std::string* error) override {
        SDL_Surface* s = ReadOutput(_renderer);
        const bool ok = SavePng(s, path, error);
        if (s) SDL_FreeSurface(s);
        return ok;
    }
    std::optional<Color> ReadPixel(int x, int y) override {
        // Copies the whole output to look at one pixel, so many reads in a row are expensive on a
        // window.
        SDL_Surface* s = ReadOutput(_renderer);
        auto c = PixelOf(s, x, y);
        if (s) SDL_FreeSurface(s);
        return c;
    }
    SDL_Window* Window() override { return _window; }

private:
    SDL_Window* _window;
    SDL_Renderer* _renderer;
    std::unique_ptr<Painter> _painter;
};

// Stands in when nothing is drawn. It keeps the base class's SaveScreenshot and ReadPixel, which
// report that there is no picture, and its size still serves to map positions.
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

RenderSurfaceResult MakeRenderSurface(RenderKind kind, int width, int height, const std::string& title) {
    RenderSurfaceResult result;
    // Sizes below 1 are raised to 1, so 0 x -5 becomes 1 x 1 and later divisions by the output
    // size stay defined.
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
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
                result.error = std::string("no display is available (") + SDL_GetError() +
                               "); run with --headless to play without a window";
                return result;
            }
            SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                                  height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
            if (!window) {
                // The message is built before the cleanup, so that SDL calls made while cleaning
                // up cannot replace the error text.
                result.error = std::string("cannot open a window (") + SDL_GetError() +
                               "); run with --headless to play without a window";
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
                return result;
            }
            SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
            // Falls back to SDL's software renderer, so a machine without usable acceleration
            // still gets a window.
            if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
            if (!renderer) {
                result.error = std::string("cannot draw into the window (") + SDL_GetError() +
                               "); run with --headless to play without a window";
                SDL_DestroyWindow(window);
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
                return result;
            }
            // From here the surface releases the window, renderer and subsystem; the failure paths
            // above had to do it by hand.
            result.surface = std::make_unique<WindowSurface>(window, renderer);
            return result;
        }
    }
    // Reached only with a value outside the enum, since each case returns.
    result.error = "unknown renderer kind";
    return result;
}

}  // namespace zob::engine

/*
 * Drains SDL's event queue once per frame and translates it for the engine. Pointer positions go
 * through the renderer to canvas pixels and are queued on Input with the keys and wheel turns,
 * while window and application events go straight to the engine or renderer. When the queue is
 * empty, the shared RunFrame step hands the frame's events on.
 */
#include "engine/input/SdlInputBackend.h"

#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/render/SceneRenderer.h"

namespace zob::engine {

namespace {
// The range checks rely on both SDL's codes and Key being contiguous there: SDLK_c is SDLK_a + 2,
// so it becomes Key::A + 2, which is Key::C. A key with no match becomes Unknown and is still
// queued, so AnyKeyDown notices it.
Key MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::Num0) + (k - SDLK_0));
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return Key(int(Key::Num1) + (k - SDLK_KP_1));
    // SDL places keypad 0 after keypad 9, so it cannot join the range above.
    if (k == SDLK_KP_0) return Key::Num0;
    if (k >= SDLK_F1 && k <= SDLK_F12) return Key(int(Key::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Return;
        case SDLK_SPACE: return Key::Space;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_TAB: return Key::Tab;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        default: return Key::Unknown;
    }
}
}  // namespace

SdlInputBackend::SdlInputBackend(SceneRenderer* renderer) : _renderer(renderer) {
    // SDL counts subsystem starts, so the destructor gives back one start, and only if this one
    // succeeded.
    _initialised = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
}

SdlInputBackend::~SdlInputBackend() {
    if (_initialised) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

Vec2 SdlInputBackend::ToCanvas(float x, float y, unsigned windowId) const {
    if (!_renderer) return {x, y};
    // Window coordinates differ from drawable pixels on high-density screens.
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        SDL_GetWindowSizeInPixels(w, &dw, &dh);
        // Skips the scaling while a size is zero, which would divide by zero. With a window 400
        // wide and 800 pixels across, x 100 becomes 200.
        if (ww > 0 && wh > 0 && dw > 0 && dh > 0) {
            x *= float(dw) / float(ww);
            y *= float(dh) / float(wh);
        }
    }
    return _renderer->OutputToCanvas({x, y});
}

void SdlInputBackend::Poll(Engine& engine) {
    Input& input = Input::Of(engine);
    SDL_Event e;
    // Without the event subsystem nothing is read from SDL, but the RunFrame below still serves
    // scripted input.
    while (_initialised && SDL_PollEvent(&e)) {
        switch (e.type) {
            // This only notifies the engine; the loop goes on to drain the remaining events.
            case SDL_QUIT: engine.NotifyQuitRequested(); break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN: engine.NotifyFocusChanged(false); break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                        engine.NotifyFocusChanged(true);
                        if (_renderer) _renderer->Invalidate();
                        break;
                    // The window's picture was lost or changed size: draw it again even at rest.
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        if (_renderer) _renderer->Invalidate();
                        break;
                    default: break;
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND: engine.NotifyFocusChanged(false); break;
            case SDL_APP_DIDENTERFOREGROUND: engine.NotifyFocusChanged(true); break;
            case SDL_MOUSEBUTTONDOWN:
                // SDL also reports touches as mouse events under this id. They are dropped here
                // because the finger events below already cover them, and one touch would
                // otherwise count twice.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                input.Enqueue(InputEvent::Down(ToCanvas(float(e.button.x), float(e.button.y), e.button.windowID)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                input.Enqueue(InputEvent::Up(ToCanvas(float(e.button.x), float(e.button.y), e.button.windowID)));
                break;
            case SDL_MOUSEWHEEL: {
                // With flipped scrolling SDL reports the opposite sign, so this restores y
                // positive as away from the user.
                const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
                input.Enqueue(InputEvent::Scroll({flip * float(e.wheel.x), flip * float(e.wheel.y)}));
                break;
            }
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                input.Enqueue(InputEvent::Move(ToCanvas(float(e.motion.x), float(e.motion.y), e.motion.windowID)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                // Touch positions are 0..1 of the window's drawable area.
                Vec2 out = _renderer ? _renderer->Surface().OutputSize() : Vec2{1, 1};
                const Vec2 canvas = _renderer ? _renderer->OutputToCanvas({e.tfinger.x * out.x, e.tfinger.y * out.y})
                                              : Vec2{e.tfinger.x, e.tfinger.y};
                // The mouse uses pointer 0, so fingers start at 1. The mask keeps the id between 1
                // and 65536, never negative, as Input::BeginFrame skips its one-change-per-frame
                // rule for negative indices.
                const int id = 1 + int(e.tfinger.fingerId & 0xffff);
                if (e.type == SDL_FINGERDOWN) input.Enqueue(InputEvent::Down(canvas, id));
                else if (e.type == SDL_FINGERUP) input.Enqueue(InputEvent::Up(canvas, id));
                else input.Enqueue(InputEvent::Move(canvas, id));
                break;
            }
            case SDL_KEYDOWN:
                // Auto-repeats are dropped: each would count as another change of the same key,
                // and Input would let through just one per frame, holding up what is queued behind
                // them.
                if (!e.key.repeat) input.Enqueue(InputEvent::KeyPress(MapKey(e.key.keysym.sym)));
                break;
            case SDL_KEYUP: input.Enqueue(InputEvent::KeyRelease(MapKey(e.key.keysym.sym))); break;
            default: break;
        }
    }
    // Runs after the loop so that what was just read can be seen in this same frame.
    ScriptedInputBackend::RunFrame(engine);
}

}  // namespace zob::engine

#include <SDL.h>

#include "engine/app/Application.h"
#include "engine/base/Log.h"

namespace zob::engine {

// Kept here as well: headless runs and tests have no window system to hold it, and a copy must still
// read back.
void Application::SetClipboardText(std::string_view text) {
    _clipboard = std::string(text);
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (SDL_SetClipboardText(_clipboard.c_str()) != 0) Log::Warning(std::string("Clipboard: ") + SDL_GetError());
}

const std::string& Application::ClipboardText() const { return _clipboard; }

}  // namespace zob::engine

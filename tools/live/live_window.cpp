#include "live_window.h"

#include <SDL3/SDL.h>

#include <atomic>

namespace {

// Set from SDL's event watch, which may run on whichever thread queues the event.
std::atomic<bool> closing{false};

bool SDLCALL watch_close(void*, SDL_Event* event)
{
    if (event->type == SDL_EVENT_QUIT || event->type == SDL_EVENT_WINDOW_CLOSE_REQUESTED) {
        closing = true;
    }
    return true;
}

} // namespace

bool init_live_window(Gfx& gfx, const LiveOptions& options)
{
    if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) {
        SDL_Log("Couldn't initialize video driver: %s", SDL_GetError());
        return false;
    }
    const SDL_WindowFlags flags = SDL_WINDOW_RESIZABLE | (options.fullscreen ? SDL_WINDOW_FULLSCREEN : 0);
    gfx.window =
        SDL_CreateWindow("pixora-live", static_cast<int>(options.width), static_cast<int>(options.height), flags);
    if (!gfx.window) {
        SDL_Log("Window creation failed: %s", SDL_GetError());
        return false;
    }
    SDL_AddEventWatch(watch_close, nullptr);
    if (!SDL_InitSubSystem(SDL_INIT_AUDIO)) {
        SDL_Log("Couldn't initialize audio driver: %s; playing without music", SDL_GetError());
    }
    return true;
}

bool close_requested()
{
    return closing;
}

/*
 * Fills in the platform's start settings from the options, and keeps a flag that an SDL event
 * watch raises on a quit or window close event. Nothing lowers the flag, so once raised it stays
 * so.
 */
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
    // SDL ignores what an event watch returns; the event is queued either way.
    return true;
}

} // namespace

PlatformStart live_start(const LiveOptions& options)
{
    PlatformStart start;
    start.title = "pixora-live";
    start.width = options.width;
    start.height = options.height;
    start.window = options.fullscreen ? PlatformStart::Window::Fullscreen : PlatformStart::Window::Windowed;
    start.resizable = true;
    start.audio = PlatformStart::Audio::IfThere;
    return start;
}

void watch_close_requests()
{
    SDL_AddEventWatch(watch_close, nullptr);
}

bool close_requested()
{
    return closing;
}

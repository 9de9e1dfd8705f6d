/*
 * Turns the pending SDL events into a fresh InputState, so one Escape event shows in one poll
 * only.
 */
#include "input.h"

#include <SDL3/SDL_events.h>

InputState Input::poll()
{
    InputState state;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_EVENT_KEY_DOWN && event.key.scancode == SDL_SCANCODE_ESCAPE) {
            state.escape = true;
        }
    }
    return state;
}

// How a program brings the platform up, as one description: the window's
// title and size, fullscreen, windowed or hidden, what comes with it (a 2D
// renderer, a hidden cursor, the display's depth in the log) and how much
// audio. pixora's own start-up, pixora-live's window, the capture's hidden
// window and the tools' are each one of these. A step that fails is named
// with SDL's reason: pixora logs it as one line and its start-up returns
// false (Gfx::init_platform); a tool has it thrown, with the GPU's failures,
// by start_gfx (check.h). Main thread.
#pragma once

#include <SDL3/SDL.h>

class Gfx;

struct PlatformStart {
    enum class Window { Fullscreen, Windowed, Hidden };
    enum class Audio {
        None,          // SDL audio stays down: nothing plays
        IfThere,       // SDL audio when the machine has a sound device; without, one line and silence
        DefaultStream, // SDL audio and a stream on the default playback device, or start-up fails
    };

    const char* title = "pixora";
    Uint32 width = 960; // the window's size when not fullscreen, and an offscreen picture's
    Uint32 height = 480;
    Window window = Window::Windowed;
    bool resizable = false;
    bool borderless = false;
    bool renderer = false; // a 2D renderer beside the window, made with it
    bool hide_cursor = false;
    bool log_screen_bpp = false;
    Audio audio = Audio::None;
    // Drawn into textures of width x height rather than the window's
    // swapchain: the depth texture and the swapchain size take that size.
    bool offscreen = false;
};

// pixora's own: fullscreen and borderless (960 x 480 when not), with a 2D
// renderer, no cursor, the display's depth logged and the default audio stream.
PlatformStart program_start();
// A hidden window and a picture of width x height drawn offscreen, no audio.
PlatformStart offscreen_start(const char* title, Uint32 width, Uint32 height);

// SDL video, the window (with its renderer) and SDL audio, as described, then
// the GPU device, its pipeline and depth texture. A failure is thrown as an
// ExplainedError: the failed platform step with a word on the display the
// tool needs, or "Failed to create <what>: <SDL's reason>"; the steps before
// it are left up.
void start_gfx(Gfx& gfx, const PlatformStart& start);

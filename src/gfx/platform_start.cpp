#include "gfx/platform_start.h"

#include "base/explained_error.h"
#include "engine/quiet_stderr.h"
#include "gfx/gfx.h"

#include <optional>
#include <string>

namespace {

// Whether the machine has a sound device to play on: SDL audio up and the
// default playback device opened (and closed again). Without one audio is
// left down, so nothing later tries the device again. The sound library's
// own complaints stay off the terminal.
bool sound_device_there()
{
    // Held until the function returns, so it covers both the start of audio and the opening of the
    // device.
    const QuietStderr quiet;
    if (!SDL_InitSubSystem(SDL_INIT_AUDIO)) {
        return false;
    }
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, nullptr);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // The device was opened only as a test; SDL audio itself stays up on this path for whoever
    // plays sound later.
    SDL_CloseAudioDevice(device);
    return true;
}

// SDL video, the window (with its renderer) and SDL audio, as described;
// nothing when they came up, else the failed step's line with SDL's reason,
// the earlier steps left up.
std::optional<std::string> start_platform(Gfx& gfx, const PlatformStart& start)
{
    if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) {
        return std::string("Couldn't initialize video driver: ") + SDL_GetError();
    }
    SDL_WindowFlags flags = 0;
    switch (start.window) {
    case PlatformStart::Window::Fullscreen:
        flags |= SDL_WINDOW_FULLSCREEN;
        break;
    case PlatformStart::Window::Hidden:
        flags |= SDL_WINDOW_HIDDEN;
        break;
    case PlatformStart::Window::Windowed:
        break;
    }
    flags |= (start.borderless ? SDL_WINDOW_BORDERLESS : 0) | (start.resizable ? SDL_WINDOW_RESIZABLE : 0);
    const int width = static_cast<int>(start.width);
    const int height = static_cast<int>(start.height);
    if (start.renderer) {
        SDL_SetHint("SDL_RENDER_DRIVER", "software");
        SDL_SetHint("SDL_RENDER_GPU_DEBUG", "1");
        if (!SDL_CreateWindowAndRenderer(start.title, width, height, flags, &gfx.window, &gfx.renderer)) {
            return std::string("Window and renderer creation failed: ") + SDL_GetError();
        }
    } else {
        gfx.window = SDL_CreateWindow(start.title, width, height, flags);
        if (!gfx.window) {
            return std::string("Window creation failed: ") + SDL_GetError();
        }
    }
    if (start.log_screen_bpp) {
        // A display without a readable mode reports 0 rather than stopping start-up.
        const SDL_DisplayMode* mode = SDL_GetCurrentDisplayMode(SDL_GetDisplayForWindow(gfx.window));
        SDL_Log("Screen bpp: %d\n", mode ? static_cast<int>(SDL_BITSPERPIXEL(mode->format)) : 0);
    }
    if (start.window != PlatformStart::Window::Hidden) {
        SDL_ShowWindow(gfx.window);
    }
    if (start.hide_cursor) {
        SDL_HideCursor();
    }
    switch (start.audio) {
    case PlatformStart::Audio::None:
        break;
    case PlatformStart::Audio::IfThere:
        if (!sound_device_there()) {
            SDL_Log("no sound device: playing without sound");
        }
        break;
    case PlatformStart::Audio::DefaultStream:
        if (!SDL_InitSubSystem(SDL_INIT_AUDIO)) {
            return std::string("Couldn't initialize audio driver: ") + SDL_GetError();
        }
        default_stream = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, nullptr, nullptr, nullptr);
        if (!default_stream) {
            return std::string("Couldn't open audio: ") + SDL_GetError();
        }
        break;
    }
    return std::nullopt;
}

} // namespace

PlatformStart program_start()
{
    // Fields not set here keep their defaults; offscreen stays false, so the depth texture keeps
    // the size init_gpu gives it.
    PlatformStart start;
    start.title = "pixora";
    start.width = 960;
    start.height = 480;
    start.window = PlatformStart::Window::Fullscreen;
    start.borderless = true;
    start.resizable = true;
    start.renderer = true;
    start.log_screen_bpp = true;
    start.hide_cursor = true;
    start.audio = PlatformStart::Audio::DefaultStream;
    return start;
}

// The demo program's start-up is the description of its own window.
bool Gfx::init_platform()
{
    if (const std::optional<std::string> failed = start_platform(*this, program_start())) {
        SDL_Log("%s", failed->c_str());
        return false;
    }
    return true;
}

PlatformStart offscreen_start(const char* title, Uint32 width, Uint32 height)
{
    // Audio keeps its default of None, and the title is held as a pointer, so its text must
    // outlive the description.
    PlatformStart start;
    start.title = title;
    start.width = width;
    start.height = height;
    start.window = PlatformStart::Window::Hidden;
    start.offscreen = true;
    return start;
}

void start_gfx(Gfx& gfx, const PlatformStart& start)
{
    if (const std::optional<std::string> failed = start_platform(gfx, start)) {
        throw ExplainedError(*failed + "; " + start.title +
                             " needs a display for its window and GPU: run it under xvfb-run where there is none");
    }
    const char* failed = gfx.try_init_gpu();
    if (!failed && start.offscreen) {
        SDL_ReleaseGPUTexture(gfx.device, gfx.depth_texture);
        gfx.depth_texture = try_create_depth_texture(gfx.device, start.width, start.height);
        failed = gfx.depth_texture ? nullptr : "Depth texture";
        gfx.swapchain_size[0] = start.width;
        gfx.swapchain_size[1] = start.height;
    }
    if (failed) {
        throw ExplainedError(std::string("Failed to create ") + failed + ": " + SDL_GetError());
    }
}

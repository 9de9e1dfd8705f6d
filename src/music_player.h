// Plays the demo's one piece of music: a stream on the default playback device,
// handed the whole decoded clip at once; SDL converts and plays it on its own
// audio thread. Constructed and played on the main thread; never tied to the
// demo time.
#pragma once

#include "resman/resman.h"

#include <SDL3/SDL_audio.h>

class MusicPlayer {
public:
    explicit MusicPlayer(Resman& resman);

    // Queues the clip whole, in its own format, and starts the device.
    void play(size_t audio_id);

    Resman& resman;
    SDL_AudioStream* stream = nullptr;
};

// Where the live build's music goes: a stream from which the sound card
// takes its data. SdlMusicOutput is SDL's stream on the default playback
// device, as the music player opened it; a test gives a simulated card that
// runs fast, slow or not at all on simulated time. Main thread (the card
// takes data on its own thread).
#pragma once

#include <SDL3/SDL_audio.h>

#include <cstddef>
#include <cstdint>

class MusicOutput {
public:
    virtual ~MusicOutput() = default;
    // Bytes given and not yet taken by the card.
    virtual size_t queued() const = 0;
    // Drops what is queued and starts anew with bytes of this format; the
    // card never finds the stream empty in between.
    virtual void restart(const SDL_AudioSpec& spec, const uint8_t* bytes, size_t size) = 0;
    // Queues more bytes behind what is there.
    virtual void put(const uint8_t* bytes, size_t size) = 0;
    // Holds the card, or lets it go on.
    virtual void pause() = 0;
    virtual void resume() = 0;
};

class SdlMusicOutput final : public MusicOutput {
public:
    explicit SdlMusicOutput(SDL_AudioStream* stream) : stream_(stream) { }
    size_t queued() const override;
    void restart(const SDL_AudioSpec& spec, const uint8_t* bytes, size_t size) override;
    void put(const uint8_t* bytes, size_t size) override;
    void pause() override { SDL_PauseAudioStreamDevice(stream_); }
    void resume() override { SDL_ResumeAudioStreamDevice(stream_); }

private:
    SDL_AudioStream* stream_;
};

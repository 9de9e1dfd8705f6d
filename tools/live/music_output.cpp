#include "music_output.h"

size_t SdlMusicOutput::queued() const
{
    const int left = SDL_GetAudioStreamQueued(stream_);
    return left > 0 ? static_cast<size_t>(left) : 0;
}

void SdlMusicOutput::restart(const SDL_AudioSpec& spec, const uint8_t* bytes, size_t size)
{
    // Held locked, so the device never finds the stream between emptied and refilled.
    SDL_LockAudioStream(stream_);
    SDL_ClearAudioStream(stream_);
    SDL_SetAudioStreamFormat(stream_, &spec, nullptr);
    put(bytes, size);
    SDL_UnlockAudioStream(stream_);
}

void SdlMusicOutput::put(const uint8_t* bytes, size_t size)
{
    SDL_PutAudioStreamData(stream_, bytes, static_cast<int>(size));
}

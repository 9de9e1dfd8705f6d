#include "music_player.h"

MusicPlayer::MusicPlayer(Resman& resman_) : resman(resman_)
{
    const SDL_AudioSpec spec{SDL_AUDIO_S16LE, 2, 44100};
    stream = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec, nullptr, nullptr);
}

void MusicPlayer::play(size_t audio_id)
{
    const AudioClip& clip = resman.get_audio(audio_id);
    // The stream converts from whatever the file holds, so any PCM WAV plays at its own speed.
    SDL_SetAudioStreamFormat(stream, &clip.spec, nullptr);
    SDL_PutAudioStreamData(stream, clip.data, static_cast<int>(clip.length));
    SDL_ResumeAudioStreamDevice(stream);
}

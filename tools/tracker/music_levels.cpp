/*
 * Turns a WAV file into one loudness level a row. load_row_levels loads the file, converts it to
 * floats and hands them to row_levels, which measures every row before scaling, because the scale
 * hangs on the loudest one. level_glyph then picks a bar for a single level.
 */
#include "music_levels.h"

#include <SDL3/SDL_audio.h>
#include <SDL3/SDL_error.h>
#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <cmath>

std::vector<float> row_levels(std::span<const float> samples, int channels, int rate, double rows_per_second)
{
    std::vector<float> levels;
    if (channels <= 0 || rate <= 0 || rows_per_second <= 0.0) {
        return levels;
    }
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    const double frames_per_row = rate / rows_per_second;
    std::vector<double> rms;
    for (size_t row = 0;; ++row) {
        // Both edges are rounded from the row number instead of summed up, so no drift builds up
        // and a row ends where the next begins: at 44100 Hz and 8 rows a second, row 0 takes
        // frames 0 to 5512 and row 1 starts at 5513.
        const auto first = static_cast<size_t>(std::llround(static_cast<double>(row) * frames_per_row));
        const auto end = std::min(frames, static_cast<size_t>(std::llround(static_cast<double>(row + 1) * frames_per_row)));
        if (first >= frames) {
            break;
        }
        double sum = 0.0;
        for (size_t i = first * static_cast<size_t>(channels); i < end * static_cast<size_t>(channels); ++i) {
            sum += static_cast<double>(samples[i]) * samples[i];
        }
        rms.push_back(std::sqrt(sum / static_cast<double>((end - first) * static_cast<size_t>(channels))));
    }
    const double loudest = rms.empty() ? 0.0 : *std::max_element(rms.begin(), rms.end());
    for (const double value : rms) {
        // Settled here, so neither the division nor the logarithm below meets a zero.
        if (loudest <= 0.0 || value <= 0.0) {
            levels.push_back(0.0f);
            continue;
        }
        const double below = 20.0 * std::log10(loudest / value);
        // Half the loudest RMS is about 6 dB below it: 1 - 6/36 gives a level of about 0.83.
        levels.push_back(static_cast<float>(std::clamp(1.0 - below / LEVEL_RANGE_DB, 0.0, 1.0)));
    }
    return levels;
}

std::optional<std::vector<float>> load_row_levels(const std::string& path, double rows_per_second,
                                                  std::string* error)
{
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &data, &length)) {
        *error = "cannot read the music " + path + ": " + SDL_GetError();
        return std::nullopt;
    }
    // Only the sample format changes, so the file's own channels and rate still hold for
    // row_levels.
    const SDL_AudioSpec floats{SDL_AUDIO_F32, spec.channels, spec.freq};
    Uint8* converted = nullptr;
    int converted_length = 0;
    const bool ok =
        SDL_ConvertAudioSamples(&spec, data, static_cast<int>(length), &floats, &converted, &converted_length);
    SDL_free(data);
    if (!ok) {
        *error = "cannot read the music " + path + ": " + SDL_GetError();
        return std::nullopt;
    }
    const std::span<const float> samples(reinterpret_cast<const float*>(converted),
                                         static_cast<size_t>(converted_length) / sizeof(float));
    std::vector<float> levels = row_levels(samples, spec.channels, spec.freq, rows_per_second);
    SDL_free(converted);
    return levels;
}

std::string level_glyph(float level)
{
    static const char* const BARS[] = {"\u2581", "\u2582", "\u2583", "\u2584",
                                       "\u2585", "\u2586", "\u2587", "\u2588"};
    if (level <= 0.0f) {
        return " ";
    }
    // A level of 0.5 gives index 4; 1.0 would give 8, past the end, hence the clamp.
    return BARS[std::clamp(static_cast<int>(level * 8.0f), 0, 7)];
}

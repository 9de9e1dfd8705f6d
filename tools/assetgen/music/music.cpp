#include "music.h"

#include "arrangement.h"
#include "demo_content.h"
#include "mastering.h"
#include "renderer.h"
#include "structure.h"
#include "timing.h"
#include "wav_writer.h"

#include <filesystem>

namespace {

// The final chord rings for a beat and a half before the fade closes it.
constexpr double FADE_START_BEATS = bar_start(SECTIONS.back().first_bar) + 1.5;

} // namespace

std::vector<GeneratedFile> music_files()
{
    const Score score = compose_score();
    const std::vector<std::int16_t> samples = master(render_score(score), beats_to_frames(FADE_START_BEATS));
    return {{std::filesystem::path(demo_content::MUSIC_FILE).filename().string(), wav_bytes(samples, 2, SAMPLE_RATE)}};
}

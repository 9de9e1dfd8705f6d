// The music beside the rows: each row's loudness against the loudest row, from
// samples and from a WAV file, and a file that cannot be read named.
#include "music_levels.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// One second each of silence, a full sine and the sine 12 dB down, stereo at 8000 Hz.
std::vector<float> three_seconds()
{
    std::vector<float> samples;
    // The last gain is about 0.251, which is 12 dB below 1. Each value is pushed twice, for left
    // and right, so a second is 8000 frames but 16000 floats.
    for (const double gain : {0.0, 1.0, std::pow(10.0, -12.0 / 20.0)}) {
        for (int i = 0; i < 8000; ++i) {
            const auto value = static_cast<float>(gain * std::sin(i * 0.05));
            samples.push_back(value);
            samples.push_back(value);
        }
    }
    return samples;
}

void expect_three_parts(const std::vector<float>& levels)
{
    // Stops before the loop reads past a short list. It leaves only this helper; the calling test
    // goes on.
    ASSERT_EQ(levels.size(), 12u) << "four rows a second";
    for (size_t row = 0; row < 12; ++row) {
        // At four rows a second each part fills four rows. Levels run on a decibel scale where the
        // loudest row is 1, so the quieter sine lies 12 / LEVEL_RANGE_DB below it.
        const float expected = row < 4 ? 0.0f : row < 8 ? 1.0f : static_cast<float>(1.0 - 12.0 / LEVEL_RANGE_DB);
        EXPECT_NEAR(levels[row], expected, 0.02) << "row " << row;
    }
    EXPECT_EQ(level_glyph(levels[0]), " ");
    EXPECT_EQ(level_glyph(levels[4]), "\u2588");
    // The glyphs are blocks of rising height: U+2588 is a full cell and U+2586 six eighths of one.
    EXPECT_EQ(level_glyph(levels[8]), "\u2586");
}

TEST(MusicLevels, EachRowAgainstTheLoudest)
{
    expect_three_parts(row_levels(three_seconds(), 2, 8000, 4.0));
    EXPECT_TRUE(row_levels({}, 2, 8000, 4.0).empty());
    // 800 samples are 0.1 s, less than a row's 0.25 s, and still make one row. With silence
    // throughout, the loudest row is zero too, and the level must come out as 0 rather than as a
    // division by zero.
    EXPECT_EQ(row_levels(std::vector<float>(800, 0.0f), 1, 8000, 4.0), (std::vector<float>{0.0f}));
}

TEST(MusicLevels, ReadFromAWavFileOrNamedWhenUnreadable)
{
    ScratchDir scratch;
    const std::vector<float> samples = three_seconds();
    Bytes wav;
    // WAV numbers are little-endian, so the lowest byte goes first on any machine.
    const auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            wav.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
    };
    const auto u16 = [&](uint16_t v) {
        wav.push_back(static_cast<uint8_t>(v));
        wav.push_back(static_cast<uint8_t>(v >> 8));
    };
    const auto text = [&](const char* t) {
        for (int i = 0; i < 4; ++i) {
            wav.push_back(static_cast<uint8_t>(t[i]));
        }
    };
    text("RIFF");
    // The size counts everything after this field: 4 bytes for WAVE, 24 for the format chunk, 8
    // for the data chunk's header, then the samples at 2 bytes each.
    u32(static_cast<uint32_t>(36 + samples.size() * 2));
    text("WAVE");
    text("fmt ");
    u32(16);
    // The format fields in order: PCM, 2 channels, 8000 frames a second, 32000 bytes a second, 4
    // bytes a frame, 16 bits a sample.
    u16(1);
    u16(2);
    u32(8000);
    u32(8000 * 4);
    u16(4);
    u16(16);
    text("data");
    u32(static_cast<uint32_t>(samples.size() * 2));
    for (const float s : samples) {
        // The samples stay within -1 and 1, so scaling by 32767 fits 16 bits; the last cast keeps
        // the bits of negative values.
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767.0f))));
    }
    write_file("music.wav", wav);
    std::string error;
    const auto levels = load_row_levels("music.wav", 4.0, &error);
    ASSERT_TRUE(levels.has_value()) << error;
    expect_three_parts(*levels);

    // The file ends in the middle of the RIFF size field.
    write_file("broken.wav", {'R', 'I', 'F', 'F', 1, 2});
    for (const char* path : {"broken.wav", "missing.wav"}) {
        EXPECT_FALSE(load_row_levels(path, 4.0, &error).has_value()) << path;
        // The same string serves both files, so the message of the first would not pass for the
        // second.
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
}

} // namespace

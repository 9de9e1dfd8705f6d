// Resman's ids, first-record rule and fatal checks, none of which needs a GPU.
#include "resman/resman.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

std::string temp_path(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

// A minimal 16-bit stereo PCM WAV of the given number of frames.
void write_wav(const std::string& path, uint32_t frames)
{
    // Each frame is two channels of two bytes, so 10 frames give 40 data bytes.
    const uint32_t data_size = frames * 4;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Both writers emit the integer's bytes in host order, which matches WAV's little-endian
    // fields only on a little-endian machine.
    const auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size excludes its own 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the data
    // header make 36, so 10 frames give 76.
    u32(36 + data_size);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(44100);
    u32(44100 * 4);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(data_size);
    for (uint32_t i = 0; i < frames * 2; ++i) {
        u16(static_cast<uint16_t>(i * 97));
    }
}

TEST(ResourceId, IsFnv1aOfTheName)
{
    struct Case {
        const char* name;
        size_t id;
    };
    // The last name holds bytes above 0x7f, which would hash to another id if they were
    // sign-extended before being mixed in.
    const Case cases[] = {
        {"", 14695981039346656037ull},
        {"a", 12638187200555641996ull},
        {"assets/default.png", 7518790627125915975ull},
        {"t\xc3\xb6t", 9903572729811372514ull},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Resman::resource_id(c.name), c.id) << c.name;
    }
    // This fails the build, not the run, if the hash can no longer be evaluated at compile time.
    static_assert(Resman::resource_id("") == 14695981039346656037ull);
}

TEST(Resman, ASecondLoadUnderTheSameIdKeepsTheFirstRecord)
{
    Gfx gfx;
    Resman resman(gfx);
    const std::string path = temp_path("pixora-keep-first.wav");
    write_wav(path, 10);
    const size_t id = resman.load_audio(path);
    EXPECT_EQ(id, Resman::resource_id(path));
    // The file now holds 80 data bytes under the same path, so a length of 40 below can only come
    // from the first load.
    write_wav(path, 20);
    EXPECT_EQ(resman.load_audio(path), id);
    EXPECT_EQ(resman.get_audio(id).length, 40u);
    EXPECT_EQ(resman.get_audio(id).spec.freq, 44100);
    // Clips live as long as the program; a test's own Resman hands its one back.
    SDL_free(resman.get_audio(id).data);
    std::filesystem::remove(path);
}

TEST(ResmanDeathTest, FatalChecksQuoteTheirConditionAndNameTheSource)
{
    struct Case {
        const char* what;
        std::function<void(Resman&)> call;
        std::string message;
    };
    const Case cases[] = {
        {"missing sound", [](Resman& r) { r.load_audio("assets/no-such-sound.wav"); },
         "src/resman/resman.cpp.*Assertion `loaded' failed"},
        {"index count",
         [](Resman& r) {
             // Three vertices and four indices: 4 % 3 is 1, so the list does not divide into
             // triangles and the check must fire.
             r.add_mesh(1, std::vector<Vertex>(3), {0, 1, 2, 0});
         },
         "src/resman/resman.cpp.*indices.size\\(\\) % 3 == 0"},
        {"texture", [](Resman& r) { r.get_texture(5); }, "src/resman/resman.cpp.*found != textures.end\\(\\)"},
        {"sound", [](Resman& r) { r.get_audio(5); }, "src/resman/resman.cpp.*found != audios.end\\(\\)"},
        {"mesh", [](Resman& r) { r.get_mesh(0); }, "src/resman/resman.cpp.*found != meshes.end\\(\\)"},
    };
    // EXPECT_DEATH runs the call in a child process, so this one survives to try the next case.
    // The message is a regular expression matched against the child's stderr, hence the escaped
    // parentheses.
    for (const Case& c : cases) {
        Gfx gfx;
        Resman resman(gfx);
        EXPECT_DEATH(c.call(resman), c.message) << c.what;
    }
}

} // namespace

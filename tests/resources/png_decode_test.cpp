// The PNG decode without a GPU: a real PNG becomes RGBA rows, and the inputs
// that once cost gigabytes, seconds or a null pointer are refused, naming the file.
#include "resman/png_decode.h"

#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Bytes = std::vector<unsigned char>;

uint32_t crc32(const unsigned char* data, size_t size)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

void append_be32(Bytes& bytes, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<unsigned char>(value >> shift));
    }
}

// A chunk whose length field says declared_length (its real data is data).
void append_chunk(Bytes& png, const char* type, const Bytes& data, uint32_t declared_length)
{
    append_be32(png, declared_length);
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    png.insert(png.end(), typed.begin(), typed.end());
    append_be32(png, crc32(typed.data(), typed.size()));
}

Bytes signature()
{
    return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
}

// Signature and an 8-bit RGB header of the given size, then the given chunks.
Bytes png_header(uint32_t width, uint32_t height)
{
    Bytes png = signature();
    Bytes ihdr;
    append_be32(ihdr, width);
    append_be32(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    append_chunk(png, "IHDR", ihdr, 13);
    return png;
}

Bytes real_png_2x2()
{
    const uint8_t rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30};
    Bytes png;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* out = static_cast<Bytes*>(context);
            out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
        },
        &png, 2, 2, 3, rgb, 6);
    return png;
}

TEST(PngDecode, ThreeChannelPngBecomesRgbaRows)
{
    const DecodedPng decoded = decode_png(real_png_2x2(), "assets/small.png");
    ASSERT_TRUE(decoded.image) << decoded.refusal;
    EXPECT_EQ(decoded.image->width, 2);
    EXPECT_EQ(decoded.image->height, 2);
    EXPECT_EQ(decoded.image->pixels, (Bytes{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 255}));
}

TEST(PngDecode, HostileFilesAreRefusedNamingTheFile)
{
    Bytes oversized = png_header(16384, 16384);
    append_chunk(oversized, "IEND", {}, 0);
    Bytes too_wide = png_header(8193, 1);
    append_chunk(too_wide, "IEND", {}, 0);
    // A data chunk that claims 2 GiB and holds nothing: stb would allocate first.
    Bytes claims_2gib = png_header(2, 2);
    append_chunk(claims_2gib, "IDAT", {}, 0x80000000u);
    // Found by fuzzing: an empty data chunk made stb_image offset a null pointer.
    Bytes empty_idat = png_header(3, 1);
    append_chunk(empty_idat, "IDAT", {}, 0);
    append_chunk(empty_idat, "IEND", {}, 0);
    const Bytes real = real_png_2x2();
    struct Case {
        const char* what;
        Bytes bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty file", {}, "an empty file"},
        // An 18-byte TGA header that stb would "decode" to 23170 x 23170.
        {"TGA named .png", {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x82, 0x5A, 0x82, 0x5A, 32, 0}, "not a PNG file"},
        {"signature only cut", Bytes{0x89, 'P', 'N'}, "not a PNG file"},
        {"16384 x 16384", oversized, "16384x16384 pixels, more than 8192 on a side"},
        {"8193 wide", too_wide, "8193x1 pixels"},
        {"IDAT claiming 2 GiB", claims_2gib, "a chunk longer than the rest of the file"},
        {"empty IDAT", empty_idat, "an empty IDAT chunk"},
        {"cut before IEND", Bytes(real.begin(), real.end() - 12), "no IEND chunk"},
        {"cut inside a chunk", Bytes(real.begin(), real.begin() + 40), "chunk"},
    };
    for (const Case& c : cases) {
        const DecodedPng decoded = decode_png(c.bytes, "assets/bad.png");
        EXPECT_FALSE(decoded.image) << c.what;
        EXPECT_EQ(decoded.refusal.rfind("assets/bad.png: texture refused: ", 0), 0u)
            << c.what << ": " << decoded.refusal;
        EXPECT_NE(decoded.refusal.find(c.reason), std::string::npos) << c.what << ": " << decoded.refusal;
    }
}

} // namespace

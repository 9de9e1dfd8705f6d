// Turns the bytes of a PNG file into RGBA pixels, or into a refusal that names
// the file. Pure: no GPU and no file system, so the fuzz target and the unit
// tests call it as Resman::load_texture does. Only PNG is accepted (stb_image
// would decode any format it knows) and only up to MAX_TEXTURE_SIDE on a side;
// the chunk layout is checked before stb_image sees the bytes. Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The largest width or height accepted: 256 MiB of RGBA at most.
constexpr int32_t MAX_TEXTURE_SIDE = 8192;

// Four bytes per pixel (red, green, blue, alpha), first row at the top.
struct RgbaImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<unsigned char> pixels;
};

// The image, or nothing and the refusal message (naming the file) in refusal.
struct DecodedPng {
    std::optional<RgbaImage> image;
    std::string refusal;
};

DecodedPng decode_png(std::span<const unsigned char> bytes, std::string_view path);

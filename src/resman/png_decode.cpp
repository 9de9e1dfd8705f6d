/*
 * Decodes a PNG in stages, each of which can end in refused: signature, file size, chunk layout,
 * header dimensions and only then the pixels. The order matters, because the later stages rely on
 * limits the earlier ones have established. A bad file comes back as a value with the reason in
 * it, so the caller decides what to do.
 */
#include "resman/png_decode.h"

#include "base/byte_order.h"

#include <stb_image.h>

#include <cstring>
#include <utility>

namespace {

constexpr unsigned char PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr size_t CHUNK_OVERHEAD = 12; // length, type and CRC around the data

using byte_order::read_be32;

// Why the chunk layout is unsafe, or nullptr. stb_image allocates what a data
// chunk claims before it notices the data is missing, so every chunk must fit.
const char* chunk_problem(std::span<const unsigned char> bytes)
{
    size_t offset = sizeof PNG_SIGNATURE;
    while (offset < bytes.size()) {
        // Must come first: it guarantees that length and type can be read, and that the
        // subtraction below cannot wrap.
        if (bytes.size() - offset < CHUNK_OVERHEAD) {
            return "a chunk cut off by the end of the file";
        }
        const size_t length = read_be32(bytes.data() + offset);
        // In a 30-byte file the first chunk starts at 8, leaving 22 bytes, so a length of 10 fits
        // and 11 is refused.
        if (length > bytes.size() - offset - CHUNK_OVERHEAD) {
            return "a chunk longer than the rest of the file";
        }
        // Whatever follows IEND is not looked at.
        if (std::memcmp(bytes.data() + offset + 4, "IEND", 4) == 0) {
            return nullptr;
        }
        // stb_image offsets a null pointer for an empty first data chunk; no encoder writes one.
        if (length == 0 && std::memcmp(bytes.data() + offset + 4, "IDAT", 4) == 0) {
            return "an empty IDAT chunk";
        }
        offset += CHUNK_OVERHEAD + length;
    }
    return "no IEND chunk";
}

DecodedPng refused(std::string_view path, const std::string& reason)
{
    return DecodedPng{std::nullopt, std::string(path) + ": texture refused: " + reason};
}

} // namespace

DecodedPng decode_png(std::span<const unsigned char> bytes, std::string_view path)
{
    if (bytes.empty()) {
        return refused(path, "an empty file");
    }
    if (bytes.size() < sizeof PNG_SIGNATURE || std::memcmp(bytes.data(), PNG_SIGNATURE, sizeof PNG_SIGNATURE) != 0) {
        return refused(path, "not a PNG file");
    }
    // stb_image takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > INT32_MAX) {
        return refused(path, "a file over 2 GiB");
    }
    if (const char* problem = chunk_problem(bytes)) {
        return refused(path, problem);
    }
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    // Reads only the header, so oversized dimensions are refused before memory for the pixels is
    // allocated.
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) {
        return refused(path, std::string("unreadable PNG header: ") + stbi_failure_reason());
    }
    if (width <= 0 || height <= 0 || width > MAX_TEXTURE_SIDE || height > MAX_TEXTURE_SIDE) {
        return refused(path,
                       std::to_string(width) + "x" + std::to_string(height) + " pixels, more than " +
                           std::to_string(MAX_TEXTURE_SIDE) + " on a side");
    }
    // The final 4 asks for RGBA whatever the file holds; channels receives the file's own count,
    // which is not used.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4);
    if (!pixels) {
        return refused(path, std::string("cannot decode: ") + stbi_failure_reason());
    }
    RgbaImage image;
    image.width = width;
    image.height = height;
    // Copied so that the vector owns the pixels and stb_image's buffer can go back through its own
    // free function.
    image.pixels.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    stbi_image_free(pixels);
    return DecodedPng{std::move(image), {}};
}

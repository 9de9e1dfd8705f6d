// Fuzzes the PNG decode as Resman uses it. A decoded image must be within the
// size limit and carry exactly four bytes per pixel.
#include "resman/png_decode.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const DecodedPng decoded = decode_png({data, size}, "fuzz.png");
    if (decoded.image) {
        const RgbaImage& image = *decoded.image;
        if (image.width <= 0 || image.height <= 0 || image.width > MAX_TEXTURE_SIDE ||
            image.height > MAX_TEXTURE_SIDE ||
            image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
            std::abort();
        }
    } else if (decoded.refusal.find("fuzz.png") == std::string::npos) {
        std::abort(); // a refusal must name the file
    }
    return 0;
}

/*
 * Turns the bytes of an X window dump into tightly packed 8-bit RGB rows, then measures or saves
 * them. The decoder checks the big-endian header against the buffer before it reads a pixel, and
 * reports failure as a zero-sized image. The brightness measures accept that empty image too.
 */
#include "support/xwd_image.h"

#include "base/byte_order.h"

#include <stb_image_write.h>

#include <algorithm>
#include <bit>

namespace testsupport {

namespace {

uint32_t be32(const std::vector<uint8_t>& b, size_t at)
{
    return byte_order::read_be32(&b[at]);
}

// Scales the masked bits to 0..255, rounding down: mask 0x3FF00000 with field value 512 gives 512
// * 255 / 1023 = 127. A zero mask has no field to scale and would divide by zero, hence the early
// 0.
uint8_t channel(uint32_t pixel, uint32_t mask)
{
    if (mask == 0) {
        return 0;
    }
    const uint32_t value = (pixel & mask) >> std::countr_zero(mask);
    const uint32_t max = mask >> std::countr_zero(mask);
    return static_cast<uint8_t>(value * 255 / max);
}

} // namespace

RgbImage decode_xwd(const std::vector<uint8_t>& bytes)
{
    RgbImage image;
    if (bytes.size() < 100) {
        return image;
    }
    const uint32_t header_size = be32(bytes, 0);
    const uint32_t pixmap_format = be32(bytes, 8);
    const uint32_t width = be32(bytes, 16);
    const uint32_t height = be32(bytes, 20);
    const uint32_t byte_order = be32(bytes, 28);
    const uint32_t bits_per_pixel = be32(bytes, 44);
    const uint32_t bytes_per_line = be32(bytes, 48);
    const uint32_t red_mask = be32(bytes, 56);
    const uint32_t green_mask = be32(bytes, 60);
    const uint32_t blue_mask = be32(bytes, 64);
    const uint32_t ncolors = be32(bytes, 76);
    // Pixels start after the header and a colour table of 12 bytes an entry: a 107-byte header
    // with 256 colours puts them at 3179.
    const size_t data = size_t(header_size) + size_t(ncolors) * 12;
    // A line may be longer than its pixels, because of padding, but not shorter.
    if (pixmap_format != 2 || (bits_per_pixel != 24 && bits_per_pixel != 32) ||
        data + size_t(bytes_per_line) * height > bytes.size() || bytes_per_line < width * (bits_per_pixel / 8)) {
        return image;
    }
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.rgb.resize(size_t(width) * height * 3);
    const uint32_t pixel_bytes = bits_per_pixel / 8;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const size_t at = data + size_t(y) * bytes_per_line + size_t(x) * pixel_bytes;
            uint32_t pixel = 0;
            for (uint32_t i = 0; i < pixel_bytes; ++i) {
                const uint32_t byte = bytes[at + i];
                // Bytes 11 22 33 00 (hex) become 0x00332211 when byte_order is 0, and 0x11223300
                // otherwise.
                pixel |= byte_order == 0 ? byte << (8 * i) : byte << (8 * (pixel_bytes - 1 - i));
            }
            uint8_t* out = &image.rgb[(size_t(y) * width + x) * 3];
            out[0] = channel(pixel, red_mask);
            out[1] = channel(pixel, green_mask);
            out[2] = channel(pixel, blue_mask);
        }
    }
    return image;
}

double RgbImage::lit_fraction(int threshold) const
{
    if (width == 0 || height == 0) {
        return 0.0;
    }
    size_t lit = 0;
    for (size_t i = 0; i < rgb.size(); i += 3) {
        // Strictly above: a pixel whose brightest channel equals the threshold is not lit.
        if (std::max({rgb[i], rgb[i + 1], rgb[i + 2]}) > threshold) {
            ++lit;
        }
    }
    return double(lit) / (double(width) * height);
}

void RgbImage::lit_centroid(double& x, double& y, int threshold) const
{
    double sum_x = 0, sum_y = 0, count = 0;
    for (int py = 0; py < height; ++py) {
        for (int px = 0; px < width; ++px) {
            const uint8_t* p = pixel(px, py);
            if (std::max({p[0], p[1], p[2]}) > threshold) {
                sum_x += px;
                sum_y += py;
                count += 1;
            }
        }
    }
    // Both outputs are written in either case; lit pixels at (2, 0) and (4, 2) give (3, 1).
    x = count > 0 ? sum_x / count : -1;
    y = count > 0 ? sum_y / count : -1;
}

bool RgbImage::write_png(const std::string& path) const
{
    return stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

} // namespace testsupport

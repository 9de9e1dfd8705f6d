// The two textures: default.png, the near-white tile that every draw
// multiplies with its vertex colours (soft grain and faint tile seams, tiling
// seamlessly since the sampler repeats it), and yllatys.png, a small cheerful
// picture of a smiling sun over hills under a rainbow.
#include "models/models.h"

#include "demo_content.h"
#include "models/noise.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace {

// Holds RGBA bytes row by row from the top. Everything starts at 255 and set() writes only three
// channels, so alpha stays opaque.
class Image {
public:
    Image(int width, int height) : width_(width), height_(height), pixels_(static_cast<size_t>(width * height) * 4, 255)
    {
    }

    // Both coordinates must lie inside the image, as the index is not checked.
    void set(int x, int y, glm::vec3 color)
    {
        const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
        for (int c = 0; c < 3; ++c) {
            // Clamping comes before the conversion because a value outside 0 to 255 would wrap in
            // a byte. A channel of 0.5 becomes 127.5 and rounds to 128.
            pixels_[at + static_cast<size_t>(c)] =
                static_cast<unsigned char>(std::lround(std::clamp(color[c], 0.0f, 1.0f) * 255.0f));
        }
    }

    std::vector<uint8_t> png() const
    {
        std::vector<uint8_t> bytes;
        // The encoder takes a plain function pointer, so the lambda captures nothing and reaches
        // the output vector through the context argument. It appends, so the data may arrive in
        // several pieces.
        const auto append = [](void* context, void* data, int size) {
            auto* out = static_cast<std::vector<uint8_t>*>(context);
            out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        };
        // The last argument is the row stride in bytes, four per pixel with no padding; a zero
        // result means failure.
        if (stbi_write_png_to_func(append, &bytes, width_, height_, 4, pixels_.data(), width_ * 4) == 0) {
            throw std::runtime_error("stb_image_write cannot encode the picture");
        }
        return bytes;
    }

private:
    int width_;
    int height_;
    std::vector<unsigned char> pixels_;
};

// The edges must differ, since their difference is the divisor. With edges 0 and 3, x = 1 gives t
// = 1/3 and a result of about 0.26.
float smoothstep(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Unpacks 0xRRGGBB into channels from 0 to 1, so 0xff9f3b becomes about (1.0, 0.62, 0.23).
glm::vec3 hex(unsigned value)
{
    return {static_cast<float>((value >> 16) & 0xffu) / 255.0f, static_cast<float>((value >> 8) & 0xffu) / 255.0f,
            static_cast<float>(value & 0xffu) / 255.0f};
}

std::vector<uint8_t> default_texture()
{
    const int size = 128;
    // The tile is as wide as the image, so the seam runs along the image border and appears once
    // per repeat. The noise period of 8 below equals 128 / 16 cells; change the size or the
    // divisor and the period must follow.
    const int tile = 128;
    Image image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Soft grain: value noise whose lattice wraps with the texture.
            const float grain = fractal_noise(static_cast<float>(x) / 16.0f, static_cast<float>(y) / 16.0f, 77u, 3, 8);
            // Faint seams between tiles, a few texels wide so they do not shimmer.
            const int ex = std::min(x % tile, tile - x % tile);
            const int ey = std::min(y % tile, tile - y % tile);
            // The seam is 1 on the border texel, about 0.74 one texel in and 0 from three texels
            // on.
            const float seam = 1.0f - smoothstep(0.0f, 3.0f, static_cast<float>(std::min(ex, ey)));
            const float value = 0.94f + 0.09f * (grain - 0.5f) - 0.025f * seam;
            image.set(x, y, glm::vec3(value, value * 0.995f, value * 0.985f));
        }
    }
    return image.png();
}

// Colour of the surprise picture at a point, with (0, 0) top left and (1, 1)
// bottom right.
glm::vec3 surprise_at(glm::vec2 p)
{
    // Layers are painted back to front, each overwriting or tinting the colour so far, so the
    // order of the blocks decides what hides what.
    glm::vec3 color = glm::mix(hex(0x5ec8ff), hex(0xd8f3ff), p.y);
    // Rainbow arc behind everything in the sky.
    const float arc = glm::length(p - glm::vec2(0.5f, 1.05f));
    const glm::vec3 bands[6] = {hex(0xff4b4b), hex(0xff9f3b), hex(0xffe34b),
                                hex(0x5ed66b), hex(0x4b8dff), hex(0xa05bff)};
    if (arc > 0.55f && arc < 0.79f) {
        // Six bands of 0.04 fill the ring from 0.55 to 0.79, counted inwards from red. At arc 0.6
        // the quotient is 4.75, which picks index 4, blue.
        color = glm::mix(color, bands[static_cast<int>((0.79f - arc) / 0.04f)], 0.85f);
    }
    // Green hills.
    const float hill = 0.8f + 0.06f * std::sin(p.x * 7.0f + 0.6f);
    // y grows downwards, so a point below the curve has the larger y. This nearer hill is tested
    // second and covers the first.
    const float hill2 = 0.88f + 0.05f * std::sin(p.x * 5.0f + 2.5f);
    if (p.y > hill) {
        color = hex(0x66c24a);
    }
    if (p.y > hill2) {
        color = hex(0x3f9a36);
    }
    // The sun: rays, disc, cheeks, eyes and a smile.
    const glm::vec2 sun(0.5f, 0.45f);
    const glm::vec2 d = p - sun;
    const float r = glm::length(d);
    const float angle = std::atan2(d.y, d.x);
    // The cosine peaks twelve times per turn, giving twelve rays. A whole multiplier is needed for
    // the pattern to meet itself where atan2 jumps from pi to -pi.
    if (r < 0.34f && r > 0.22f && std::cos(angle * 12.0f) > 0.3f) {
        color = hex(0xffb020);
    }
    if (r < 0.22f) {
        color = glm::mix(hex(0xffe14d), hex(0xffc21f), r / 0.22f);
        // Mirrors one eye and one cheek about the vertical axis; negative y offsets lie above the
        // centre.
        for (const float side : {-1.0f, 1.0f}) {
            if (glm::length(d - glm::vec2(side * 0.075f, -0.04f)) < 0.028f) {
                color = hex(0x3a2a12);
            }
            if (glm::length(d - glm::vec2(side * 0.12f, 0.05f)) < 0.03f) {
                color = glm::mix(color, hex(0xff7a8a), 0.6f);
            }
        }
        // The smile is the lower part of a ring around the sun's centre. It is drawn after the
        // cheeks because the two overlap, and the mouth has to stay on top.
        const float smile = glm::length(d - glm::vec2(0.0f, 0.0f));
        if (smile > 0.1f && smile < 0.13f && d.y > 0.035f) {
            color = hex(0x3a2a12);
        }
    }
    return color;
}

std::vector<uint8_t> surprise_texture()
{
    const int size = 128;
    const int samples = 4;
    Image image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            glm::vec3 sum(0.0f);
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    // Samples sit at the centres of a 4 by 4 grid inside the pixel, the first at
                    // 0.125 pixels. Averaging all 16 softens the hard edges that surprise_at()
                    // produces.
                    const glm::vec2 p((static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / samples) / size,
                                      (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / samples) / size);
                    sum += surprise_at(p);
                }
            }
            image.set(x, y, sum / static_cast<float>(samples * samples));
        }
    }
    return image.png();
}

} // namespace

std::vector<GeneratedFile> texture_files()
{
    // Keeps only the last part of each configured path, so the generated names follow the demo's
    // constants without their directories.
    const auto file_name = [](const char* path) { return std::filesystem::path(path).filename().string(); };
    return {{file_name(demo_content::DEFAULT_TEXTURE), default_texture()},
            {file_name(demo_content::TEXTURE_FILE), surprise_texture()}};
}

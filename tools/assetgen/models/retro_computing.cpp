// Home-computer things for the object stream: the red-and-white chequered
// bouncing ball, a 3.5-inch floppy disk, a laptop showing code and the
// twisted bar of the classic twister effect. Each is 0.3 to 0.6 units across,
// centred on its origin, its front towards -y.
#include "models/catalogue.h"
#include "models/shapes.h"

#include <cmath>

namespace catalogue {

namespace {

using shapes::at;
using shapes::facing_front;

constexpr float PI = 3.14159265358979f;

} // namespace

Mesh boing_ball()
{
    Mesh ball;
    // Tilted like the famous bouncing ball, so the chequer runs diagonally.
    ball.append(shapes::sphere(0.26f, 8, 16, rgb(0xd81e1e), rgb(0xf5f5f5)),
                at(glm::vec3(0.0f), 0.35f, {0.0f, 1.0f, 0.0f}));
    return ball;
}

Mesh floppy_disk()
{
    Mesh disk;
    const float half = 0.225f;
    const float cut = 0.03f;
    const float thick = 0.02f;
    // The shell, drawn in the x-z plane (outline x, z) and thickened along y.
    disk.append(
        shapes::extrusion({{-half, -half}, {half, -half}, {half, half - cut}, {half - cut, half}, {-half, half}},
                          -thick, thick, rgb(0x24518f)),
        facing_front(glm::vec3(0.0f)));
    // The metal shutter over the top edge, with its window onto the disc.
    const glm::vec4 metal = rgb(0xc9ced4);
    disk.append(shapes::box({-0.125f, -thick - 0.004f, 0.06f}, {0.095f, -thick, half}, metal));
    disk.append(shapes::box({-0.125f, thick, 0.06f}, {0.095f, thick + 0.004f, half}, metal));
    disk.append(shapes::box({-0.125f, -thick - 0.004f, half}, {0.095f, thick + 0.004f, half + 0.003f}, metal));
    disk.append(shapes::box({-0.04f, -thick - 0.0055f, 0.095f}, {0.005f, -thick - 0.003f, 0.205f}, rgb(0x4a3020)));
    disk.append(shapes::box({-0.04f, thick + 0.003f, 0.095f}, {0.005f, thick + 0.0055f, 0.205f}, rgb(0x4a3020)));
    // The label with a coloured header and a few handwritten lines, printed on
    // it: thinner than a pixel at the largest the stream shows the disk, so
    // their fronts alone.
    const unsigned front = shapes::FACE_NEG_Y;
    disk.append(shapes::box({-0.175f, -thick - 0.003f, -0.205f}, {0.175f, -thick, 0.035f}, rgb(0xf7f5ef), front));
    disk.append(
        shapes::box({-0.175f, -thick - 0.0035f, 0.0f}, {0.175f, -thick - 0.0028f, 0.035f}, rgb(0xe2493b), front));
    const float line_ends[4] = {0.12f, 0.06f, 0.14f, 0.02f};
    for (int i = 0; i < 4; ++i) {
        const float z = -0.035f - 0.045f * static_cast<float>(i);
        disk.append(shapes::box({-0.15f, -thick - 0.0036f, z - 0.006f}, {line_ends[i], -thick - 0.0028f, z + 0.006f},
                                rgb(0x2a4fb5), front));
    }
    // Write-protect and density holes in the bottom corners.
    disk.append(shapes::box({-0.215f, -thick - 0.001f, -0.215f}, {-0.19f, thick + 0.001f, -0.185f}, rgb(0x111418)));
    disk.append(shapes::box({0.19f, -thick - 0.001f, -0.215f}, {0.215f, thick + 0.001f, -0.185f}, rgb(0x111418)));
    // The metal hub on the back, round to a pixel at the disk's largest.
    disk.append(shapes::cylinder(0.055f, 0.0f, 0.003f, 12, metal),
                at({0.0f, thick, -0.02f}, -0.5f * PI, {1.0f, 0.0f, 0.0f}));
    return disk;
}

Mesh laptop()
{
    Mesh computer;
    const float shift = -0.05f; // centres the open laptop on the origin
    const glm::vec4 shell = rgb(0xa3aab2);
    computer.append(
        shapes::rounded_box({-0.25f, -0.17f + shift, -0.14f}, {0.25f, 0.17f + shift, -0.115f}, 0.01f, shell, 2));
    // Keyboard: four rows of keys and a space bar, then the touchpad.
    const glm::vec4 key = rgb(0x2b2f35);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 12; ++column) {
            const float x = -0.21f + 0.035f * static_cast<float>(column);
            const float y = 0.125f - 0.035f * static_cast<float>(row) + shift;
            computer.append(shapes::box({x, y - 0.013f, -0.117f}, {x + 0.028f, y + 0.013f, -0.109f}, key));
        }
    }
    computer.append(
        shapes::rounded_box({-0.11f, -0.02f + shift, -0.117f}, {0.11f, 0.002f + shift, -0.109f}, 0.003f, key, 1));
    computer.append(shapes::rounded_box({-0.07f, -0.155f + shift, -0.1165f}, {0.07f, -0.06f + shift, -0.1135f}, 0.004f,
                                        rgb(0x8b929a), 1));

    // The lid, built upright and then tipped back about the hinge.
    Mesh lid;
    lid.append(shapes::rounded_box({-0.25f, 0.0f, 0.0f}, {0.25f, 0.016f, 0.32f}, 0.008f, shell, 2));
    // The bezel, the screen and the code on it stand out of the lid by less
    // than a pixel at the largest the stream shows the laptop: their fronts alone.
    const unsigned front = shapes::FACE_NEG_Y;
    lid.append(shapes::box({-0.232f, -0.002f, 0.018f}, {0.232f, 0.0f, 0.302f}, rgb(0x14171c), front));
    lid.append(shapes::box({-0.222f, -0.003f, 0.028f}, {0.222f, -0.002f, 0.292f}, rgb(0x1c2333), front));
    // Code on the screen: indented lines in editor colours.
    const glm::vec4 syntax[5] = {rgb(0xff79c6), rgb(0x8be9fd), rgb(0xf1fa8c), rgb(0x50fa7b), rgb(0xffb86c)};
    const int indent[12] = {0, 1, 2, 2, 3, 3, 2, 1, 1, 2, 1, 0};
    const int length[12] = {9, 7, 10, 6, 8, 11, 4, 9, 6, 7, 3, 2};
    for (int line = 0; line < 12; ++line) {
        const float z = 0.272f - 0.02f * static_cast<float>(line);
        float x = -0.205f + 0.025f * static_cast<float>(indent[line]);
        int words = 0;
        int left = length[line];
        while (left > 0) {
            const int word = std::min(left, 1 + (line * 3 + words * 5) % 4);
            const float end = x + 0.0125f * static_cast<float>(word);
            lid.append(
                shapes::box({x, -0.0036f, z - 0.005f}, {end, -0.003f, z + 0.005f}, syntax[(line + words) % 5], front));
            x = end + 0.0125f;
            left -= word;
            ++words;
        }
    }
    // Party stickers on the back of the lid, round to a pixel at the laptop's largest.
    lid.append(shapes::cylinder(0.045f, 0.0f, 0.002f, 12, rgb(0xffcc33)),
               at({0.08f, 0.016f, 0.2f}, -0.5f * PI, {1.0f, 0.0f, 0.0f}));
    lid.append(shapes::cylinder(0.025f, 0.0f, 0.003f, 10, rgb(0xe0306f)),
               at({-0.1f, 0.016f, 0.12f}, -0.5f * PI, {1.0f, 0.0f, 0.0f}));
    computer.append(lid, at({0.0f, 0.17f + shift, -0.115f}, -0.33f, {1.0f, 0.0f, 0.0f}));
    return computer;
}

Mesh twister()
{
    // A square bar turned one and a half times along its length, each side in
    // its own colour, like the twister of a classic demo effect. Its corners
    // keep within a pixel of their twist at the largest the stream shows it.
    const glm::vec4 sides[4] = {rgb(0xf2453d), rgb(0xffc93c), rgb(0x35b8f0), rgb(0x9b55f0)};
    const float length = 0.56f;
    const float corner = 0.085f; // distance of a corner from the axis
    const int slices = 32;
    Mesh bar;
    const auto angle_at = [&](float t) { return 3.0f * PI * t + 0.4f * std::sin(2.0f * PI * t); };
    for (int side = 0; side < 4; ++side) {
        const auto base = static_cast<std::uint32_t>(bar.vertices.size());
        for (int s = 0; s <= slices; ++s) {
            const float t = static_cast<float>(s) / static_cast<float>(slices);
            const float z = (t - 0.5f) * length;
            const float a0 = angle_at(t) + 0.5f * PI * static_cast<float>(side);
            const float a1 = a0 + 0.5f * PI;
            const float middle = a0 + 0.25f * PI;
            const glm::vec3 normal(std::cos(middle), std::sin(middle), 0.0f);
            bar.add_vertex({{corner * std::cos(a0), corner * std::sin(a0), z}, normal, {0.0f, z}, sides[side]});
            bar.add_vertex({{corner * std::cos(a1), corner * std::sin(a1), z}, normal, {0.12f, z}, sides[side]});
        }
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(slices); ++s) {
            const std::uint32_t a = base + 2 * s;
            bar.add_quad(a, a + 1, a + 3, a + 2);
        }
    }
    for (const float end : {0.0f, 1.0f}) {
        const float z = (end - 0.5f) * length;
        const glm::vec3 normal(0.0f, 0.0f, end > 0.5f ? 1.0f : -1.0f);
        std::uint32_t corners[4];
        for (int side = 0; side < 4; ++side) {
            const float a = angle_at(end) + 0.5f * PI * static_cast<float>(side);
            const glm::vec3 p(corner * std::cos(a), corner * std::sin(a), z);
            corners[side] = bar.add_vertex({p, normal, {p.x, p.y}, rgb(0xf4f4f4)});
        }
        bar.add_quad(corners[0], corners[1], corners[2], corners[3]);
    }
    return bar;
}

} // namespace catalogue

// Craft for the object stream: a flying saucer with a glass dome and a ring of
// lights, and a log raft with lashings and a striped sail. Both are centred on
// their origin with their front towards -y.
#include "models/catalogue.h"
#include "models/shapes.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace catalogue {

namespace {

using shapes::at;

constexpr float PI = 3.14159265358979f;

// A square sail in red and white vertical stripes, bellied towards -y by the
// wind, spanning x -0.16 to 0.16 and z -0.04 to 0.255.
Mesh sail_sheet()
{
    const int stripes = 5;
    const int columns = 3; // per stripe
    const int rows = 8;
    const float width = 0.32f;
    const float bottom = -0.04f;
    const float height = 0.295f;
    const auto surface = [&](float u, float v) {
        const float across = 2.0f * u - 1.0f;
        const float down = 2.0f * v - 1.0f;
        const float belly = 0.05f * (1.0f - across * across) * (1.0f - 0.5f * down * down);
        return glm::vec3(-0.5f * width + width * u, -belly, bottom + height * v);
    };
    Mesh sail;
    for (int stripe = 0; stripe < stripes; ++stripe) {
        const glm::vec4 color = stripe % 2 == 0 ? rgb(0xd7352b) : rgb(0xf6f0e0);
        const auto base = static_cast<std::uint32_t>(sail.vertices.size());
        for (int row = 0; row <= rows; ++row) {
            for (int column = 0; column <= columns; ++column) {
                const float u = (static_cast<float>(stripe) + static_cast<float>(column) / columns) / stripes;
                const float v = static_cast<float>(row) / rows;
                const glm::vec3 p = surface(u, v);
                const glm::vec3 normal =
                    glm::normalize(glm::cross(surface(u + 0.01f, v) - p, surface(u, v + 0.01f) - p));
                sail.add_vertex({p, normal, glm::vec2(p.x, p.z), color});
            }
        }
        const auto row_size = static_cast<std::uint32_t>(columns + 1);
        for (std::uint32_t row = 0; row < static_cast<std::uint32_t>(rows); ++row) {
            for (std::uint32_t column = 0; column < static_cast<std::uint32_t>(columns); ++column) {
                const std::uint32_t a = base + row * row_size + column;
                sail.add_quad(a, a + 1, a + row_size + 1, a + row_size);
            }
        }
    }
    return sail;
}

} // namespace

Mesh flying_saucer()
{
    Mesh saucer;
    const float shift = -0.04f; // centres the saucer and dome on the origin
    const glm::vec4 hull = rgb(0xc3ccd6);
    const glm::vec4 under = rgb(0x6a7888);
    saucer.append(shapes::lathe({{0.0f, -0.065f, rgb(0x3de8ff)},
                                 {0.07f, -0.065f, under},
                                 {0.13f, -0.05f, under, true},
                                 {0.22f, -0.025f, under, true},
                                 {0.275f, -0.006f, rgb(0x4b5866)},
                                 {0.285f, 0.004f, rgb(0x4b5866), true},
                                 {0.27f, 0.016f, hull, true},
                                 {0.19f, 0.04f, hull, true},
                                 {0.12f, 0.058f, hull, true},
                                 {0.1f, 0.062f, hull},
                                 {0.0f, 0.062f, hull}},
                                26),
                  at({0.0f, 0.0f, shift}));
    // The dome, with a bright glint. The hull and the glowing ring are round to
    // a pixel at the largest the stream shows the saucer.
    std::vector<shapes::ProfilePoint> dome;
    for (int i = 0; i <= 10; ++i) {
        const float a = 0.5f * PI * static_cast<float>(i) / 10.0f;
        dome.push_back({0.105f * std::cos(a), 0.055f + 0.1f * std::sin(a), rgb(0x8fe3f0), i > 0 && i < 10});
    }
    Mesh glass = shapes::lathe(dome, 24);
    glass.paint([](const MeshVertex& vertex) {
        const glm::vec3 towards(-0.45f, -0.6f, 0.66f);
        const float glint = std::pow(std::max(0.0f, glm::dot(vertex.normal, towards)), 12.0f);
        return rgb(0x7fd6e8) + (rgb(0xf4feff) - rgb(0x7fd6e8)) * glint;
    });
    saucer.append(glass, at({0.0f, 0.0f, shift}));
    // Lights around the rim and a glowing ring underneath.
    const glm::vec4 lights[3] = {rgb(0xffe14d), rgb(0xff4d6a), rgb(0x4dff88)};
    for (int i = 0; i < 12; ++i) {
        const float a = 2.0f * PI * static_cast<float>(i) / 12.0f;
        saucer.append(shapes::sphere(0.018f, 3, 6, lights[i % 3], lights[i % 3]),
                      at({0.25f * std::cos(a), 0.25f * std::sin(a), 0.016f + shift}));
    }
    saucer.append(shapes::torus(0.1f, 0.014f, 16, 6, rgb(0x3de8ff)), at({0.0f, 0.0f, -0.055f + shift}));
    return saucer;
}

Mesh raft()
{
    Mesh boat;
    const float deck = -0.17f; // height of the logs' axes; centres the raft with its sail
    const glm::vec4 bark = rgb(0x7a4f2a);
    const glm::vec4 heartwood = rgb(0xe0b97e);
    const glm::vec4 ring = rgb(0xb8864c);
    // Seven logs lying along y, so their cut ends face the front, round to a
    // pixel at the largest the stream shows the raft.
    const float radius[7] = {0.036f, 0.04f, 0.038f, 0.042f, 0.037f, 0.041f, 0.035f};
    const float length[7] = {0.46f, 0.5f, 0.48f, 0.52f, 0.47f, 0.5f, 0.45f};
    for (int i = 0; i < 7; ++i) {
        const float x = -0.24f + 0.08f * static_cast<float>(i);
        const float r = radius[i];
        const float half = 0.5f * length[i];
        boat.append(shapes::lathe({{0.0f, -half, heartwood},
                                   {0.45f * r, -half, ring},
                                   {0.6f * r, -half, heartwood},
                                   {0.9f * r, -half, bark},
                                   {r, -half + 0.01f, bark},
                                   {r, half - 0.01f, bark},
                                   {0.9f * r, half, heartwood},
                                   {0.6f * r, half, ring},
                                   {0.45f * r, half, heartwood},
                                   {0.0f, half, heartwood}},
                                  10),
                    at({x, 0.0f, deck}, -0.5f * PI, {1.0f, 0.0f, 0.0f}));
    }
    // Two cross beams lashed on with rope.
    for (const float y : {-0.15f, 0.15f}) {
        boat.append(shapes::cylinder(0.025f, -0.29f, 0.29f, 10, rgb(0x8b5e34)),
                    at({0.0f, y, deck + 0.06f}, 0.5f * PI, {0.0f, 1.0f, 0.0f}));
        for (int i = 0; i < 7; i += 2) {
            const float x = -0.24f + 0.08f * static_cast<float>(i);
            boat.append(shapes::torus(0.05f, 0.007f, 10, 4, rgb(0xd9c38f)),
                        at({x, y, deck + 0.035f}, 0.5f * PI, {0.0f, 1.0f, 0.0f}) *
                            glm::mat4(glm::vec4(1.3f, 0.0f, 0.0f, 0.0f), glm::vec4(0.0f, 0.7f, 0.0f, 0.0f),
                                      glm::vec4(0.0f, 0.0f, 1.0f, 0.0f), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)));
        }
    }
    // Mast, yard and a red-and-white striped sail facing the front.
    boat.append(shapes::cylinder(0.014f, deck, 0.3f, 12, rgb(0x6b4423)), at({0.0f, 0.05f, 0.0f}));
    boat.append(shapes::cylinder(0.01f, -0.17f, 0.17f, 10, rgb(0x6b4423)),
                at({0.0f, 0.035f, 0.26f}, 0.5f * PI, {0.0f, 1.0f, 0.0f}));
    boat.append(sail_sheet(), at({0.0f, 0.025f, 0.0f}));
    // A small flag on the masthead.
    boat.append(shapes::extrusion({{0.0f, 0.0f}, {0.07f, 0.02f}, {0.0f, 0.04f}}, -0.002f, 0.002f, rgb(0xffd23f)),
                at({0.012f, 0.05f, 0.26f}, 0.5f * PI, {1.0f, 0.0f, 0.0f}));
    return boat;
}

} // namespace catalogue

// Party things: a glass beer mug with a foam head, a coffee mug and a party
// hall, a vaulted arena with a "PARTY" sign, pennants and search-light beams.
// Each is centred on its origin with its front towards -y.
#include "models/block_font.h"
#include "models/catalogue.h"
#include "models/shapes.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace catalogue {

namespace {

using shapes::at;

constexpr float PI = 3.14159265358979f;

// A D-shaped handle on the +x side of a mug: half a torus standing in the x-z
// plane, its ends at heights centre_z -/+ span.
Mesh mug_handle(float body_radius, float centre_z, float span, float thickness, glm::vec4 color)
{
    Mesh handle;
    handle.append(shapes::torus(span, thickness, 16, 6, color, PI),
                  at({body_radius - 0.01f, 0.0f, centre_z}, 0.5f * PI, {1.0f, 0.0f, 0.0f}) *
                      at(glm::vec3(0.0f), -0.5f * PI, {0.0f, 0.0f, 1.0f}));
    return handle;
}

} // namespace

Mesh beer_mug()
{
    Mesh mug;
    const glm::vec4 glass = rgb(0xd5e6da);
    const glm::vec4 foam = rgb(0xfbf7ea);
    // Thick glass foot, the beer seen through the wall, and the foam rising over the rim.
    std::vector<shapes::ProfilePoint> profile = {{0.0f, -0.25f, glass},
                                                 {0.115f, -0.25f, glass},
                                                 {0.125f, -0.235f, glass, true},
                                                 {0.127f, -0.2f, rgb(0xb86a0c)}};
    for (int i = 1; i <= 6; ++i) {
        const float t = static_cast<float>(i) / 6.0f;
        const glm::vec4 beer = rgb(0xb86a0c) + (rgb(0xf2b22e) - rgb(0xb86a0c)) * t;
        profile.push_back({0.127f + 0.01f * t, -0.2f + 0.34f * t, beer, true});
    }
    profile.back().smooth = false;
    profile.back().color = foam;
    profile.push_back({0.142f, 0.175f, foam, true});
    profile.push_back({0.125f, 0.222f, foam, true});
    profile.push_back({0.075f, 0.248f, foam, true});
    profile.push_back({0.0f, 0.255f, foam});
    // Round to a pixel at the largest the stream shows the mug.
    Mesh body = shapes::lathe(profile, 26);
    // Light catching the glass: a bright vertical streak on the side facing the camera.
    body.paint([](const MeshVertex& vertex) {
        const float angle = std::atan2(vertex.position.y, vertex.position.x);
        const bool beer = vertex.position.z > -0.2f && vertex.position.z < 0.14f && vertex.normal.z < 0.5f;
        if (beer && angle > -2.35f && angle < -2.1f) {
            return rgb(0xfbe3a2);
        }
        return vertex.color;
    });
    mug.append(body);
    // A few foam bubbles and a drip running down the glass.
    for (int i = 0; i < 7; ++i) {
        const float a = 0.9f * static_cast<float>(i);
        const float r = 0.06f + 0.012f * static_cast<float>(i % 3);
        mug.append(shapes::sphere(0.035f + 0.004f * static_cast<float>(i % 2), 4, 6, foam, foam),
                   at({r * std::cos(a), r * std::sin(a), 0.222f + 0.01f * static_cast<float>(i % 2)}));
    }
    mug.append(shapes::sphere(0.022f, 4, 6, foam, foam),
               at({-0.07f, -0.118f, 0.12f}) *
                   glm::mat4(glm::vec4(1.0f, 0.0f, 0.0f, 0.0f), glm::vec4(0.0f, 1.0f, 0.0f, 0.0f),
                             glm::vec4(0.0f, 0.0f, 2.5f, 0.0f), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)));
    mug.append(mug_handle(0.135f, -0.02f, 0.12f, 0.024f, glass));
    return mug;
}

Mesh coffee_mug()
{
    Mesh mug;
    const glm::vec4 ceramic = rgb(0x2f6fb5);
    const glm::vec4 inside = rgb(0xf3efe6);
    mug.append(shapes::lathe({{0.0f, -0.12f, ceramic},
                              {0.1f, -0.12f, ceramic},
                              {0.11f, -0.11f, ceramic, true},
                              {0.12f, 0.1f, rgb(0xf3efe6)},
                              {0.12f, 0.12f, inside, true},
                              {0.105f, 0.12f, inside},
                              {0.105f, 0.07f, rgb(0x4a2c17)},
                              {0.0f, 0.07f, rgb(0x4a2c17)}},
                             40));
    mug.append(mug_handle(0.12f, 0.0f, 0.075f, 0.018f, ceramic));
    return mug;
}

Mesh party_hall()
{
    Mesh hall;
    const float shift = -0.06f; // centres the whole hall on the origin
    // Ground pad and the hall's walls with a band of windows.
    hall.append(
        shapes::rounded_box({-0.32f, -0.22f, -0.2f + shift}, {0.32f, 0.22f, -0.17f + shift}, 0.01f, rgb(0x6d7580), 1));
    hall.append(
        shapes::rounded_box({-0.28f, -0.16f, -0.17f + shift}, {0.28f, 0.16f, 0.0f + shift}, 0.012f, rgb(0xdfe3e8), 2));
    for (int i = 0; i < 8; ++i) {
        const float x = -0.26f + 0.068f * static_cast<float>(i);
        if (i == 3 || i == 4) {
            continue; // the entrance
        }
        hall.append(shapes::box({x, -0.163f, -0.07f + shift}, {x + 0.05f, -0.158f, -0.02f + shift}, rgb(0x2e5e9e)));
    }
    // Entrance: glass doors under a canopy.
    hall.append(shapes::box({-0.06f, -0.163f, -0.17f + shift}, {0.06f, -0.158f, -0.08f + shift}, rgb(0x223a55)));
    hall.append(shapes::box({-0.002f, -0.165f, -0.17f + shift}, {0.002f, -0.162f, -0.08f + shift}, rgb(0xc9ced4)));
    hall.append(shapes::rounded_box({-0.09f, -0.22f, -0.08f + shift}, {0.09f, -0.155f, -0.068f + shift}, 0.005f,
                                    rgb(0xe2493b), 1));

    // Vaulted roof: a half cylinder along x, squashed, with ribs.
    Mesh vault = shapes::lathe({{0.0f, -0.3f, rgb(0x8fa3b8)},
                                {0.17f, -0.3f, rgb(0x8fa3b8)},
                                {0.17f, 0.3f, rgb(0x8fa3b8)},
                                {0.0f, 0.3f, rgb(0x8fa3b8)}},
                               24);
    const glm::mat4 roof_space = at({0.0f, 0.0f, 0.0f + shift}, -0.5f * PI, {0.0f, 1.0f, 0.0f}) *
        glm::mat4(glm::vec4(0.55f, 0.0f, 0.0f, 0.0f), glm::vec4(0.0f, 1.0f, 0.0f, 0.0f),
                  glm::vec4(0.0f, 0.0f, 0.95f, 0.0f), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    Mesh roof;
    for (size_t i = 0; i < vault.indices.size(); i += 3) {
        // Keep only the upper half of the cylinder.
        const glm::vec3 p = vault.vertices[vault.indices[i]].position + vault.vertices[vault.indices[i + 1]].position +
            vault.vertices[vault.indices[i + 2]].position;
        if (p.x <= 0.0f) {
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            roof.indices.push_back(vault.indices[i + static_cast<size_t>(k)]);
        }
    }
    roof.vertices = vault.vertices;
    hall.append(roof, roof_space);
    for (int i = 0; i < 5; ++i) {
        const float x = -0.24f + 0.12f * static_cast<float>(i);
        Mesh rib = shapes::torus(0.17f, 0.008f, 12, 4, rgb(0x5d6f82), PI);
        hall.append(rib,
                    at({x, 0.0f, 0.0f + shift}, -0.5f * PI, {0.0f, 1.0f, 0.0f}) *
                        glm::mat4(glm::vec4(0.55f, 0.0f, 0.0f, 0.0f), glm::vec4(0.0f, 1.0f, 0.0f, 0.0f),
                                  glm::vec4(0.0f, 0.0f, 1.0f, 0.0f), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)) *
                        at(glm::vec3(0.0f), -0.5f * PI, {0.0f, 0.0f, 1.0f}));
    }

    // The sign over the entrance.
    hall.append(shapes::rounded_box({-0.2f, -0.19f, 0.015f + shift}, {0.2f, -0.165f, 0.105f + shift}, 0.008f,
                                    rgb(0x1b1f3a), 2));
    hall.append(block_text({"PARTY"}, {0.0115f, 0.01f, rgb(0xfff06a), rgb(0xff4fa3)}),
                at({0.0f, -0.195f, 0.06f + shift}));

    // Pennants on poles along the roof ridge and search-light beams, the poles
    // and beams round to a pixel at the largest the stream shows the hall.
    const glm::vec4 pennants[4] = {rgb(0xff4f4f), rgb(0xffd24f), rgb(0x4fd2ff), rgb(0x7dff6a)};
    for (int i = 0; i < 4; ++i) {
        const float x = -0.21f + 0.14f * static_cast<float>(i);
        hall.append(shapes::cylinder(0.004f, 0.08f + shift, 0.27f + shift, 4, rgb(0xd0d4d9)), at({x, 0.0f, 0.0f}));
        hall.append(shapes::extrusion({{0.0f, 0.0f}, {0.07f, 0.025f}, {0.0f, 0.05f}}, -0.002f, 0.002f, pennants[i]),
                    at({x + 0.004f, 0.0f, 0.215f + shift}, 0.5f * PI, {1.0f, 0.0f, 0.0f}));
    }
    for (const float side : {-1.0f, 1.0f}) {
        hall.append(shapes::cone(0.012f, 0.045f, 0.0f, 0.3f, 12, side < 0.0f ? rgb(0x9ef3ff) : rgb(0xff9ef0)),
                    at({side * 0.25f, -0.1f, -0.02f + shift}, side * 0.45f, {0.0f, 1.0f, 0.0f}));
    }
    // The search-lights make it wider than the other stream objects: bring it back to their size.
    Mesh scaled;
    scaled.append(hall, glm::scale(glm::mat4(1.0f), glm::vec3(0.7f)));
    return scaled;
}

} // namespace catalogue

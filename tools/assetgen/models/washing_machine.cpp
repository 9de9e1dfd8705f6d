// The front-loading washing machine: a white cabinet with a round opening on
// its front (-y), a rubber boot and steel drum behind it, a control panel with
// a detergent drawer, a display and a program knob; and its door, a chrome
// ring around tinted glass, hinged on its left at its own origin.
#include "models/catalogue.h"
#include "models/shapes.h"

#include <cmath>

namespace catalogue {

namespace {

using shapes::at;
using shapes::facing_front;

constexpr float FRONT_Y = -0.98f;
// The opening sits where the closed door's ring is centred.
constexpr float OPENING_X = DOOR_HINGE.x + DOOR_REACH;
constexpr float OPENING_Z = DOOR_HINGE.z;
constexpr float OPENING_RADIUS = 0.36f;
constexpr float RING_OUTER = 0.44f;
constexpr float RING_INNER = 0.29f;

constexpr glm::vec4 ENAMEL = rgb(0xeef0f2);
constexpr glm::vec4 PANEL = rgb(0xd9dde2);
constexpr glm::vec4 RUBBER = rgb(0x4a4d52);
constexpr glm::vec4 STEEL = rgb(0xa7adb4);
constexpr glm::vec4 DARK = rgb(0x25282c);
constexpr glm::vec4 CHROME_LIGHT = rgb(0xf4f6f8);
constexpr glm::vec4 CHROME_MID = rgb(0xb5bcc4);
constexpr glm::vec4 CHROME_DARK = rgb(0x5d646c);
constexpr glm::vec4 GLASS = rgb(0x2e4a5e);

} // namespace

Mesh washing_machine_body()
{
    Mesh body;
    const glm::vec3 cabinet_min(-0.82f, FRONT_Y, -0.72f);
    const glm::vec3 cabinet_max(0.62f, 0.72f, 0.75f);
    const float bevel = 0.05f;
    body.append(shapes::rounded_box(cabinet_min, cabinet_max, bevel, ENAMEL, 2, shapes::FACE_NEG_Y));

    // The front's flat middle, with the round opening cut out of it.
    const glm::vec2 flat_min(cabinet_min.x + bevel, cabinet_min.z + bevel);
    const glm::vec2 flat_max(cabinet_max.x - bevel, cabinet_max.z - bevel);
    body.append(
        shapes::plate_with_hole(flat_min, flat_max, glm::vec2(OPENING_X, OPENING_Z), OPENING_RADIUS, 64, ENAMEL),
        facing_front(glm::vec3(0.0f, FRONT_Y, 0.0f)));

    // Behind the opening: the rubber boot rolls inwards into the steel drum.
    // The lathe's +z points out of the front, so depth into the cabinet is -z.
    body.append(shapes::lathe({{OPENING_RADIUS, 0.0f, RUBBER},
                               {OPENING_RADIUS - 0.015f, -0.03f, RUBBER, true},
                               {0.32f, -0.07f, RUBBER, true},
                               {0.31f, -0.10f, STEEL},
                               {0.31f, -0.42f, STEEL},
                               {0.0f, -0.42f, rgb(0x7d838a)}},
                              64),
                facing_front(glm::vec3(OPENING_X, FRONT_Y, OPENING_Z)));
    // Lifter ribs inside the drum.
    for (int i = 0; i < 3; ++i) {
        const float angle = 2.0943951f * static_cast<float>(i) + 0.5f;
        Mesh rib = shapes::rounded_box({-0.03f, -0.02f, -0.41f}, {0.03f, 0.05f, -0.12f}, 0.015f, STEEL, 1);
        body.append(rib,
                    facing_front(glm::vec3(OPENING_X, FRONT_Y, OPENING_Z)) *
                        at(glm::vec3(0.0f), angle, glm::vec3(0.0f, 0.0f, 1.0f)) * at(glm::vec3(0.0f, 0.27f, 0.0f)));
    }

    // Control panel along the top of the front.
    body.append(shapes::rounded_box({-0.79f, -1.0f, 0.55f}, {0.59f, -0.95f, 0.725f}, 0.02f, PANEL, 2));
    // Detergent drawer with its grip.
    body.append(shapes::rounded_box({-0.76f, -1.025f, 0.58f}, {-0.38f, -0.99f, 0.70f}, 0.012f, ENAMEL, 2));
    body.append(shapes::box({-0.70f, -1.028f, 0.598f}, {-0.44f, -1.02f, 0.615f}, DARK));
    // Display with a program time in green segments.
    body.append(shapes::rounded_box({-0.24f, -1.012f, 0.595f}, {0.10f, -0.99f, 0.685f}, 0.008f, DARK, 1));
    const float digit_x[4] = {-0.205f, -0.135f, -0.045f, 0.025f};
    for (const float x : digit_x) {
        body.append(shapes::box({x, -1.016f, 0.605f}, {x + 0.045f, -1.011f, 0.614f}, rgb(0x4cff7a)));
        body.append(shapes::box({x, -1.016f, 0.666f}, {x + 0.045f, -1.011f, 0.675f}, rgb(0x4cff7a)));
        body.append(shapes::box({x + 0.036f, -1.016f, 0.605f}, {x + 0.045f, -1.011f, 0.675f}, rgb(0x4cff7a)));
    }
    body.append(shapes::box({-0.087f, -1.016f, 0.625f}, {-0.077f, -1.011f, 0.635f}, rgb(0x4cff7a)));
    body.append(shapes::box({-0.087f, -1.016f, 0.650f}, {-0.077f, -1.011f, 0.660f}, rgb(0x4cff7a)));
    // Start and option buttons.
    for (int i = 0; i < 3; ++i) {
        const float x = 0.15f + 0.06f * static_cast<float>(i);
        const glm::vec4 color = i == 2 ? rgb(0x3fa34d) : rgb(0xf5f5f5);
        body.append(shapes::cylinder(0.018f, 0.0f, 0.018f, 20, color), facing_front(glm::vec3(x, -1.0f, 0.615f)));
    }
    // The program knob: a chrome dial with a pointer, ringed by coloured marks.
    const glm::vec3 knob(0.45f, -1.0f, 0.6375f);
    body.append(shapes::lathe({{0.0f, 0.0f, CHROME_MID},
                               {0.07f, 0.0f, CHROME_MID},
                               {0.072f, 0.03f, CHROME_DARK, true},
                               {0.066f, 0.055f, CHROME_LIGHT, true},
                               {0.055f, 0.062f, CHROME_LIGHT},
                               {0.0f, 0.062f, CHROME_MID}},
                              40),
                facing_front(knob));
    body.append(shapes::box({-0.008f, -0.07f, 0.0f}, {0.008f, -0.061f, 0.05f}, DARK), at(knob));
    const glm::vec4 marks[6] = {rgb(0xe53935), rgb(0xfb8c00), rgb(0xfdd835),
                                rgb(0x43a047), rgb(0x1e88e5), rgb(0x8e24aa)};
    for (int i = 0; i < 6; ++i) {
        const float angle = -2.2f + 0.88f * static_cast<float>(i);
        const glm::vec3 mark = knob + glm::vec3(0.09f * std::sin(angle), 0.0f, 0.09f * std::cos(angle));
        body.append(shapes::cylinder(0.009f, 0.0f, 0.004f, 12, marks[i]), facing_front(mark));
    }

    // Kick plate with the pump filter hatch, and the feet.
    body.append(shapes::box({-0.77f, -0.986f, -0.67f}, {0.57f, -0.978f, -0.56f}, PANEL));
    body.append(shapes::rounded_box({0.36f, -0.995f, -0.655f}, {0.54f, -0.98f, -0.575f}, 0.008f, ENAMEL, 1));
    for (const float x : {-0.72f, 0.52f}) {
        for (const float y : {-0.88f, 0.62f}) {
            body.append(shapes::cylinder(0.045f, -0.75f, -0.715f, 16, DARK), at(glm::vec3(x, y, 0.0f)));
        }
    }
    return body;
}

Mesh washing_machine_door()
{
    Mesh door;
    // The lathe's +z points out of the front; the back of the ring stays just
    // clear of the cabinet's front.
    const glm::vec3 centre(DOOR_REACH, 0.0f, 0.0f);
    door.append(shapes::lathe({{RING_INNER, -0.012f, CHROME_DARK},
                               {RING_OUTER, -0.012f, CHROME_MID},
                               {RING_OUTER + 0.005f, 0.02f, CHROME_DARK, true},
                               {0.43f, 0.048f, CHROME_MID, true},
                               {0.405f, 0.066f, CHROME_LIGHT, true},
                               {0.37f, 0.075f, CHROME_LIGHT, true},
                               {0.335f, 0.068f, CHROME_MID, true},
                               {0.31f, 0.05f, CHROME_DARK, true},
                               {RING_INNER, 0.025f, CHROME_MID},
                               {RING_INNER, -0.012f, CHROME_MID}},
                              72),
                facing_front(centre));

    // Tinted glass: a flat front set into the ring and a bowl reaching into
    // the drum, with a soft diagonal glint across the front.
    std::vector<shapes::ProfilePoint> glass = {{0.0f, -0.13f, GLASS},
                                               {0.2f, -0.12f, GLASS, true},
                                               {RING_INNER - 0.02f, -0.07f, GLASS, true},
                                               {RING_INNER, 0.03f, GLASS}};
    for (int i = 9; i >= 0; --i) {
        glass.push_back({0.03f * static_cast<float>(i), 0.03f, GLASS});
    }
    Mesh pane = shapes::lathe(glass, 72);
    pane.paint([](const MeshVertex& vertex) {
        if (vertex.normal.z < 0.9f) {
            return GLASS;
        }
        const float across = (vertex.position.x + vertex.position.y) * 0.7071f;
        const float glint = std::exp(-std::pow((across - 0.09f) / 0.05f, 2.0f)) * 0.55f +
            std::exp(-std::pow((across - 0.19f) / 0.025f, 2.0f)) * 0.3f;
        const float edge = std::sqrt(vertex.position.x * vertex.position.x + vertex.position.y * vertex.position.y);
        const glm::vec4 tint = GLASS + (rgb(0x4d7390) - GLASS) * (edge / RING_INNER);
        return tint + (rgb(0xdfeaf2) - tint) * glint;
    });
    door.append(pane, facing_front(centre));

    // Grip on the free edge.
    door.append(shapes::rounded_box({DOOR_REACH + RING_OUTER - 0.06f, -0.075f, -0.1f},
                                    {DOOR_REACH + RING_OUTER + 0.035f, -0.004f, 0.1f}, 0.02f, CHROME_MID, 2));
    // Hinge: the barrel turns about the door's origin; the arm joins it to the ring.
    door.append(shapes::cylinder(0.03f, -0.13f, 0.13f, 24, CHROME_LIGHT));
    door.append(shapes::rounded_box({0.0f, -0.045f, -0.075f}, {DOOR_REACH - RING_OUTER + 0.06f, 0.0f, 0.075f}, 0.015f,
                                    CHROME_MID, 2));
    return door;
}

} // namespace catalogue

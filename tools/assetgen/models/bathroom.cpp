// "kylp", the bathroom around the washing machine: a chequered tiled floor at
// the machine's feet, tiled walls behind and beside it (open towards -y where
// the camera is), a pedestal sink under a mirror, a towel on a rail, a laundry
// basket and a floor drain.
#include "models/catalogue.h"
#include "models/room_measures.h"
#include "models/shapes.h"

#include <cmath>

namespace catalogue {

namespace {

using shapes::at;
using namespace room;

constexpr float TILED_TOP = 1.25f;

constexpr glm::vec4 GROUT = rgb(0xa3a39c);
constexpr glm::vec4 PAINT = rgb(0xcfe6e2);

// A tile's face: the one side of it anyone sees, so a wall of them costs the
// CPU rasteriser four vertices a tile rather than a box's twenty-four.
Mesh tile_face(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal, glm::vec2 (*uv_of)(glm::vec3),
               glm::vec4 color)
{
    Mesh face;
    const std::uint32_t ia = face.add_vertex({a, normal, uv_of(a), color});
    const std::uint32_t ib = face.add_vertex({b, normal, uv_of(b), color});
    const std::uint32_t ic = face.add_vertex({c, normal, uv_of(c), color});
    const std::uint32_t id = face.add_vertex({d, normal, uv_of(d), color});
    face.add_quad(ia, ib, ic, id);
    return face;
}

// Square wall tiles on the plane of a wall. The tiles lie in the wall's u
// (horizontal) and z directions and stand out from it along `out`.
void tile_wall(Mesh& room, glm::vec3 origin, glm::vec3 along, glm::vec3 out, float length)
{
    const float size = 0.25f;
    const int columns = static_cast<int>(std::round(length / size));
    const int rows = static_cast<int>(std::round((TILED_TOP - FLOOR_Z) / size));
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const glm::vec4 color = row == rows - 2 ? rgb(0x3d7ea6) : (row == 0 ? rgb(0xd8d6cf) : rgb(0xf4f4ef));
            const glm::vec3 corner = origin + along * (static_cast<float>(column) * size + 0.006f) +
                glm::vec3(0.0f, 0.0f, FLOOR_Z + static_cast<float>(row) * size + 0.006f);
            const glm::vec3 a = corner + out * 0.018f;
            const glm::vec3 b = a + along * (size - 0.012f);
            const glm::vec3 up(0.0f, 0.0f, size - 0.012f);
            // Texture coordinates along the wall and up it, as a box's face has them.
            const auto uv_of = [](glm::vec3 p) { return glm::vec2(p.x + p.y, p.z); };
            room.append(tile_face(a, b, b + up, a + up, out, uv_of, color));
        }
    }
}

} // namespace

Mesh bathroom()
{
    Mesh room;
    // Floor: grout bed under a chequer of tiles whose tops meet the machine's feet.
    room.append(shapes::box({-ROOM_X, FLOOR_FRONT, FLOOR_Z - 0.1f}, {ROOM_X, BACK_Y, FLOOR_Z - 0.012f}, GROUT));
    const float tile = 0.5f;
    for (int j = 0; j < 9; ++j) {
        for (int i = 0; i < 12; ++i) {
            const float x = -ROOM_X + tile * static_cast<float>(i);
            const float y = FLOOR_FRONT + tile * static_cast<float>(j);
            const glm::vec4 color = (i + j) % 2 == 0 ? rgb(0xece6da) : rgb(0x52707e);
            const auto uv_of = [](glm::vec3 p) { return glm::vec2(p.x, p.y); };
            room.append(tile_face({x + 0.008f, y + 0.008f, FLOOR_Z}, {x + tile - 0.008f, y + 0.008f, FLOOR_Z},
                                  {x + tile - 0.008f, y + tile - 0.008f, FLOOR_Z},
                                  {x + 0.008f, y + tile - 0.008f, FLOOR_Z}, {0.0f, 0.0f, 1.0f}, uv_of, color));
        }
    }
    // Floor drain in front of the machine.
    room.append(shapes::cylinder(0.16f, FLOOR_Z - 0.02f, FLOOR_Z + 0.004f, 32, rgb(0xb9bec4)),
                at({1.25f, -1.25f, 0.0f}));
    for (int k = -3; k <= 3; ++k) {
        const float y = -1.25f + 0.035f * static_cast<float>(k);
        const float half = std::sqrt(0.13f * 0.13f - (y + 1.25f) * (y + 1.25f));
        room.append(shapes::box({1.25f - half, y - 0.008f, FLOOR_Z + 0.001f},
                                {1.25f + half, y + 0.008f, FLOOR_Z + 0.005f}, rgb(0x3b4046)));
    }

    // Walls: painted slabs, tiled up to TILED_TOP.
    room.append(shapes::box({-ROOM_X - WALL_THICKNESS, BACK_Y, FLOOR_Z - 0.1f},
                            {ROOM_X + WALL_THICKNESS, BACK_Y + WALL_THICKNESS, WALL_TOP}, PAINT));
    for (const float side : {-1.0f, 1.0f}) {
        const float inner = side * ROOM_X;
        const float outer = side * (ROOM_X + WALL_THICKNESS);
        room.append(shapes::box({std::min(inner, outer), SIDE_FRONT, FLOOR_Z - 0.1f},
                                {std::max(inner, outer), BACK_Y, WALL_TOP}, PAINT));
        tile_wall(room, {inner, SIDE_FRONT, 0.0f}, {0.0f, 1.0f, 0.0f}, {-side, 0.0f, 0.0f}, BACK_Y - SIDE_FRONT);
    }
    tile_wall(room, {-ROOM_X, BACK_Y, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 2.0f * ROOM_X);
    // Grout behind the wall tiles, and a wooden trim along the tiles' top edge.
    room.append(shapes::box({-ROOM_X, BACK_Y - 0.004f, FLOOR_Z}, {ROOM_X, BACK_Y, TILED_TOP}, GROUT));
    for (const float side : {-1.0f, 1.0f}) {
        room.append(shapes::box({side < 0.0f ? -ROOM_X : ROOM_X - 0.004f, SIDE_FRONT, FLOOR_Z},
                                {side < 0.0f ? -ROOM_X + 0.004f : ROOM_X, BACK_Y, TILED_TOP}, GROUT));
        room.append(shapes::rounded_box({side < 0.0f ? -ROOM_X : ROOM_X - 0.05f, SIDE_FRONT, TILED_TOP - 0.01f},
                                        {side < 0.0f ? -ROOM_X + 0.05f : ROOM_X, BACK_Y, TILED_TOP + 0.05f}, 0.015f,
                                        rgb(0x9c6b3f), 1));
    }
    room.append(shapes::rounded_box({-ROOM_X, BACK_Y - 0.05f, TILED_TOP - 0.01f}, {ROOM_X, BACK_Y, TILED_TOP + 0.05f},
                                    0.015f, rgb(0x9c6b3f), 1));

    // Pedestal sink against the back wall, left of the machine, with a mirror.
    const glm::vec3 sink(-1.9f, BACK_Y - 0.42f, 0.0f);
    room.append(shapes::lathe({{0.0f, FLOOR_Z, rgb(0xf7f7f5)},
                               {0.16f, FLOOR_Z, rgb(0xf7f7f5)},
                               {0.11f, -0.3f, rgb(0xf7f7f5), true},
                               {0.1f, 0.2f, rgb(0xf7f7f5), true},
                               {0.2f, 0.5f, rgb(0xf7f7f5), true},
                               {0.4f, 0.62f, rgb(0xf7f7f5), true},
                               {0.44f, 0.7f, rgb(0xf7f7f5), true},
                               {0.4f, 0.72f, rgb(0xf7f7f5)},
                               {0.34f, 0.66f, rgb(0xdfe6ea), true},
                               {0.2f, 0.56f, rgb(0xdfe6ea), true},
                               {0.0f, 0.54f, rgb(0xdfe6ea)}},
                              36),
                at(sink));
    room.append(shapes::cylinder(0.03f, 0.7f, 0.95f, 16, rgb(0xd0d5da)), at(sink + glm::vec3(0.0f, 0.3f, 0.0f)));
    room.append(shapes::rounded_box({-0.025f, -0.03f, -0.025f}, {0.025f, 0.26f, 0.025f}, 0.02f, rgb(0xd0d5da), 1),
                at(sink + glm::vec3(0.0f, 0.05f, 0.93f)));
    room.append(shapes::rounded_box({sink.x - 0.5f, BACK_Y - 0.05f, 1.35f}, {sink.x + 0.5f, BACK_Y, 2.2f}, 0.03f,
                                    rgb(0x9c6b3f), 1));
    room.append(
        shapes::box({sink.x - 0.44f, BACK_Y - 0.06f, 1.41f}, {sink.x + 0.44f, BACK_Y - 0.05f, 2.14f}, rgb(0xaec6d4)));
    // The mirror's reflections as two pale diagonal strips.
    for (const float offset : {-0.18f, 0.08f}) {
        room.append(shapes::box({-0.03f, -0.005f, -0.3f}, {0.03f, 0.0f, 0.3f}, rgb(0xeef6fa)),
                    at({sink.x + offset, BACK_Y - 0.06f, 1.78f}, 0.6f, {0.0f, 1.0f, 0.0f}));
    }

    // Towel rail on the back wall right of the machine, with a striped towel.
    room.append(shapes::cylinder(0.025f, 0.8f, 2.0f, 16, rgb(0xd5dadf)),
                at({0.0f, BACK_Y - 0.12f, 1.0f}, 1.5707963f, {0.0f, 1.0f, 0.0f}));
    for (const float x : {0.82f, 1.98f}) {
        room.append(shapes::cylinder(0.02f, 0.0f, 0.12f, 12, rgb(0xd5dadf)),
                    at({x, BACK_Y, 1.0f}, 1.5707963f, {1.0f, 0.0f, 0.0f}));
    }
    room.append(
        shapes::rounded_box({1.0f, BACK_Y - 0.16f, 0.15f}, {1.75f, BACK_Y - 0.08f, 1.04f}, 0.035f, rgb(0xd8433b), 2));
    for (const float z : {0.3f, 0.42f}) {
        room.append(shapes::box({1.0f, BACK_Y - 0.163f, z}, {1.75f, BACK_Y - 0.08f, z + 0.05f}, rgb(0xf6f1e7)));
    }

    // Laundry basket right of the machine with clothes heaped in it.
    const glm::vec3 basket(1.45f, 0.35f, 0.0f);
    room.append(shapes::lathe({{0.0f, FLOOR_Z, rgb(0xb08850)},
                               {0.3f, FLOOR_Z, rgb(0xb08850)},
                               {0.36f, -0.2f, rgb(0xc9a56a)},
                               {0.37f, -0.17f, rgb(0xb08850), true},
                               {0.35f, -0.17f, rgb(0x8a6a3c)},
                               {0.29f, FLOOR_Z + 0.04f, rgb(0x8a6a3c)},
                               {0.0f, FLOOR_Z + 0.04f, rgb(0x8a6a3c)}},
                              28),
                at(basket));
    for (int band = 0; band < 5; ++band) {
        const float z = FLOOR_Z + 0.07f + 0.1f * static_cast<float>(band);
        const float r = 0.3f + 0.06f * (z - FLOOR_Z) / 0.55f + 0.008f;
        room.append(shapes::torus(r, 0.012f, 24, 4, rgb(0x8a6a3c)), at(basket + glm::vec3(0.0f, 0.0f, z)));
    }
    const glm::vec4 clothes[4] = {rgb(0x3f7fd1), rgb(0xf0c53a), rgb(0xe45b8e), rgb(0x7cc16b)};
    for (int i = 0; i < 4; ++i) {
        const float angle = 1.7f * static_cast<float>(i);
        Mesh cloth = shapes::sphere(0.17f, 6, 9, clothes[i], clothes[i]);
        room.append(
            cloth,
            at(basket +
               glm::vec3(0.12f * std::cos(angle), 0.12f * std::sin(angle), -0.2f + 0.03f * static_cast<float>(i))) *
                glm::mat4(glm::vec4(1.0f, 0.0f, 0.0f, 0.0f), glm::vec4(0.0f, 1.0f, 0.0f, 0.0f),
                          glm::vec4(0.0f, 0.0f, 0.45f, 0.0f), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)));
    }
    return room;
}

} // namespace catalogue

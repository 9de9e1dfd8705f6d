// What lies around the bathroom, carried by the room's own model: the rest of
// the house, cut open at the height of the bathroom's walls (a kitchen with a
// party cake on the left, the party room with its disco ball on the right),
// standing on a garden terrace; below the terrace's front wall, the pool
// garden the object streams fly out over, with loungers, umbrellas, floats
// and strings of party lights; then lawns, trees and three ranges of hills
// under a dusk sky with its afterglow behind the house, a moon and stars.
// Near things are lit like the room, by the light baker, which the lamps
// here light too; what is large, flat or far (the sky, the far land, the
// hills, the lamps) is UNLIT, its light put into its colours here, since every pixel of it would cost the CPU
// rasteriser a lit fragment for little to see. Parts are appended near to
// far, so the depth test spares the far ones where the near ones cover them.
#include "bake/shading.h"
#include "models/catalogue.h"
#include "models/noise.h"
#include "models/room_measures.h"
#include "models/shapes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>

namespace catalogue {

namespace {

using namespace room;
using shapes::at;

constexpr float PI = 3.14159265f;
constexpr float HOUSE_X = 9.0f;             // the house's outer walls, at -HOUSE_X and +HOUSE_X
constexpr float SLAB_Z = FLOOR_Z - 0.1f;    // top of the house's floor slab, under the floors
constexpr float TERRACE_Z = FLOOR_Z - 0.3f; // the terrace's lawn around the house
constexpr float TERRACE_X = 16.0f;
constexpr float TERRACE_BACK = 14.0f;
constexpr float GARDEN_Z = -3.0f; // the pool garden below the terrace, and the land beyond
constexpr float WATER_Z = GARDEN_Z - 0.22f;
// The pool, under the streams' path (they fly out along -y to y = -12, within 2.6 of the y axis).
constexpr float POOL_X = 4.6f;
constexpr float POOL_NEAR = -4.4f;
constexpr float POOL_FAR = -17.0f;
constexpr float COPING = 0.35f;
constexpr float PAVING_X = 11.0f;
constexpr float PAVING_FAR = -22.0f;
constexpr float LAWN = 44.0f;  // the lit lawn reaches this far from the origin in x and y
constexpr float SKY = 420.0f;  // the sky's radius, well inside the far plane
constexpr float LAND = 400.0f; // the far land reaches to this radius, under the sky's horizon
constexpr std::uint32_t SEED = 4711u;
constexpr glm::vec4 LAWN_GRASS = rgb(0x4f8f3f);

glm::vec4 mix(glm::vec4 a, glm::vec4 b, float t)
{
    return a + (b - a) * t;
}

// A flat quad from the four corners in order, its normal from their winding.
Mesh quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec4 ca, glm::vec4 cb, glm::vec4 cc, glm::vec4 cd)
{
    Mesh mesh;
    const glm::vec3 normal = glm::normalize(glm::cross(b - a, c - a));
    const std::uint32_t ia = mesh.add_vertex({a, normal, {a.x, a.y}, ca});
    const std::uint32_t ib = mesh.add_vertex({b, normal, {b.x, b.y}, cb});
    const std::uint32_t ic = mesh.add_vertex({c, normal, {c.x, c.y}, cc});
    const std::uint32_t id = mesh.add_vertex({d, normal, {d.x, d.y}, cd});
    mesh.add_quad(ia, ib, ic, id);
    return mesh;
}

// A level rectangle at height z, facing up, in one colour.
Mesh ground(glm::vec2 min, glm::vec2 max, float z, glm::vec4 color)
{
    return quad({min.x, min.y, z}, {max.x, min.y, z}, {max.x, max.y, z}, {min.x, max.y, z}, color, color, color, color);
}

// A small square of light facing the origin, for stars, lamps and windows far off.
Mesh speck(glm::vec3 centre, float size, glm::vec4 color)
{
    const glm::vec3 towards = glm::normalize(-centre);
    const glm::vec3 side = glm::normalize(glm::cross(towards, glm::vec3(0.0f, 0.0f, 1.0f)));
    const glm::vec3 up = glm::cross(side, towards);
    const float h = 0.5f * size;
    return quad(centre - side * h - up * h, centre + side * h - up * h, centre + side * h + up * h,
                centre - side * h + up * h, color, color, color, color);
}

// A round disc facing the origin, its rim in a second colour.
Mesh disc(glm::vec3 centre, float radius, glm::vec4 middle, glm::vec4 rim)
{
    Mesh mesh;
    const glm::vec3 towards = glm::normalize(-centre);
    const glm::vec3 side = glm::normalize(glm::cross(towards, glm::vec3(0.0f, 0.0f, 1.0f)));
    const glm::vec3 up = glm::cross(side, towards);
    const std::uint32_t hub = mesh.add_vertex({centre, towards, {0.0f, 0.0f}, middle});
    constexpr int SEGMENTS = 24;
    std::uint32_t first = 0;
    std::uint32_t previous = 0;
    for (int s = 0; s < SEGMENTS; ++s) {
        const float a = 2.0f * PI * static_cast<float>(s) / SEGMENTS;
        const glm::vec3 p = centre + radius * (std::cos(a) * side + std::sin(a) * up);
        const std::uint32_t index = mesh.add_vertex({p, towards, {0.0f, 0.0f}, rim});
        if (s == 0) {
            first = index;
        } else {
            mesh.add_triangle(hub, previous, index);
        }
        previous = index;
    }
    mesh.add_triangle(hub, previous, first);
    return mesh;
}

// The light a lamp of this sRGB colour gives, linear, at this strength.
glm::vec3 linear_light(glm::vec4 color, float strength)
{
    return glm::vec3(color) * glm::vec3(color) * strength;
}

// A small glowing lamp: an octahedron, which at its size reads as round.
Mesh lamp_bulb(float radius, glm::vec4 color)
{
    Mesh bulb;
    const glm::vec3 corners[6] = {{radius, 0, 0},  {-radius, 0, 0}, {0, radius, 0},
                                  {0, -radius, 0}, {0, 0, radius},  {0, 0, -radius}};
    std::uint32_t index[6];
    for (int k = 0; k < 6; ++k) {
        index[k] = bulb.add_vertex({corners[k], glm::normalize(corners[k]), {0.0f, 0.0f}, color});
    }
    for (const std::uint32_t x : {index[0], index[1]}) {
        for (const std::uint32_t y : {index[2], index[3]}) {
            for (const std::uint32_t z : {index[4], index[5]}) {
                bulb.add_triangle(x, y, z);
            }
        }
    }
    bulb.mark(SurfaceKind::UNLIT);
    bulb.lamps.push_back({glm::vec3(0.0f), linear_light(color, 0.9f), 3.0f});
    return bulb;
}

// A wall slab as the open front of the house shows it: its face towards the
// room, its end at the front and its cut top, dark so the cut reads as one.
void wall(Mesh& mesh, glm::vec3 min, glm::vec3 max, unsigned inside, glm::vec4 paint)
{
    using namespace shapes;
    mesh.append(box(min, max, paint, inside | FACE_NEG_Y));
    mesh.append(box(min, max, rgb(0x5b4a44), FACE_POS_Z));
}

// Floor boards running along x, two tones, from x0 to x1: their tops, on the house's slab.
void boards(Mesh& mesh, float x0, float x1, glm::vec4 light, glm::vec4 dark)
{
    const float width = 0.3f;
    int k = 0;
    for (float y = FLOOR_FRONT; y < BACK_Y - 0.01f; y += width, ++k) {
        mesh.append(shapes::box({x0, y + 0.005f, SLAB_Z}, {x1, std::min(y + width, BACK_Y) - 0.005f, FLOOR_Z},
                                k % 3 == 1 ? dark : light, shapes::FACE_POS_Z | shapes::FACE_NEG_Y));
    }
}

// A string of bunting: small triangular flags hanging from a line between two points.
void bunting(Mesh& mesh, glm::vec3 from, glm::vec3 to, float sag)
{
    const std::array<glm::vec4, 5> colors = {rgb(0xff4f5e), rgb(0xffd23f), rgb(0x3ec1ff), rgb(0x7ee06a), rgb(0xc77dff)};
    const int flags = std::max(2, static_cast<int>(glm::length(to - from) / 0.32f));
    const glm::vec3 along = glm::normalize(to - from);
    for (int i = 0; i < flags; ++i) {
        const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(flags);
        const glm::vec3 top = from + (to - from) * t - glm::vec3(0.0f, 0.0f, sag * 4.0f * t * (1.0f - t));
        const glm::vec3 a = top - along * 0.12f;
        const glm::vec3 b = top + along * 0.12f;
        const glm::vec3 tip = top - glm::vec3(0.0f, 0.0f, 0.22f);
        Mesh flag;
        const glm::vec3 normal = glm::normalize(glm::cross(b - a, tip - a));
        const glm::vec4 color = colors[static_cast<size_t>(i) % colors.size()];
        flag.add_triangle(flag.add_vertex({a, normal, {a.x + a.y, a.z}, color}),
                          flag.add_vertex({b, normal, {b.x + b.y, b.z}, color}),
                          flag.add_vertex({tip, normal, {tip.x + tip.y, tip.z}, color}));
        mesh.append(flag);
    }
}

// The kitchen left of the bathroom: boards, cupboards, a fridge and a table with the party cake.
Mesh kitchen()
{
    Mesh room;
    const float x0 = -HOUSE_X;
    const float x1 = -ROOM_X;
    boards(room, x0, x1, rgb(0xc99a63), rgb(0xb5834f));
    wall(room, {x0, BACK_Y, SLAB_Z}, {x1 - WALL_THICKNESS, BACK_Y + WALL_THICKNESS, WALL_TOP}, shapes::FACE_NEG_Y,
         rgb(0xf3dfa2));
    wall(room, {x0 - WALL_THICKNESS, FLOOR_FRONT, SLAB_Z}, {x0, BACK_Y + WALL_THICKNESS, WALL_TOP}, shapes::FACE_POS_X,
         rgb(0xf3dfa2));
    // Cupboards under a worktop, wall cupboards above, and the fridge in the corner.
    room.append(shapes::box({x0 + 1.0f, BACK_Y - 0.6f, FLOOR_Z}, {x1 - 1.2f, BACK_Y, 0.12f}, rgb(0x5d8aa8)));
    room.append(shapes::box({x0 + 0.98f, BACK_Y - 0.63f, 0.12f}, {x1 - 1.18f, BACK_Y, 0.17f}, rgb(0xe9e4d8)));
    room.append(shapes::box({x0 + 1.0f, BACK_Y - 0.35f, 1.15f}, {x1 - 1.2f, BACK_Y, 1.85f}, rgb(0x5d8aa8)));
    for (float x = x0 + 1.45f; x < x1 - 1.3f; x += 0.9f) {
        room.append(shapes::box({x - 0.03f, BACK_Y - 0.61f, -0.12f}, {x + 0.03f, BACK_Y - 0.6f, 0.0f}, rgb(0xd9dde0)));
    }
    room.append(shapes::rounded_box({x0 + 0.1f, BACK_Y - 0.75f, FLOOR_Z}, {x0 + 0.9f, BACK_Y - 0.02f, 1.3f}, 0.06f,
                                    rgb(0xe4eef2), 1));
    // The table with the cake and its candles.
    const glm::vec3 table(-6.0f, -0.4f, 0.0f);
    room.append(shapes::rounded_box(table + glm::vec3(-0.9f, -0.5f, -0.02f), table + glm::vec3(0.9f, 0.5f, 0.03f),
                                    0.02f, rgb(0xa86f3c), 1));
    for (const float sx : {-0.8f, 0.8f}) {
        for (const float sy : {-0.4f, 0.4f}) {
            room.append(shapes::box(table + glm::vec3(sx - 0.04f, sy - 0.04f, FLOOR_Z),
                                    table + glm::vec3(sx + 0.04f, sy + 0.04f, -0.02f), rgb(0x8a5a30)));
        }
    }
    room.append(shapes::cylinder(0.32f, 0.03f, 0.2f, 24, rgb(0xffb3c7)), at(table));
    room.append(shapes::cylinder(0.22f, 0.2f, 0.34f, 24, rgb(0xfff3e6)), at(table));
    room.append(shapes::torus(0.31f, 0.025f, 24, 6, rgb(0xff6f91)), at(table + glm::vec3(0.0f, 0.0f, 0.2f)));
    for (int i = 0; i < 5; ++i) {
        const float a = 2.0f * PI * static_cast<float>(i) / 5.0f;
        const glm::vec3 candle = table + glm::vec3(0.12f * std::cos(a), 0.12f * std::sin(a), 0.0f);
        room.append(shapes::cylinder(0.012f, 0.34f, 0.44f, 6, rgb(0x7ec8ff)), at(candle));
        Mesh flame = shapes::cone(0.018f, 0.0f, 0.44f, 0.5f, 6, rgb(0xffd35a));
        flame.mark(SurfaceKind::UNLIT);
        flame.lamps.push_back({{0.0f, 0.0f, 0.47f}, linear_light(rgb(0xffb347), 0.12f), 1.2f});
        room.append(flame, at(candle));
    }
    for (const float sx : {-0.55f, 0.55f}) {
        for (const float sy : {-0.85f, 0.85f}) {
            const glm::vec3 chair = table + glm::vec3(sx, sy, 0.0f);
            room.append(shapes::box(chair + glm::vec3(-0.22f, -0.22f, -0.32f), chair + glm::vec3(0.22f, 0.22f, -0.27f),
                                    rgb(0xd0573b)));
            const float back = sy > 0.0f ? 0.2f : -0.24f;
            room.append(shapes::box(chair + glm::vec3(-0.22f, back, -0.27f),
                                    chair + glm::vec3(0.22f, back + 0.04f, 0.3f), rgb(0xd0573b)));
        }
    }
    bunting(room, {x0 + 0.1f, BACK_Y - 0.1f, 2.25f}, {x1 - 0.2f, FLOOR_FRONT + 0.6f, 2.25f}, 0.4f);
    return room;
}

// The party room right of the bathroom: a rug, a sofa, speakers, a lamp and the disco ball.
Mesh party_room()
{
    Mesh room;
    const float x0 = ROOM_X;
    const float x1 = HOUSE_X;
    boards(room, x0, x1, rgb(0xb9875a), rgb(0xa5744a));
    wall(room, {x0 + WALL_THICKNESS, BACK_Y, SLAB_Z}, {x1, BACK_Y + WALL_THICKNESS, WALL_TOP}, shapes::FACE_NEG_Y,
         rgb(0x9fd3c7));
    wall(room, {x1, FLOOR_FRONT, SLAB_Z}, {x1 + WALL_THICKNESS, BACK_Y + WALL_THICKNESS, WALL_TOP}, shapes::FACE_NEG_X,
         rgb(0x9fd3c7));
    const glm::vec3 centre(6.0f, -0.2f, 0.0f);
    const std::array<glm::vec4, 4> rings = {rgb(0xf2c14e), rgb(0xe05263), rgb(0x4d9de0), rgb(0xf7f3e8)};
    for (size_t i = 0; i < rings.size(); ++i) {
        const float r = 1.7f - 0.38f * static_cast<float>(i);
        room.append(shapes::cylinder(r, FLOOR_Z, FLOOR_Z + 0.01f + 0.004f * static_cast<float>(i), 28, rings[i]),
                    at({centre.x, centre.y, 0.0f}));
    }
    // The sofa against the back wall.
    room.append(
        shapes::rounded_box({4.6f, BACK_Y - 0.9f, FLOOR_Z}, {7.6f, BACK_Y - 0.05f, -0.3f}, 0.08f, rgb(0xc2453d), 1));
    room.append(
        shapes::rounded_box({4.6f, BACK_Y - 0.35f, -0.3f}, {7.6f, BACK_Y - 0.05f, 0.25f}, 0.1f, rgb(0xb03a33), 1));
    for (const float x : {4.5f, 7.7f}) {
        room.append(shapes::rounded_box({x - 0.15f, BACK_Y - 0.9f, FLOOR_Z}, {x + 0.15f, BACK_Y - 0.05f, -0.05f}, 0.07f,
                                        rgb(0xa53630), 1));
    }
    // Speakers either side, their cones towards the room.
    for (const float x : {3.8f, 8.3f}) {
        room.append(shapes::box({x - 0.3f, BACK_Y - 0.75f, FLOOR_Z}, {x + 0.3f, BACK_Y - 0.25f, 0.75f}, rgb(0x24262b)));
        for (const float z : {-0.25f, 0.4f}) {
            room.append(shapes::cone(z < 0.0f ? 0.22f : 0.12f, 0.05f, 0.0f, 0.06f, 20, rgb(0x4a4e57)),
                        shapes::facing_front({x, BACK_Y - 0.75f, z}));
        }
    }
    // A floor lamp whose shade glows.
    room.append(shapes::cylinder(0.18f, FLOOR_Z, FLOOR_Z + 0.04f, 16, rgb(0x30333a)), at({8.3f, -1.6f, 0.0f}));
    room.append(shapes::cylinder(0.025f, FLOOR_Z, 1.3f, 8, rgb(0x30333a)), at({8.3f, -1.6f, 0.0f}));
    Mesh shade = shapes::cone(0.32f, 0.18f, 1.1f, 1.5f, 20, rgb(0xffe3a3));
    shade.mark(SurfaceKind::UNLIT);
    shade.lamps.push_back({{0.0f, 0.0f, 1.25f}, linear_light(rgb(0xffd9a0), 2.6f), 5.0f});
    room.append(shade, at({8.3f, -1.6f, 0.0f}));
    // The disco ball on its cord.
    const glm::vec3 ball(6.0f, -0.2f, 1.75f);
    room.append(shapes::cylinder(0.01f, 0.3f, WALL_TOP - ball.z, 4, rgb(0x30333a)), at(ball));
    room.append(shapes::sphere(0.3f, 8, 12, rgb(0xf4f7ff), rgb(0x8f98ad)), at(ball));
    bunting(room, {x0 + 0.2f, FLOOR_FRONT + 0.6f, 2.25f}, {x1 - 0.1f, BACK_Y - 0.1f, 2.25f}, 0.4f);
    return room;
}

// The terrace the house stands on, its front wall dropping to the pool garden.
Mesh terrace()
{
    Mesh mesh;
    // Hedges along the terrace's back and sides.
    mesh.append(shapes::rounded_box({-TERRACE_X + 0.3f, TERRACE_BACK - 1.4f, TERRACE_Z},
                                    {TERRACE_X - 0.3f, TERRACE_BACK - 0.4f, TERRACE_Z + 1.3f}, 0.35f, rgb(0x2f6b36),
                                    1));
    for (const float side : {-1.0f, 1.0f}) {
        const float inner = side * (TERRACE_X - 1.4f);
        const float outer = side * (TERRACE_X - 0.4f);
        mesh.append(shapes::rounded_box({std::min(inner, outer), 0.0f, TERRACE_Z},
                                        {std::max(inner, outer), TERRACE_BACK - 1.4f, TERRACE_Z + 1.3f}, 0.35f,
                                        rgb(0x2f6b36), 1));
    }
    // The retaining wall's face: stones in courses, set tight, each a little
    // lighter or darker than the next and darker at its foot.
    constexpr int COURSES = 8;
    constexpr float STONE = 1.1f;
    for (int course = 0; course < COURSES; ++course) {
        const float z0 = GARDEN_Z + (TERRACE_Z - GARDEN_Z) * static_cast<float>(course) / COURSES;
        const float z1 = GARDEN_Z + (TERRACE_Z - GARDEN_Z) * static_cast<float>(course + 1) / COURSES;
        const float shift = course % 2 ? 0.5f * STONE : 0.0f;
        for (float x = -TERRACE_X - shift; x < TERRACE_X; x += STONE) {
            const float x0 = std::max(x, -TERRACE_X);
            const float x1 = std::min(x + STONE, TERRACE_X);
            const float shade = hash01(static_cast<int>(std::floor(x * 10.0f)), course, SEED);
            const glm::vec4 top = mix(rgb(0xa89274), rgb(0xcdb997), shade);
            const glm::vec4 foot = mix(top, rgb(0x6f6253), 0.35f);
            const float y = FLOOR_FRONT;
            mesh.append(quad({x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}, foot, foot, top, top));
        }
    }
    // The lawn on top, the house's slab showing as a band under its floors,
    // and the terrace's sides; nothing else of the block is ever seen.
    const glm::vec4 grass = rgb(0x5f9a45);
    const float house_back = BACK_Y + WALL_THICKNESS;
    mesh.append(ground({-TERRACE_X, house_back}, {TERRACE_X, TERRACE_BACK}, TERRACE_Z, grass));
    mesh.append(ground({-TERRACE_X, FLOOR_FRONT}, {-HOUSE_X - WALL_THICKNESS, house_back}, TERRACE_Z, grass));
    mesh.append(ground({HOUSE_X + WALL_THICKNESS, FLOOR_FRONT}, {TERRACE_X, house_back}, TERRACE_Z, grass));
    mesh.append(shapes::box({-HOUSE_X - WALL_THICKNESS, FLOOR_FRONT, TERRACE_Z},
                            {HOUSE_X + WALL_THICKNESS, BACK_Y + WALL_THICKNESS, SLAB_Z}, rgb(0x9a9086),
                            shapes::FACE_NEG_Y));
    mesh.append(shapes::box({-TERRACE_X, FLOOR_FRONT, GARDEN_Z - 0.01f}, {TERRACE_X, TERRACE_BACK, TERRACE_Z},
                            rgb(0xa89274), shapes::FACE_NEG_X | shapes::FACE_POS_X | shapes::FACE_POS_Y));
    return mesh;
}

// A string of coloured lamps sagging from pole to pole.
void party_lights(Mesh& mesh, const std::vector<glm::vec3>& poles)
{
    const std::array<glm::vec4, 5> colors = {rgb(0xff5b6e), rgb(0xffd84a), rgb(0x6cf07a), rgb(0x59c8ff), rgb(0xff8ff2)};
    int lamp = 0;
    for (const glm::vec3& pole : poles) {
        mesh.append(shapes::cylinder(0.05f, GARDEN_Z, pole.z + 0.1f, 8, rgb(0x4b3b30)), at({pole.x, pole.y, 0.0f}));
    }
    for (size_t p = 0; p + 1 < poles.size(); ++p) {
        const glm::vec3 a = poles[p];
        const glm::vec3 b = poles[p + 1];
        const int count = static_cast<int>(glm::length(b - a) / 0.55f);
        for (int i = 1; i < count; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(count);
            const glm::vec3 at_t = a + (b - a) * t - glm::vec3(0.0f, 0.0f, 0.9f * 4.0f * t * (1.0f - t));
            Mesh bulb = lamp_bulb(0.08f, colors[static_cast<size_t>(lamp) % colors.size()]);
            mesh.append(bulb, at(at_t));
            ++lamp;
        }
    }
}

// A lounger beside the pool, facing it along x.
void lounger(Mesh& mesh, glm::vec3 at_point, float facing)
{
    const glm::mat4 place = shapes::at(at_point, facing > 0.0f ? 0.0f : PI, {0.0f, 0.0f, 1.0f});
    Mesh chair;
    chair.append(shapes::box({-0.9f, -0.32f, 0.0f}, {0.9f, 0.32f, 0.3f}, rgb(0xe8e2d6)));
    chair.append(shapes::rounded_box({-0.85f, -0.3f, 0.3f}, {0.5f, 0.3f, 0.4f}, 0.04f, rgb(0x3a8fd6), 1));
    chair.append(shapes::rounded_box({-0.1f, -0.3f, 0.0f}, {0.08f, 0.3f, 0.9f}, 0.04f, rgb(0x3a8fd6), 1),
                 shapes::at({0.55f, 0.0f, 0.35f}, 0.7f, {0.0f, 1.0f, 0.0f}));
    mesh.append(chair, place);
}

// A parasol: a pole and a canopy of two colours in turn.
void parasol(Mesh& mesh, glm::vec3 foot, glm::vec4 a, glm::vec4 b)
{
    mesh.append(shapes::cylinder(0.035f, 0.0f, 2.3f, 8, rgb(0xe8e2d6)), at(foot));
    for (int i = 0; i < 8; ++i) {
        Mesh panel;
        const float a0 = 2.0f * PI * static_cast<float>(i) / 8.0f;
        const float a1 = 2.0f * PI * static_cast<float>(i + 1) / 8.0f;
        const glm::vec3 top(0.0f, 0.0f, 2.55f);
        const glm::vec3 p0(1.3f * std::cos(a0), 1.3f * std::sin(a0), 2.0f);
        const glm::vec3 p1(1.3f * std::cos(a1), 1.3f * std::sin(a1), 2.0f);
        const glm::vec3 normal = glm::normalize(glm::cross(p0 - top, p1 - top));
        const glm::vec4 color = i % 2 ? a : b;
        panel.add_triangle(panel.add_vertex({top, normal, {0.0f, 0.0f}, color}),
                           panel.add_vertex({p0, normal, {p0.x, p0.y}, color}),
                           panel.add_vertex({p1, normal, {p1.x, p1.y}, color}));
        mesh.append(panel, at(foot));
    }
}

// A tree: a spruce (cones) or a round one (a ball of leaves).
void tree(Mesh& mesh, glm::vec3 foot, float height, bool spruce)
{
    mesh.append(shapes::cylinder(0.08f * height, 0.0f, 0.35f * height, 6, rgb(0x6b4a32)), at(foot));
    if (spruce) {
        for (int k = 0; k < 3; ++k) {
            const float z = (0.25f + 0.22f * static_cast<float>(k)) * height;
            mesh.append(shapes::cone((0.36f - 0.09f * static_cast<float>(k)) * height, 0.0f, z, z + 0.4f * height, 8,
                                     k % 2 ? rgb(0x2d6a3e) : rgb(0x28603a)),
                        at(foot));
        }
    } else {
        mesh.append(shapes::sphere(0.32f * height, 4, 7, rgb(0x4f8a3a), rgb(0x477f35)),
                    at(foot + glm::vec3(0.0f, 0.0f, 0.62f * height)));
    }
}

// The pool garden: paving round the pool, the water, its floats, loungers, parasols and lights.
Mesh pool_garden()
{
    Mesh mesh;
    const glm::vec4 paving = rgb(0xd8cbb0);
    const float px0 = -POOL_X - COPING;
    const float px1 = POOL_X + COPING;
    const float py0 = POOL_FAR - COPING;
    const float py1 = POOL_NEAR + COPING;
    // From under the terrace's wall, so no gap opens at its foot.
    mesh.append(ground({-PAVING_X, py1}, {PAVING_X, FLOOR_FRONT + 0.2f}, GARDEN_Z, paving));
    mesh.append(ground({-PAVING_X, PAVING_FAR}, {PAVING_X, py0}, GARDEN_Z, paving));
    mesh.append(ground({-PAVING_X, py0}, {px0, py1}, GARDEN_Z, paving));
    mesh.append(ground({px1, py0}, {PAVING_X, py1}, GARDEN_Z, paving));
    // The coping round the water and the tiled sides down to it.
    const glm::vec4 coping = rgb(0xf3efe6);
    mesh.append(shapes::box({px0, POOL_NEAR, GARDEN_Z - 0.02f}, {px1, py1, GARDEN_Z + 0.06f}, coping));
    mesh.append(shapes::box({px0, py0, GARDEN_Z - 0.02f}, {px1, POOL_FAR, GARDEN_Z + 0.06f}, coping));
    mesh.append(shapes::box({px0, POOL_FAR, GARDEN_Z - 0.02f}, {-POOL_X, POOL_NEAR, GARDEN_Z + 0.06f}, coping));
    mesh.append(shapes::box({POOL_X, POOL_FAR, GARDEN_Z - 0.02f}, {px1, POOL_NEAR, GARDEN_Z + 0.06f}, coping));
    const glm::vec4 side_tiles = rgb(0x8fd8ea);
    mesh.append(
        shapes::box({-POOL_X, POOL_NEAR - 0.05f, WATER_Z - 0.3f}, {POOL_X, POOL_NEAR, GARDEN_Z - 0.02f}, side_tiles));
    mesh.append(
        shapes::box({-POOL_X, POOL_FAR, WATER_Z - 0.3f}, {POOL_X, POOL_FAR + 0.05f, GARDEN_Z - 0.02f}, side_tiles));
    mesh.append(
        shapes::box({-POOL_X, POOL_FAR, WATER_Z - 0.3f}, {-POOL_X + 0.05f, POOL_NEAR, GARDEN_Z - 0.02f}, side_tiles));
    mesh.append(
        shapes::box({POOL_X - 0.05f, POOL_FAR, WATER_Z - 0.3f}, {POOL_X, POOL_NEAR, GARDEN_Z - 0.02f}, side_tiles));
    // The water, a little lighter where it is shallow, towards the house.
    mesh.append(quad({-POOL_X + 0.01f, POOL_NEAR - 0.01f, WATER_Z}, {POOL_X - 0.01f, POOL_NEAR - 0.01f, WATER_Z},
                     {POOL_X - 0.01f, POOL_FAR + 0.01f, WATER_Z}, {-POOL_X + 0.01f, POOL_FAR + 0.01f, WATER_Z},
                     rgb(0x62d2ec), rgb(0x62d2ec), rgb(0x2a94c8), rgb(0x2a94c8)));
    // Floats drifting on the water.
    const std::array<std::pair<glm::vec3, glm::vec4>, 3> floats = {{{{-2.6f, -7.5f, WATER_Z}, rgb(0xff7eb6)},
                                                                    {{2.9f, -11.0f, WATER_Z}, rgb(0xffd23f)},
                                                                    {{-1.2f, -14.6f, WATER_Z}, rgb(0x7ee06a)}}};
    for (const auto& [where, color] : floats) {
        mesh.append(shapes::torus(0.42f, 0.16f, 16, 6, color), at(where));
    }
    // Loungers and parasols along the pool's sides, lights on poles beyond them.
    for (const float side : {-1.0f, 1.0f}) {
        for (int i = 0; i < 3; ++i) {
            lounger(mesh, {side * 7.2f, -7.0f - 3.2f * static_cast<float>(i), GARDEN_Z}, -side);
        }
        parasol(mesh, {side * 7.6f, -8.6f, GARDEN_Z}, rgb(0xf06a4f), rgb(0xfff3e0));
        parasol(mesh, {side * 7.6f, -11.8f, GARDEN_Z}, rgb(0x4fb0f0), rgb(0xfff3e0));
        std::vector<glm::vec3> poles;
        for (int i = 0; i < 5; ++i) {
            poles.push_back({side * 9.2f, -3.8f - 4.0f * static_cast<float>(i), GARDEN_Z + 3.4f});
        }
        party_lights(mesh, poles);
    }
    // Trees round the garden and on the terrace.
    const std::array<std::pair<glm::vec2, float>, 18> trees = {{{{-14.0f, -6.0f}, 4.0f},
                                                                {{-16.5f, -11.0f}, 5.0f},
                                                                {{-13.0f, -16.5f}, 3.6f},
                                                                {{-17.0f, -21.0f}, 4.6f},
                                                                {{14.0f, -5.5f}, 4.4f},
                                                                {{16.0f, -10.5f}, 3.8f},
                                                                {{13.5f, -15.0f}, 5.2f},
                                                                {{17.5f, -19.5f}, 4.0f},
                                                                {{-8.0f, -26.0f}, 4.5f},
                                                                {{-2.0f, -28.0f}, 5.5f},
                                                                {{5.0f, -27.0f}, 4.2f},
                                                                {{11.0f, -25.0f}, 4.8f},
                                                                {{-20.0f, 2.0f}, 5.0f},
                                                                {{21.0f, 4.0f}, 4.4f},
                                                                {{-22.0f, -30.0f}, 6.0f},
                                                                {{24.0f, -29.0f}, 5.6f},
                                                                {{-27.0f, -14.0f}, 6.5f},
                                                                {{28.0f, -12.0f}, 6.0f}}};
    for (size_t i = 0; i < trees.size(); ++i) {
        tree(mesh, {trees[i].first, GARDEN_Z}, trees[i].second, i % 3 != 1);
    }
    for (const float x : {-12.0f, -6.0f, 6.0f, 12.0f}) {
        tree(mesh, {x, TERRACE_BACK + 2.5f, TERRACE_Z}, 4.5f, x < 0.0f);
    }
    return mesh;
}

// The lawn from the paving out to LAWN, in four pieces round the paving and the terrace.
Mesh lawn()
{
    Mesh mesh;
    const glm::vec4 grass = LAWN_GRASS;
    const float z = GARDEN_Z - 0.01f;
    mesh.append(ground({-LAWN, -LAWN}, {LAWN, PAVING_FAR}, z, grass));
    mesh.append(ground({-LAWN, TERRACE_BACK}, {LAWN, LAWN}, z, grass));
    mesh.append(ground({-LAWN, PAVING_FAR}, {-TERRACE_X, TERRACE_BACK}, z, grass));
    mesh.append(ground({TERRACE_X, PAVING_FAR}, {LAWN, TERRACE_BACK}, z, grass));
    mesh.append(ground({-TERRACE_X, PAVING_FAR}, {-PAVING_X, FLOOR_FRONT}, z, grass));
    mesh.append(ground({PAVING_X, PAVING_FAR}, {TERRACE_X, FLOOR_FRONT}, z, grass));
    return mesh;
}

// The land beyond the lawn, darkening into the haze of the horizon: rings
// from the lawn's square edge out to LAND.
Mesh far_land()
{
    Mesh mesh;
    constexpr int SEGMENTS = 48;
    const std::array<float, 3> radii = {0.0f, 140.0f, LAND};
    // At the lawn's edge the land shows what the open lawn shows in the dusk's light, so no seam runs between them.
    const glm::vec3 open_lawn =
        shading::shown(glm::vec3(LAWN_GRASS), shading::open_sky({0.0f, 0.0f, 1.0f}) +
                                                  dusk_light::SUN_LIGHT * shading::sun_direction().z);
    const std::array<glm::vec4, 3> colors = {glm::vec4(open_lawn, 1.0f), rgb(0x3d6a4a), rgb(0x6d5f86)};
    const float z = GARDEN_Z - 0.03f;
    const auto point = [&](int ring, int segment) {
        const float a = 2.0f * PI * static_cast<float>(segment) / SEGMENTS;
        const glm::vec2 direction(std::cos(a), std::sin(a));
        if (ring == 0) {
            // The lawn's square edge in this direction.
            return glm::vec3(direction * (LAWN / std::max(std::abs(direction.x), std::abs(direction.y))), z);
        }
        return glm::vec3(direction * radii[static_cast<size_t>(ring)], z);
    };
    for (int ring = 0; ring + 1 < static_cast<int>(radii.size()); ++ring) {
        for (int s = 0; s < SEGMENTS; ++s) {
            mesh.append(quad(point(ring, s), point(ring, s + 1), point(ring + 1, s + 1), point(ring + 1, s),
                             colors[static_cast<size_t>(ring)], colors[static_cast<size_t>(ring)],
                             colors[static_cast<size_t>(ring) + 1], colors[static_cast<size_t>(ring) + 1]));
        }
    }
    return mesh;
}

// Three ranges of hills round the horizon, nearer ones darker, with the
// lights of houses on the nearest.
Mesh hills()
{
    Mesh mesh;
    struct Range {
        float radius;
        float height;
        glm::vec4 foot;
        glm::vec4 top;
    };
    const std::array<Range, 3> ranges = {{{170.0f, 26.0f, rgb(0x2e3a4c), rgb(0x3f4a66)},
                                          {250.0f, 42.0f, rgb(0x4a4a6e), rgb(0x5d5684)},
                                          {340.0f, 62.0f, rgb(0x76658f), rgb(0x8a72a0)}}};
    constexpr int SEGMENTS = 72;
    for (size_t r = 0; r < ranges.size(); ++r) {
        const Range& range = ranges[r];
        const auto height = [&](int s) {
            const float a = static_cast<float>(s % SEGMENTS);
            const float n = fractal_noise(a * 0.35f, static_cast<float>(r) * 7.0f, SEED, 3, 0);
            return GARDEN_Z - 1.0f + range.height * (0.25f + 0.75f * n);
        };
        for (int s = 0; s < SEGMENTS; ++s) {
            const float a0 = 2.0f * PI * static_cast<float>(s) / SEGMENTS;
            const float a1 = 2.0f * PI * static_cast<float>(s + 1) / SEGMENTS;
            const glm::vec2 d0(std::cos(a0), std::sin(a0));
            const glm::vec2 d1(std::cos(a1), std::sin(a1));
            const float base = GARDEN_Z - 1.0f;
            mesh.append(quad(glm::vec3(d0 * range.radius, base), glm::vec3(d1 * range.radius, base),
                             glm::vec3(d1 * range.radius, height(s + 1)), glm::vec3(d0 * range.radius, height(s)),
                             range.foot, range.foot, range.top, range.top));
        }
        if (r == 0) {
            for (int i = 0; i < 50; ++i) {
                const float a = 2.0f * PI * hash01(i, 0, SEED);
                const int s = static_cast<int>(a / (2.0f * PI) * SEGMENTS);
                const float top = std::min(height(s), height(s + 1));
                const float z = GARDEN_Z + (top - GARDEN_Z) * 0.8f * hash01(i, 1, SEED);
                const glm::vec3 where(std::cos(a) * (range.radius - 2.0f), std::sin(a) * (range.radius - 2.0f), z);
                mesh.append(speck(where, 0.9f, i % 4 ? rgb(0xffd98a) : rgb(0xfff2c4)));
            }
        }
    }
    return mesh;
}

// The dusk sky as a dome of bands, warmest low under the sun behind the house, with
// the moon and the first stars.
Mesh sky()
{
    Mesh mesh;
    // Elevation in degrees and the colour there away from the glow and in it.
    struct Band {
        float elevation;
        glm::vec4 away;
        glm::vec4 glow;
    };
    // It starts a little below the horizon, which the hills and the far land hide all round.
    const std::array<Band, 8> bands = {{{-4.0f, rgb(0x9a7f9e), rgb(0xd39a86)},
                                        {0.0f, rgb(0xc98aa0), rgb(0xffb36b)},
                                        {4.0f, rgb(0xb58aae), rgb(0xff9f74)},
                                        {10.0f, rgb(0x9b86b8), rgb(0xf2879a)},
                                        {20.0f, rgb(0x7a78b4), rgb(0xc27eb0)},
                                        {35.0f, rgb(0x5b64a6), rgb(0x8a70b0)},
                                        {55.0f, rgb(0x3e4e92), rgb(0x52589e)},
                                        {90.0f, rgb(0x26356f), rgb(0x26356f)}}};
    constexpr int SEGMENTS = 36;
    const float sun_azimuth = std::atan2(dusk_light::SUN_DIRECTION.y, dusk_light::SUN_DIRECTION.x);
    const auto point = [&](size_t band, int segment) {
        const float e = bands[band].elevation * PI / 180.0f;
        const float a = 2.0f * PI * static_cast<float>(segment) / SEGMENTS;
        const glm::vec3 direction(std::cos(e) * std::cos(a), std::cos(e) * std::sin(a), std::sin(e));
        // The glow is strongest under the sun, low behind the house, and fades out over half the sky.
        const float towards = std::max(0.0f, std::cos(a - sun_azimuth));
        const MeshVertex vertex{direction * SKY,
                                -direction,
                                {0.0f, 0.0f},
                                mix(bands[band].away, bands[band].glow, towards * towards)};
        return vertex;
    };
    for (size_t b = 0; b + 1 < bands.size(); ++b) {
        for (int s = 0; s < SEGMENTS; ++s) {
            const std::uint32_t i0 = mesh.add_vertex(point(b, s));
            const std::uint32_t i1 = mesh.add_vertex(point(b, s + 1));
            const std::uint32_t i2 = mesh.add_vertex(point(b + 1, s + 1));
            const std::uint32_t i3 = mesh.add_vertex(point(b + 1, s));
            mesh.add_quad(i0, i1, i2, i3);
        }
    }
    // The moon, low over the garden's far side, and the stars above the glow's reach.
    const float moon_a = 1.95f;
    const float moon_e = 0.42f;
    const glm::vec3 moon_at = 0.97f * SKY *
        glm::vec3(std::cos(moon_e) * std::cos(moon_a), std::cos(moon_e) * std::sin(moon_a), std::sin(moon_e));
    mesh.append(disc(moon_at, 11.0f, rgb(0xfff4d6), rgb(0xf1dfb8)));
    for (int i = 0; i < 90; ++i) {
        const float a = 2.0f * PI * hash01(i, 2, SEED);
        const float e = (25.0f + 60.0f * hash01(i, 3, SEED)) * PI / 180.0f;
        const float size = 0.9f + 1.1f * hash01(i, 4, SEED);
        mesh.append(speck(0.98f * SKY * glm::vec3(std::cos(e) * std::cos(a), std::cos(e) * std::sin(a), std::sin(e)),
                          size, i % 5 ? rgb(0xf4f1ff) : rgb(0xffe7b8)));
    }
    return mesh;
}

} // namespace

Mesh surroundings()
{
    Mesh world;
    world.append(kitchen());
    world.append(party_room());
    world.append(terrace());
    world.append(pool_garden());
    world.append(lawn());
    Mesh far;
    far.append(hills());
    far.append(far_land());
    far.append(sky());
    far.mark(SurfaceKind::UNLIT);
    world.append(far);
    return world;
}

} // namespace catalogue

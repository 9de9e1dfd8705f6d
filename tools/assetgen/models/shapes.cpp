/*
 * Turns a few dimensions into triangle meshes by walking angles, edges or a grid and giving every
 * vertex an exact normal, a texture coordinate measured in length and a colour. A builder adds its
 * vertices first and then joins them by index, so the order in which vertices go in fixes the
 * index arithmetic after it. A cylinder is built as a cone and a cone as a lathe, while the
 * extrusion gets its caps from the ear clipping. Vertices are repeated along sharp edges and
 * texture seams, where one normal or coordinate could not serve both sides. No state outlives a
 * call.
 */
#include "models/shapes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <glm/common.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>

namespace shapes {

namespace {

constexpr float PI = 3.14159265358979f;

glm::vec3 axis_vector(int axis, float value)
{
    glm::vec3 v(0.0f);
    v[axis] = value;
    return v;
}

// Twice the signed area of the triangle a, b, c: positive when counter-clockwise.
float cross2(glm::vec2 a, glm::vec2 b, glm::vec2 c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Needs a, b, c counter-clockwise. Points on an edge count as inside, so a corner that merely
// touches a candidate ear also blocks it.
bool inside_triangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c)
{
    return cross2(a, b, p) >= 0.0f && cross2(b, c, p) >= 0.0f && cross2(c, a, p) >= 0.0f;
}

// Ear clipping of a simple counter-clockwise polygon; returns corner indices
// in threes.
std::vector<std::uint32_t> triangulate(const std::vector<glm::vec2>& outline)
{
    std::vector<std::uint32_t> remaining(outline.size());
    for (std::uint32_t i = 0; i < remaining.size(); ++i) {
        remaining[i] = i;
    }
    std::vector<std::uint32_t> result;
    // Every pass cuts one ear and drops its tip, so n corners give n - 2 triangles. For a square
    // 0, 1, 2, 3 the first candidate is corner 0, giving the triangle 3, 0, 1; the remaining 1, 2,
    // 3 form the second.
    while (remaining.size() > 3) {
        const size_t n = remaining.size();
        bool clipped = false;
        for (size_t i = 0; i < n && !clipped; ++i) {
            const std::uint32_t ia = remaining[(i + n - 1) % n];
            const std::uint32_t ib = remaining[i];
            const std::uint32_t ic = remaining[(i + 1) % n];
            const glm::vec2 a = outline[ia], b = outline[ib], c = outline[ic];
            if (cross2(a, b, c) <= 0.0f) {
                continue; // reflex or flat corner: not an ear
            }
            bool empty = true;
            for (const std::uint32_t other : remaining) {
                if (other != ia && other != ib && other != ic && inside_triangle(outline[other], a, b, c)) {
                    empty = false;
                    break;
                }
            }
            if (empty) {
                result.insert(result.end(), {ia, ib, ic});
                remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(i));
                clipped = true;
            }
        }
        // A whole round without an ear would repeat unchanged for ever, so it ends in an exception
        // instead.
        if (!clipped) {
            throw std::runtime_error("extrusion outline is not a simple counter-clockwise polygon");
        }
    }
    result.insert(result.end(), remaining.begin(), remaining.end());
    return result;
}

} // namespace

Mesh box(glm::vec3 min, glm::vec3 max, glm::vec4 color, unsigned faces)
{
    Mesh mesh;
    for (int axis = 0; axis < 3; ++axis) {
        // Taking the other two axes in cyclic order makes u cross v point along +axis, so the same
        // corner order works for all three axes.
        const int u = (axis + 1) % 3;
        const int v = (axis + 2) % 3;
        for (const float side : {-1.0f, 1.0f}) {
            // The bit number follows the BoxFace order: axis 1 with side +1 gives 2 * 1 + 1 = 3,
            // which is FACE_POS_Y.
            if (!(faces & (1u << (2 * axis + (side > 0.0f ? 1 : 0))))) {
                continue;
            }
            const glm::vec3 normal = axis_vector(axis, side);
            std::uint32_t corner[4];
            for (int k = 0; k < 4; ++k) {
                glm::vec3 p;
                p[axis] = side < 0.0f ? min[axis] : max[axis];
                // The corners go round the face as (min, min), (max, min), (max, max), (min, max)
                // in u and v. The order is the same for both sides of an axis; only the normal
                // flips.
                p[u] = (k == 1 || k == 2) ? max[u] : min[u];
                p[v] = (k >= 2) ? max[v] : min[v];
                corner[k] = mesh.add_vertex({p, normal, glm::vec2(p[u], p[v]), color});
            }
            mesh.add_quad(corner[0], corner[1], corner[2], corner[3]);
        }
    }
    return mesh;
}

Mesh rounded_box(glm::vec3 min, glm::vec3 max, float radius, glm::vec4 color, int steps, unsigned open_faces)
{
    const glm::vec3 centre = (min + max) * 0.5f;
    const glm::vec3 half = (max - min) * 0.5f;
    // The upper bound keeps the inner box from turning inside out, and the lower one keeps the
    // radius positive for the normalisation further down. std::clamp needs its bounds in order, so
    // each side of the box must measure at least 2e-5.
    radius = std::clamp(radius, 1e-5f, std::min({half.x, half.y, half.z}));
    const glm::vec3 inner = half - glm::vec3(radius);
    steps = std::max(steps, 1);

    // Grid coordinates along each axis: the flat middle from -inner to +inner and,
    // beyond it, points whose rounding normals are evenly spread up to 45 degrees.
    std::vector<float> grid[3];
    for (int axis = 0; axis < 3; ++axis) {
        for (int k = steps; k >= 1; --k) {
            // A point this far past the inner edge, on a plane one radius above it, is seen from
            // that edge at 45 * k / steps degrees. With half 1, radius 0.2 and 2 steps the
            // coordinates beyond 0.8 are about 0.883 and 1.0. Counting k down here and up below
            // keeps the list ascending.
            grid[axis].push_back(-(inner[axis] + radius * std::tan(0.25f * PI * k / steps)));
        }
        grid[axis].push_back(-inner[axis]);
        grid[axis].push_back(inner[axis]);
        for (int k = 1; k <= steps; ++k) {
            grid[axis].push_back(inner[axis] + radius * std::tan(0.25f * PI * k / steps));
        }
    }

    Mesh mesh;
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3;
        const int v = (axis + 2) % 3;
        for (const int side : {-1, 1}) {
            const unsigned face_bit = 1u << (axis * 2 + (side > 0 ? 1 : 0));
            const size_t nu = grid[u].size();
            const size_t nv = grid[v].size();
            const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
            for (size_t j = 0; j < nv; ++j) {
                for (size_t i = 0; i < nu; ++i) {
                    glm::vec3 p;
                    p[axis] = static_cast<float>(side) * (inner[axis] + radius);
                    p[u] = grid[u][i];
                    p[v] = grid[v][j];
                    // The nearest point of the inner box is the centre of the rounding: over the
                    // flat middle the normal is the face's own, along an edge it sweeps an arc,
                    // and at a corner it covers part of a sphere. Neighbouring faces start from
                    // the same p along their common border, so they meet there in position and
                    // normal without a gap.
                    const glm::vec3 core = glm::clamp(p, -inner, inner);
                    const glm::vec3 normal = glm::normalize(p - core);
                    const glm::vec3 position = centre + core + radius * normal;
                    mesh.add_vertex({position, normal, glm::vec2(position[u], position[v]), color});
                }
            }
            // Each grid holds 2 * steps + 2 coordinates, so this index equals steps and names the
            // cell from -inner to +inner. With 2 steps there are six coordinates, and cell 2 lies
            // between the third and the fourth.
            const size_t middle_u = nu / 2 - 1;
            const size_t middle_v = nv / 2 - 1;
            for (size_t j = 0; j + 1 < nv; ++j) {
                for (size_t i = 0; i + 1 < nu; ++i) {
                    if ((open_faces & face_bit) != 0 && i == middle_u && j == middle_v) {
                        continue;
                    }
                    const auto at = [&](size_t ii, size_t jj) {
                        return base + static_cast<std::uint32_t>(jj * nu + ii);
                    };
                    mesh.add_quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
                }
            }
        }
    }
    return mesh;
}

Mesh lathe(const std::vector<ProfilePoint>& profile, int segments)
{
    Mesh mesh;
    if (profile.size() < 2 || segments < 3) {
        return mesh;
    }
    const size_t bands = profile.size() - 1;
    std::vector<glm::vec2> band_normal(bands);
    float widest = 0.0f;
    for (size_t i = 0; i < bands; ++i) {
        const glm::vec2 along(profile[i + 1].r - profile[i].r, profile[i + 1].z - profile[i].z);
        const float length = glm::length(along);
        // Turning the profile's direction clockwise gives the outward side: going up, (0, 1)
        // becomes (1, 0), and going out along the bottom, (1, 0) becomes (0, -1). A repeated point
        // has no direction and gets a zero normal instead of a division by zero.
        band_normal[i] = length > 0.0f ? glm::vec2(along.y, -along.x) / length : glm::vec2(0.0f);
        widest = std::max(widest, std::max(profile[i].r, profile[i + 1].r));
    }
    float travelled = 0.0f;
    for (size_t i = 0; i < bands; ++i) {
        const ProfilePoint& from = profile[i];
        const ProfilePoint& to = profile[i + 1];
        glm::vec2 normal_from = band_normal[i];
        glm::vec2 normal_to = band_normal[i];
        // The first and last points have no second band to average with, so they keep their own
        // band's normal even when marked smooth. Two bands that fold straight back on each other
        // must not meet at a smooth point, as their normals would cancel.
        if (from.smooth && i > 0) {
            normal_from = glm::normalize(band_normal[i - 1] + band_normal[i]);
        }
        if (to.smooth && i + 1 < bands) {
            normal_to = glm::normalize(band_normal[i] + band_normal[i + 1]);
        }
        const float length = glm::length(glm::vec2(to.r - from.r, to.z - from.z));
        const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        // The column at angle 0 is repeated at the full turn, so that u runs on to its end value
        // instead of jumping back to 0 within the last quad.
        for (int j = 0; j <= segments; ++j) {
            const float angle = 2.0f * PI * static_cast<float>(j) / static_cast<float>(segments);
            const float c = std::cos(angle);
            const float s = std::sin(angle);
            // Scaling by the widest radius gives the texture its true size there and squeezes it
            // towards the axis. It also keeps u equal at both ends of a band.
            const float u = angle * widest;
            mesh.add_vertex({glm::vec3(from.r * c, from.r * s, from.z),
                             glm::vec3(normal_from.x * c, normal_from.x * s, normal_from.y), glm::vec2(u, travelled),
                             from.color});
            // The far end takes the near point's colour too, so colours change abruptly at a
            // profile point and do not blend across the band.
            mesh.add_vertex({glm::vec3(to.r * c, to.r * s, to.z),
                             glm::vec3(normal_to.x * c, normal_to.x * s, normal_to.y), glm::vec2(u, travelled + length),
                             from.color});
        }
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
            const std::uint32_t a = base + 2 * j;
            // Even offsets are the band's start and odd ones its end. Where a profile point lies
            // on the axis, two corners coincide and one of the quad's triangles has no area.
            mesh.add_quad(a, a + 2, a + 3, a + 1);
        }
        travelled += length;
    }
    return mesh;
}

Mesh cylinder(float radius, float z0, float z1, int segments, glm::vec4 color)
{
    return cone(radius, radius, z0, z1, segments, color);
}

Mesh cone(float r0, float r1, float z0, float z1, int segments, glm::vec4 color)
{
    // z0 must lie below z1 for the normals to point outwards. A radius of 0 only makes that cap a
    // zero-length band, which the lathe accepts. The side's normal leans with the slope: r0 0.3,
    // r1 0 and a height of 0.4 give (0.8, 0.6) in r and z.
    return lathe({{0.0f, z0, color}, {r0, z0, color}, {r1, z1, color}, {0.0f, z1, color}}, segments);
}

Mesh torus(float major_radius, float minor_radius, int major_segments, int minor_segments, glm::vec4 color, float arc)
{
    Mesh mesh;
    // Both loops include their end value, repeating the seam's vertices for the texture, and both
    // segment counts must be at least 1 because they are divisors. An arc short of a full turn
    // leaves the tube's ends open.
    for (int i = 0; i <= major_segments; ++i) {
        const float phi = arc * static_cast<float>(i) / static_cast<float>(major_segments);
        const glm::vec3 out(std::cos(phi), std::sin(phi), 0.0f);
        for (int j = 0; j <= minor_segments; ++j) {
            const float theta = 2.0f * PI * static_cast<float>(j) / static_cast<float>(minor_segments);
            const glm::vec3 normal = out * std::cos(theta) + glm::vec3(0.0f, 0.0f, std::sin(theta));
            const glm::vec3 position = out * major_radius + normal * minor_radius;
            mesh.add_vertex({position, normal, glm::vec2(phi * major_radius, theta * minor_radius), color});
        }
    }
    const auto row = static_cast<std::uint32_t>(minor_segments + 1);
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(major_segments); ++i) {
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(minor_segments); ++j) {
            const std::uint32_t a = i * row + j;
            mesh.add_quad(a, a + row, a + row + 1, a + 1);
        }
    }
    return mesh;
}

Mesh sphere(float radius, int rings, int segments, glm::vec4 color_a, glm::vec4 color_b)
{
    Mesh mesh;
    const auto point = [&](int ring, int segment) {
        // Ring 0 is the pole at +z and the last ring the one at -z, so the patches touching a pole
        // shrink to triangles.
        const float theta = PI * static_cast<float>(ring) / static_cast<float>(rings);
        const float phi = 2.0f * PI * static_cast<float>(segment) / static_cast<float>(segments);
        const glm::vec3 normal(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta));
        return MeshVertex{normal * radius, normal, glm::vec2(phi * radius, theta * radius), glm::vec4(0.0f)};
    };
    // Each patch has vertices of its own, so the chequer's edges stay sharp.
    for (int ring = 0; ring < rings; ++ring) {
        for (int segment = 0; segment < segments; ++segment) {
            // The chequer closes around the sphere only for an even number of segments; with 7,
            // segments 6 and 0 are neighbours of the same colour.
            const glm::vec4 color = (ring + segment) % 2 == 0 ? color_a : color_b;
            MeshVertex corners[4] = {point(ring, segment), point(ring, segment + 1), point(ring + 1, segment + 1),
                                     point(ring + 1, segment)};
            std::uint32_t index[4];
            for (int k = 0; k < 4; ++k) {
                corners[k].color = color;
                index[k] = mesh.add_vertex(corners[k]);
            }
            mesh.add_quad(index[0], index[1], index[2], index[3]);
        }
    }
    return mesh;
}

Mesh extrusion(const std::vector<glm::vec2>& outline, float z0, float z1, glm::vec4 color)
{
    Mesh mesh;
    // Done before any vertex is added, and one triangulation serves both caps because their
    // vertices are added in the outline's order.
    const std::vector<std::uint32_t> caps = triangulate(outline);
    for (const float z : {z0, z1}) {
        // The exact comparison holds because z is a copy of z0 or z1. z0 must be the lower of the
        // two for the caps to face outwards.
        const glm::vec3 normal(0.0f, 0.0f, z == z0 ? -1.0f : 1.0f);
        const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        for (const glm::vec2 p : outline) {
            mesh.add_vertex({glm::vec3(p, z), normal, p, color});
        }
        for (size_t i = 0; i < caps.size(); i += 3) {
            mesh.add_triangle(base + caps[i], base + caps[i + 1], base + caps[i + 2]);
        }
    }
    float travelled = 0.0f;
    for (size_t i = 0; i < outline.size(); ++i) {
        const glm::vec2 a = outline[i];
        const glm::vec2 b = outline[(i + 1) % outline.size()];
        const float length = glm::length(b - a);
        // An edge between two equal corners has no direction, and its normal would divide by zero.
        if (length <= 0.0f) {
            continue;
        }
        // The outline runs counter-clockwise, so outside is to the right of each edge: from (0, 0)
        // to (1, 0) the normal is (0, -1).
        const glm::vec3 normal((b.y - a.y) / length, -(b.x - a.x) / length, 0.0f);
        const std::uint32_t q0 = mesh.add_vertex({glm::vec3(a, z0), normal, glm::vec2(travelled, z0), color});
        const std::uint32_t q1 = mesh.add_vertex({glm::vec3(b, z0), normal, glm::vec2(travelled + length, z0), color});
        const std::uint32_t q2 = mesh.add_vertex({glm::vec3(b, z1), normal, glm::vec2(travelled + length, z1), color});
        const std::uint32_t q3 = mesh.add_vertex({glm::vec3(a, z1), normal, glm::vec2(travelled, z1), color});
        mesh.add_quad(q0, q1, q2, q3);
        travelled += length;
    }
    return mesh;
}

Mesh plate_with_hole(glm::vec2 min, glm::vec2 max, glm::vec2 centre, float radius, int segments, glm::vec4 color)
{
    // Rays from the centre through evenly spread angles and through the four
    // corners; each ray joins a point of the hole to a point of the rectangle's
    // edge, and neighbouring rays bound one quad of the plate.
    std::vector<float> angles;
    for (int i = 0; i < segments; ++i) {
        angles.push_back(2.0f * PI * static_cast<float>(i) / static_cast<float>(segments));
    }
    // Without rays through the corners, the quad spanning a corner would cut it off.
    for (const glm::vec2 corner : {min, glm::vec2(max.x, min.y), max, glm::vec2(min.x, max.y)}) {
        float angle = std::atan2(corner.y - centre.y, corner.x - centre.x);
        // atan2 gives negative angles for the lower half, which must move into the 0 to 2 pi range
        // of the even angles before sorting.
        angles.push_back(angle < 0.0f ? angle + 2.0f * PI : angle);
    }
    std::sort(angles.begin(), angles.end());
    // A corner ray that falls on an even one would leave a sliver between them. With a centred
    // square and 8 segments the 12 angles shrink to 8.
    angles.erase(std::unique(angles.begin(), angles.end(), [](float a, float b) { return b - a < 1e-5f; }),
                 angles.end());

    Mesh mesh;
    const glm::vec3 normal(0.0f, 0.0f, 1.0f);
    for (const float angle : angles) {
        const glm::vec2 direction(std::cos(angle), std::sin(angle));
        // The ray ends at whichever side it meets first. From the middle of a rectangle 4 wide and
        // 2 high, at 45 degrees, the sides lie 2.83 and 1.41 away, so it stops at 1.41, the corner
        // (1, 1). Directions almost parallel to a side are skipped, as dividing by them would be
        // meaningless. The radius must stay below the shortest reach.
        float reach = 1e30f;
        for (int axis = 0; axis < 2; ++axis) {
            if (direction[axis] > 1e-7f) {
                reach = std::min(reach, (max[axis] - centre[axis]) / direction[axis]);
            } else if (direction[axis] < -1e-7f) {
                reach = std::min(reach, (min[axis] - centre[axis]) / direction[axis]);
            }
        }
        const glm::vec2 hole = centre + direction * radius;
        const glm::vec2 edge = centre + direction * reach;
        mesh.add_vertex({glm::vec3(hole, 0.0f), normal, hole, color});
        mesh.add_vertex({glm::vec3(edge, 0.0f), normal, edge, color});
    }
    const auto count = static_cast<std::uint32_t>(angles.size());
    for (std::uint32_t i = 0; i < count; ++i) {
        // The last ray joins the first without repeated vertices, since these texture coordinates
        // are plain positions and have no seam.
        const std::uint32_t next = (i + 1) % count;
        mesh.add_quad(2 * i, 2 * i + 1, 2 * next + 1, 2 * next);
    }
    return mesh;
}

glm::mat4 at(glm::vec3 position)
{
    return glm::translate(glm::mat4(1.0f), position);
}

glm::mat4 at(glm::vec3 position, float angle, glm::vec3 axis)
{
    // glm::rotate multiplies on the right, so a point is turned about the shape's own origin first
    // and moved afterwards.
    return glm::rotate(at(position), angle, axis);
}

glm::mat4 facing_front(glm::vec3 position)
{
    // A quarter turn about +x takes +z to -y and +y to +z, so a shape's upper end comes to the
    // front.
    return at(position, 0.5f * PI, glm::vec3(1.0f, 0.0f, 0.0f));
}

} // namespace shapes

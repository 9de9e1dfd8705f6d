#include "bake/refinement.h"

#include "bake/parallel.h"
#include "bake/shading.h"
#include "base/fnv1a.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace {

using Light = LightField::Light;

// A corner's place, exactly: faces that share an edge share its corners' bits
// whether or not they share the vertices.
struct Place {
    std::uint32_t x, y, z;
    bool operator==(const Place&) const = default;
    auto operator<=>(const Place&) const = default;
};

Place place_of(const glm::vec3& p)
{
    // -0 and +0 are one place.
    const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f == 0.0f ? 0.0f : f); };
    return {bits(p.x), bits(p.y), bits(p.z)};
}

struct EdgeKey {
    Place a, b;
    bool operator==(const EdgeKey&) const = default;
};

EdgeKey edge_key(const glm::vec3& p, const glm::vec3& q)
{
    const Place a = place_of(p);
    const Place b = place_of(q);
    return a < b ? EdgeKey{a, b} : EdgeKey{b, a};
}

struct EdgeKeyHash {
    size_t operator()(const EdgeKey& k) const
    {
        const std::array<std::uint32_t, 6> words = {k.a.x, k.a.y, k.a.z, k.b.x, k.b.y, k.b.z};
        return static_cast<size_t>(fnv1a_64({reinterpret_cast<const char*>(words.data()), sizeof words}));
    }
};

float difference(const glm::vec3& a, const glm::vec3& b)
{
    const glm::vec3 d = glm::abs(a - b);
    return std::max({d.x, d.y, d.z});
}

class Refiner {
public:
    Refiner(Mesh& mesh, const LightField& field, const RefinementLimits& limits)
        : mesh_(mesh), field_(field), limits_(limits)
    {
    }

    std::vector<Light> run(const std::function<bool(const MeshVertex&)>& refinable)
    {
        const size_t triangles = mesh_.indices.size() / 3;
        refinable_.assign(triangles, 0);
        settled_.assign(triangles, 0);
        light_.assign(mesh_.vertices.size(), Light{});
        std::vector<std::uint32_t> corners;
        for (size_t t = 0; t < triangles; ++t) {
            const std::array<std::uint32_t, 3> v = corners_of(t);
            if (refinable(mesh_.vertices[v[0]]) && refinable(mesh_.vertices[v[1]]) && refinable(mesh_.vertices[v[2]])) {
                refinable_[t] = 1;
                corners.insert(corners.end(), v.begin(), v.end());
            }
        }
        std::sort(corners.begin(), corners.end());
        corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
        light(corners);
        most_triangles_ = triangles + limits_.new_triangles;

        for (int pass = 0; pass < limits_.passes; ++pass) {
            if (!split_worst(gather_candidates())) {
                break;
            }
        }
        spread_direct_light();
        renumber_vertices();
        return std::move(light_);
    }

private:
    std::array<std::uint32_t, 3> corners_of(size_t t) const
    {
        return {mesh_.indices[3 * t], mesh_.indices[3 * t + 1], mesh_.indices[3 * t + 2]};
    }

    glm::vec3 albedo(std::uint32_t v) const { return glm::vec3(mesh_.vertices[v].color); }

    glm::vec3 shown(std::uint32_t v) const { return shading::shown(albedo(v), light_[v].total()); }

    void light(const std::vector<std::uint32_t>& vertices)
    {
        light_.resize(mesh_.vertices.size());
        parallel_for(vertices.size(), [&](size_t i) {
            const MeshVertex& vertex = mesh_.vertices[vertices[i]];
            light_[vertices[i]] = field_.at(vertex.position, glm::normalize(vertex.normal));
        });
    }

    // The vertex halfway along a's and b's edge, made once for that pair; `made` gets a new one.
    std::uint32_t midpoint(std::uint32_t a, std::uint32_t b, std::vector<std::uint32_t>& made)
    {
        const std::uint64_t pair = (static_cast<std::uint64_t>(std::min(a, b)) << 32u) | std::max(a, b);
        const auto found = midpoints_.find(pair);
        if (found != midpoints_.end()) {
            return found->second;
        }
        const MeshVertex& va = mesh_.vertices[a];
        const MeshVertex& vb = mesh_.vertices[b];
        MeshVertex middle;
        middle.position = 0.5f * (va.position + vb.position);
        const glm::vec3 normal = va.normal + vb.normal;
        middle.normal = glm::dot(normal, normal) > 1e-12f ? glm::normalize(normal) : va.normal;
        middle.uv = 0.5f * (va.uv + vb.uv);
        middle.color = 0.5f * (va.color + vb.color);
        const std::uint32_t index = mesh_.add_vertex(middle);
        midpoints_.emplace(pair, index);
        made.push_back(index);
        return index;
    }

    // How far the edge's middle is from where the eye looks, at least the near distance.
    float distance_of(std::uint32_t a, std::uint32_t b) const
    {
        const glm::vec3 middle = 0.5f * (mesh_.vertices[a].position + mesh_.vertices[b].position);
        return std::max(glm::distance(middle, limits_.focus), limits_.near);
    }

    // Whether the edge may be split: the shortest edge grows with the distance, as the eye sees it.
    bool long_enough(std::uint32_t a, std::uint32_t b) const
    {
        return length_of(a, b) > limits_.shortest_edge * distance_of(a, b) / limits_.near;
    }

    // What splitting the edge is worth: the light's error times the share of
    // the screen the edge takes from the eye's usual distance.
    float worth(float error, std::uint32_t a, std::uint32_t b) const
    {
        const float seen = length_of(a, b) / distance_of(a, b);
        return error * seen * seen;
    }

    // A point of the grid a face is sampled over: its barycentric weights,
    // where it is and which way it faces.
    struct FacePoint {
        std::array<float, 3> weight;
        int corner; // the corner the point is, or -1
        glm::vec3 position;
        glm::vec3 normal;
    };

    // Visits a grid of points across face t, at most the sample spacing apart
    // and at least `fewest_steps` along each edge, corners included, until
    // `visit` returns false.
    template <typename Visit>
    void sample_face(size_t t, int fewest_steps, Visit&& visit) const
    {
        const std::array<std::uint32_t, 3> v = corners_of(t);
        const MeshVertex* corner[3] = {&mesh_.vertices[v[0]], &mesh_.vertices[v[1]], &mesh_.vertices[v[2]]};
        const float longest = std::max({length_of(v[0], v[1]), length_of(v[1], v[2]), length_of(v[2], v[0])});
        const int steps = std::clamp(static_cast<int>(std::ceil(longest / limits_.sample_spacing)), fewest_steps,
                                     limits_.most_samples);
        for (int i = 0; i <= steps; ++i) {
            for (int j = 0; i + j <= steps; ++j) {
                FacePoint point;
                point.weight = {1.0f - static_cast<float>(i + j) / static_cast<float>(steps),
                                static_cast<float>(i) / static_cast<float>(steps),
                                static_cast<float>(j) / static_cast<float>(steps)};
                point.corner = i + j == 0 ? 0 : (i == steps ? 1 : (j == steps ? 2 : -1));
                const std::array<float, 3>& b = point.weight;
                point.position = b[0] * corner[0]->position + b[1] * corner[1]->position + b[2] * corner[2]->position;
                point.normal =
                    glm::normalize(b[0] * corner[0]->normal + b[1] * corner[1]->normal + b[2] * corner[2]->normal);
                if (!visit(point)) {
                    return;
                }
            }
        }
    }

    // How far the direct light at points across the face differs from its
    // corners' blend, at the first point that differs by more than the
    // tolerance; 0 when none does.
    float difference_across(size_t t) const
    {
        const std::array<std::uint32_t, 3> v = corners_of(t);
        const glm::vec3 seen[3] = {shown(v[0]), shown(v[1]), shown(v[2])};
        float found = 0.0f;
        sample_face(t, 2, [&](const FacePoint& point) {
            if (point.corner >= 0) {
                return true;
            }
            const std::array<float, 3>& b = point.weight;
            const glm::vec3 color = b[0] * albedo(v[0]) + b[1] * albedo(v[1]) + b[2] * albedo(v[2]);
            const glm::vec3 ambient =
                b[0] * light_[v[0]].ambient + b[1] * light_[v[1]].ambient + b[2] * light_[v[2]].ambient;
            const glm::vec3 actual = shading::shown(color, ambient + field_.direct(point.position, point.normal));
            const glm::vec3 blended = b[0] * seen[0] + b[1] * seen[1] + b[2] * seen[2];
            if (const float d = difference(actual, blended); d > limits_.tolerance) {
                found = d;
                return false;
            }
            return true;
        });
        return found;
    }

    // An edge worth splitting, and how much.
    struct Candidate {
        float worth;
        EdgeKey edge;
    };

    float length_of(std::uint32_t a, std::uint32_t b) const
    {
        return glm::distance(mesh_.vertices[a].position, mesh_.vertices[b].position);
    }

    // The edges worth splitting on the faces not yet settled: those whose
    // middle's light differs from their ends' blend, and the longest edge of
    // a face whose direct light differs across it. A face with neither, or
    // with no edge long enough to split, is settled.
    std::vector<Candidate> gather_candidates()
    {
        const size_t triangles = mesh_.indices.size() / 3;
        std::vector<size_t> active;
        std::vector<std::uint32_t> made;
        for (size_t t = 0; t < triangles; ++t) {
            if (refinable_[t] && !settled_[t]) {
                active.push_back(t);
                const std::array<std::uint32_t, 3> v = corners_of(t);
                for (int e = 0; e < 3; ++e) {
                    if (long_enough(v[e], v[(e + 1) % 3])) {
                        midpoint(v[e], v[(e + 1) % 3], made);
                    }
                }
            }
        }
        light(made);

        std::vector<Candidate> candidates;
        std::vector<size_t> look_across;
        for (const size_t t : active) {
            const std::array<std::uint32_t, 3> v = corners_of(t);
            bool marked = false;
            bool splittable = false;
            for (int e = 0; e < 3; ++e) {
                const std::uint32_t a = v[e];
                const std::uint32_t b = v[(e + 1) % 3];
                if (!long_enough(a, b)) {
                    continue;
                }
                splittable = true;
                const std::uint32_t m = midpoint(a, b, made);
                if (const float d = difference(shown(m), 0.5f * (shown(a) + shown(b))); d > limits_.tolerance) {
                    candidates.push_back(
                        {worth(d, a, b), edge_key(mesh_.vertices[a].position, mesh_.vertices[b].position)});
                    marked = true;
                }
            }
            if (!splittable) {
                settled_[t] = 1;
            } else if (!marked) {
                look_across.push_back(t);
            }
        }
        std::vector<float> across(look_across.size(), 0.0f);
        parallel_for(look_across.size(), [&](size_t i) { across[i] = difference_across(look_across[i]); });
        for (size_t i = 0; i < look_across.size(); ++i) {
            const size_t t = look_across[i];
            if (across[i] == 0.0f) {
                settled_[t] = 1;
                continue;
            }
            const auto [a, b] = longest_edge(t);
            candidates.push_back(
                {worth(across[i], a, b), edge_key(mesh_.vertices[a].position, mesh_.vertices[b].position)});
        }
        return candidates;
    }

    // Splits the worst of the candidates, as many as this pass's share of the
    // budget of faces allows. False when it splits none or the budget is spent.
    bool split_worst(std::vector<Candidate> candidates)
    {
        // Worst first; ties in the edge's own order, so every run splits the same ones.
        std::sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) {
            if (x.worth != y.worth) {
                return x.worth > y.worth;
            }
            return std::tie(x.edge.a, x.edge.b) < std::tie(y.edge.a, y.edge.b);
        });
        // A split edge costs two faces, and more where keeping shapes spreads
        // it: a share of what is left goes to each pass, the worst edges first.
        const size_t now = mesh_.indices.size() / 3;
        const size_t allowed = now < most_triangles_ ? std::max<size_t>(1, (most_triangles_ - now) / 4) : 0;
        std::unordered_set<EdgeKey, EdgeKeyHash> split;
        for (const Candidate& candidate : candidates) {
            if (split.size() >= allowed) {
                break;
            }
            split.insert(candidate.edge);
        }
        if (split.empty()) {
            return false;
        }
        keep_shapes(split);
        split_faces(split);
        return mesh_.indices.size() / 3 < most_triangles_;
    }

    // The longest edge of face t, by its corners' numbers.
    std::pair<std::uint32_t, std::uint32_t> longest_edge(size_t t) const
    {
        const std::array<std::uint32_t, 3> v = corners_of(t);
        int longest = 0;
        for (int e = 1; e < 3; ++e) {
            if (length_of(v[e], v[(e + 1) % 3]) > length_of(v[longest], v[(longest + 1) % 3])) {
                longest = e;
            }
        }
        return {v[static_cast<size_t>(longest)], v[static_cast<size_t>((longest + 1) % 3)]};
    }

    // A face split along an edge that is not its longest is split along its
    // longest too, and so on through the faces that edge borders, so faces
    // keep their shape instead of thinning into slivers that smear the light
    // across the ground (Rivara's longest-edge bisection).
    void keep_shapes(std::unordered_set<EdgeKey, EdgeKeyHash>& split) const
    {
        std::unordered_map<EdgeKey, std::vector<size_t>, EdgeKeyHash> faces_along;
        const size_t triangles = mesh_.indices.size() / 3;
        for (size_t t = 0; t < triangles; ++t) {
            if (!refinable_[t]) {
                continue;
            }
            const std::array<std::uint32_t, 3> v = corners_of(t);
            for (int e = 0; e < 3; ++e) {
                faces_along[edge_key(mesh_.vertices[v[e]].position, mesh_.vertices[v[(e + 1) % 3]].position)].push_back(
                    t);
            }
        }
        std::vector<EdgeKey> work(split.begin(), split.end());
        while (!work.empty()) {
            const EdgeKey edge = work.back();
            work.pop_back();
            const auto faces = faces_along.find(edge);
            if (faces == faces_along.end()) {
                continue;
            }
            for (const size_t t : faces->second) {
                const auto [a, b] = longest_edge(t);
                const EdgeKey longest = edge_key(mesh_.vertices[a].position, mesh_.vertices[b].position);
                if (long_enough(a, b) && split.insert(longest).second) {
                    work.push_back(longest);
                }
            }
        }
    }

    // Splits every refinable face along the marked edges it has.
    void split_faces(const std::unordered_set<EdgeKey, EdgeKeyHash>& split)
    {
        const size_t triangles = mesh_.indices.size() / 3;
        std::vector<std::array<bool, 3>> marks(triangles, {false, false, false});
        std::vector<std::uint32_t> made;
        for (size_t t = 0; t < triangles; ++t) {
            if (!refinable_[t]) {
                continue;
            }
            const std::array<std::uint32_t, 3> v = corners_of(t);
            for (int e = 0; e < 3; ++e) {
                const std::uint32_t a = v[e];
                const std::uint32_t b = v[(e + 1) % 3];
                if (split.contains(edge_key(mesh_.vertices[a].position, mesh_.vertices[b].position))) {
                    marks[t][e] = true;
                    midpoint(a, b, made);
                }
            }
        }
        light(made);

        std::vector<std::uint32_t> indices;
        std::vector<char> refinable;
        std::vector<char> settled;
        indices.reserve(mesh_.indices.size() * 2);
        const auto emit = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, bool can_refine, bool done) {
            indices.insert(indices.end(), {a, b, c});
            refinable.push_back(can_refine ? 1 : 0);
            settled.push_back(done ? 1 : 0);
        };
        for (size_t t = 0; t < triangles; ++t) {
            const std::array<std::uint32_t, 3> v = corners_of(t);
            const std::array<bool, 3>& m = marks[t];
            const int count = m[0] + m[1] + m[2];
            if (count == 0) {
                emit(v[0], v[1], v[2], refinable_[t], settled_[t]);
                continue;
            }
            // Turn the corners so the marked edges come first: edge e runs from corner e to e + 1.
            int turn = 0;
            if (count == 1) {
                turn = m[0] ? 0 : (m[1] ? 1 : 2);
            } else if (count == 2) {
                turn = !m[2] ? 0 : (!m[0] ? 1 : 2);
            }
            const std::uint32_t c0 = v[static_cast<size_t>(turn)];
            const std::uint32_t c1 = v[static_cast<size_t>((turn + 1) % 3)];
            const std::uint32_t c2 = v[static_cast<size_t>((turn + 2) % 3)];
            const std::uint32_t m01 = midpoint(c0, c1, made);
            if (count == 1) {
                emit(c0, m01, c2, true, false);
                emit(m01, c1, c2, true, false);
            } else if (count == 2) {
                const std::uint32_t m12 = midpoint(c1, c2, made);
                emit(m01, c1, m12, true, false);
                emit(c0, m01, m12, true, false);
                emit(c0, m12, c2, true, false);
            } else {
                const std::uint32_t m12 = midpoint(c1, c2, made);
                const std::uint32_t m20 = midpoint(c2, c0, made);
                emit(c0, m01, m20, true, false);
                emit(m01, c1, m12, true, false);
                emit(m20, m12, c2, true, false);
                emit(m01, m12, m20, true, false);
            }
        }
        mesh_.indices = std::move(indices);
        refinable_ = std::move(refinable);
        settled_ = std::move(settled);
    }

    // Where faces stay large, a vertex's direct light becomes the mean over the
    // faces round it, each point weighted by the vertex's share of it (its
    // barycentric coordinate), so a shadow too small for the faces fades into
    // them instead of darkening a whole face from one corner. A vertex whose
    // faces are small keeps what its own point gets.
    void spread_direct_light()
    {
        std::vector<size_t> faces;
        for (size_t t = 0; t < mesh_.indices.size() / 3; ++t) {
            if (refinable_[t]) {
                faces.push_back(t);
            }
        }
        struct Share {
            std::array<glm::vec3, 3> light{};
            std::array<float, 3> weight{};
        };
        std::vector<Share> shares(faces.size());
        parallel_for(faces.size(), [&](size_t f) {
            const std::array<std::uint32_t, 3> v = corners_of(faces[f]);
            const glm::vec3& p0 = mesh_.vertices[v[0]].position;
            const float area =
                0.5f * glm::length(glm::cross(mesh_.vertices[v[1]].position - p0, mesh_.vertices[v[2]].position - p0));
            Share& share = shares[f];
            sample_face(faces[f], 1, [&](const FacePoint& point) {
                const glm::vec3 direct = point.corner >= 0 ? light_[v[static_cast<size_t>(point.corner)]].direct
                                                           : field_.direct(point.position, point.normal);
                for (size_t c = 0; c < 3; ++c) {
                    share.light[c] += point.weight[c] * area * direct;
                    share.weight[c] += point.weight[c] * area;
                }
                return true;
            });
        });
        std::vector<glm::vec3> light(mesh_.vertices.size(), glm::vec3(0.0f));
        std::vector<float> weight(mesh_.vertices.size(), 0.0f);
        for (size_t f = 0; f < faces.size(); ++f) {
            const std::array<std::uint32_t, 3> v = corners_of(faces[f]);
            for (size_t c = 0; c < 3; ++c) {
                light[v[c]] += shares[f].light[c];
                weight[v[c]] += shares[f].weight[c];
            }
        }
        for (size_t v = 0; v < light.size(); ++v) {
            if (weight[v] > 0.0f) {
                light_[v].direct = light[v] / weight[v];
            }
        }
    }

    // Numbers the vertices in the order the faces first use them, dropping the
    // midpoints made to be looked at but never split at. A vertex made late
    // would otherwise sit far from the faces round it in the array, and a
    // rasteriser that shades vertices a stretch of the faces at a time (Mesa's
    // does) would shade it again for every stretch.
    void renumber_vertices()
    {
        std::vector<std::uint32_t> renumbered(mesh_.vertices.size(), UINT32_MAX);
        std::vector<MeshVertex> vertices;
        std::vector<Light> light;
        vertices.reserve(mesh_.vertices.size());
        light.reserve(mesh_.vertices.size());
        for (std::uint32_t& index : mesh_.indices) {
            if (renumbered[index] == UINT32_MAX) {
                renumbered[index] = static_cast<std::uint32_t>(vertices.size());
                vertices.push_back(mesh_.vertices[index]);
                light.push_back(light_[index]);
            }
            index = renumbered[index];
        }
        mesh_.vertices = std::move(vertices);
        light_ = std::move(light);
    }

    Mesh& mesh_;
    const LightField& field_;
    const RefinementLimits& limits_;
    std::vector<Light> light_;
    std::vector<char> refinable_; // per triangle
    std::vector<char> settled_;   // per triangle: its edges and face were checked and need no split
    std::unordered_map<std::uint64_t, std::uint32_t> midpoints_;
    size_t most_triangles_ = 0;
};

} // namespace

std::vector<LightField::Light> refine_and_light(Mesh& mesh, const LightField& field,
                                                const std::function<bool(const MeshVertex&)>& refinable,
                                                const RefinementLimits& limits)
{
    return Refiner(mesh, field, limits).run(refinable);
}

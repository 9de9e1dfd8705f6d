// How the demo frames what it shows, from its own track files and models,
// stepped at the video's 60 frames a second from the first frame to the one
// that ends the demo, through the scene's own motion on a GPU-less scene:
// the eye never comes within the near plane's reach of anything drawn, and
// every greeting is seen large enough to read on a 1920x1080 screen, and not
// mostly behind nearer greetings, for long enough. The greetings' figures are
// printed as the test's report.
#include "demo/demo_scene.h"
#include "demo/demo_timer.h"
#include "demo/scene_motion.h"
#include "demo_content.h"
#include "gltf/glb_reader.h"
#include "read_file.h"
#include "shader_programs.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace demo_content;

constexpr double RATE = 60.0;
constexpr uint32_t SCREEN_WIDTH = 1920;
constexpr uint32_t SCREEN_HEIGHT = 1080;
// Letters of a greeting this tall, on that screen, read; for this long at least.
constexpr double READABLE_PIXELS = 40.0;
constexpr double READABLE_SECONDS = 1.5;
constexpr double MOST_HIDDEN = 0.4;

// How far from the eye the near plane's corners lie, on the widest screen the demo is shown on (16:9).
float near_plane_reach()
{
    const float tangent = std::tan(0.5f * scene_motion::FIELD_OF_VIEW);
    const float aspect = 16.0f / 9.0f;
    return scene_motion::NEAR_PLANE * std::sqrt(1.0f + tangent * tangent * (1.0f + aspect * aspect));
}

struct Box {
    glm::vec3 min{1e30f};
    glm::vec3 max{-1e30f};
    void add(glm::vec3 p)
    {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    bool contains(glm::vec3 p, float margin) const
    {
        return glm::all(glm::greaterThan(p, min - margin)) && glm::all(glm::lessThan(p, max + margin));
    }
};

struct Triangle {
    glm::vec3 a, b, c;
};

// The point of the triangle nearest to p (after Ericson, Real-Time Collision Detection, 5.1.5).
glm::vec3 nearest_point(const Triangle& t, glm::vec3 p)
{
    const glm::vec3 ab = t.b - t.a, ac = t.c - t.a, ap = p - t.a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) {
        return t.a;
    }
    const glm::vec3 bp = p - t.b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) {
        return t.b;
    }
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) {
        return t.a + ab * (d1 / (d1 - d3));
    }
    const glm::vec3 cp = p - t.c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) {
        return t.c;
    }
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) {
        return t.a + ac * (d2 / (d2 - d6));
    }
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && d4 - d3 >= 0.0f && d5 - d6 >= 0.0f) {
        return t.b + (t.c - t.b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    }
    const float denominator = 1.0f / (va + vb + vc);
    return t.a + ab * (vb * denominator) + ac * (vc * denominator);
}

// Whether a ray from p along d crosses the triangle (Moller-Trumbore).
bool crosses(const Triangle& t, glm::vec3 p, glm::vec3 d)
{
    const glm::vec3 e1 = t.b - t.a, e2 = t.c - t.a;
    const glm::vec3 h = glm::cross(d, e2);
    const float a = glm::dot(e1, h);
    if (std::abs(a) < 1e-12f) {
        return false;
    }
    const glm::vec3 s = p - t.a;
    const float u = glm::dot(s, h) / a;
    const glm::vec3 q = glm::cross(s, e1);
    const float v = glm::dot(d, q) / a;
    return u >= 0.0f && v >= 0.0f && u + v <= 1.0f && glm::dot(e2, q) / a > 0.0f;
}

// One separate part of a model (vertices that meet, and the triangles between them).
struct Part {
    Box box;
    std::vector<Triangle> triangles;

    // Whether an eye at p has this part within `reach`, or is shut inside it:
    // rays in three directions all leave it an odd number of times.
    bool near(glm::vec3 p, float reach) const
    {
        if (!box.contains(p, reach)) {
            return false;
        }
        for (const Triangle& t : triangles) {
            if (glm::length(nearest_point(t, p) - p) < reach) {
                return true;
            }
        }
        if (!box.contains(p, 0.0f)) {
            return false;
        }
        for (const glm::vec3 d :
             {glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.6f, 0.8f, 0.0f), glm::vec3(-0.5f, 0.1f, -0.86f)}) {
            size_t crossings = 0;
            for (const Triangle& t : triangles) {
                crossings += crosses(t, p, d) ? 1 : 0;
            }
            if (crossings % 2 == 0) {
                return false;
            }
        }
        return true;
    }
};

// A model as the test needs it: the radius round its origin and its parts.
struct Model {
    std::string name;
    float radius = 0.0f;
    glm::vec3 extent{0.0f}; // the largest distance from the origin along each axis
    std::vector<Part> parts;

    bool near(glm::vec3 p, float reach) const
    {
        return std::any_of(parts.begin(), parts.end(), [&](const Part& part) { return part.near(p, reach); });
    }
};

// Every mesh of a GLB file, in the file's order.
std::vector<std::pair<std::string, gltf_import::MeshArrays>> read_models(const char* file)
{
    const std::vector<char> bytes = read_file(file);
    const gltf_import::GlbContents contents =
        gltf_import::read_glb({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}, file,
                              [](std::string_view) { return true; });
    EXPECT_TRUE(contents.refusal.empty()) << contents.refusal;
    std::vector<std::pair<std::string, gltf_import::MeshArrays>> meshes;
    for (const gltf_import::ReadMesh& mesh : contents.meshes) {
        EXPECT_TRUE(mesh.arrays) << mesh.refusal;
        if (mesh.arrays) {
            meshes.emplace_back(mesh.name, *mesh.arrays);
        }
    }
    return meshes;
}

Model model_of(const std::string& name, const gltf_import::MeshArrays& arrays)
{
    Model model{name, 0.0f, glm::vec3(0.0f), {}};
    for (const Vertex& vertex : arrays.vertices) {
        model.radius = std::max(model.radius, glm::length(vertex.position));
        model.extent = glm::max(model.extent, glm::abs(vertex.position));
    }
    // Vertices at one place belong together, whatever their normals; then every triangle joins its corners.
    std::vector<uint32_t> parent(arrays.vertices.size());
    std::iota(parent.begin(), parent.end(), 0u);
    const auto find = [&](uint32_t v) {
        while (parent[v] != v) {
            v = parent[v] = parent[parent[v]];
        }
        return v;
    };
    const auto join = [&](uint32_t a, uint32_t b) { parent[find(a)] = find(b); };
    std::map<std::tuple<long, long, long>, uint32_t> at;
    for (uint32_t v = 0; v < arrays.vertices.size(); ++v) {
        const glm::vec3 p = arrays.vertices[v].position * 1e4f;
        const auto [it, fresh] = at.try_emplace({std::lround(p.x), std::lround(p.y), std::lround(p.z)}, v);
        if (!fresh) {
            join(v, it->second);
        }
    }
    for (size_t i = 0; i + 2 < arrays.indices.size(); i += 3) {
        join(arrays.indices[i], arrays.indices[i + 1]);
        join(arrays.indices[i], arrays.indices[i + 2]);
    }
    std::map<uint32_t, Part> parts;
    for (size_t i = 0; i + 2 < arrays.indices.size(); i += 3) {
        const Triangle t{arrays.vertices[arrays.indices[i]].position, arrays.vertices[arrays.indices[i + 1]].position,
                         arrays.vertices[arrays.indices[i + 2]].position};
        Part& part = parts[find(arrays.indices[i])];
        part.triangles.push_back(t);
        part.box.add(t.a);
        part.box.add(t.b);
        part.box.add(t.c);
    }
    for (auto& [root, part] : parts) {
        // What surrounds the whole scene (the sky's dome, the ring of hills) holds the origin: the eye is meant to
        // be inside it.
        if (!part.box.contains(glm::vec3(0.0f), 0.0f)) {
            model.parts.push_back(std::move(part));
        }
    }
    return model;
}

// The demo's scene on a Gfx without a device, its meshes known by the test's
// own ids, playing from the track files the build wrote.
class Framing : public ::testing::Test {
protected:
    void SetUp() override
    {
        gfx.swapchain_size[0] = SCREEN_WIDTH;
        gfx.swapchain_size[1] = SCREEN_HEIGHT;
        timer = create_offline_sync_timer();
        ASSERT_NE(timer, nullptr);
        scene = std::make_unique<DemoScene>(gfx, resman, timer, music, input);

        std::map<std::string, std::map<std::string, gltf_import::MeshArrays>> files;
        for (const MeshSource& source : MESH_SOURCES) {
            if (!files.count(source.file)) {
                for (auto& [name, arrays] : read_models(source.file)) {
                    files[source.file][name] = std::move(arrays);
                }
            }
        }
        const auto id_of = [&](const MeshSource& source) {
            const gltf_import::MeshArrays& arrays = files[source.file][source.mesh];
            const size_t id = models.size() + 1;
            models[id] = model_of(std::string(source.file) + "#" + source.mesh, arrays);
            return id;
        };
        scene->mesh_kylp = id_of(KYLP);
        scene->mesh_pesukone_runko = id_of(PESUKONE_RUNKO);
        scene->mesh_pesukone_luukku = id_of(PESUKONE_LUUKKU);
        std::vector<size_t> greets;
        for (const auto& [name, arrays] : read_models(GREETS_FILE)) {
            greets.push_back(GREETING_IDS + greets.size());
            models[greets.back()] = model_of(name, arrays);
        }
        scene->place_slots();
        objects_phase20.clear();
        objects_phase40.clear();
        const size_t assembly = id_of(ASSEMBLY);
        build_phase_objects(scene->transforms, {id_of(TUOPPI), id_of(FLOPPY), id_of(PARTYKOODAUS), assembly}, greets,
                            {id_of(UFO), assembly, id_of(AMIGA), id_of(TWISTER), id_of(LAUTTA)}, objects_phase20,
                            objects_phase40);
    }

    // Runs the demo frame by frame until it ends, handing each frame's view and projection on.
    template <typename Visit>
    void play(Visit visit)
    {
        for (uint64_t k = 0; !scene->quit; ++k) {
            const double time = static_cast<double>(k) / RATE;
            ASSERT_LT(time, 600.0) << "the demo never ends";
            timer->row = time * ROWS_PER_SECOND;
            FrameContext frame;
            scene->animate(time, 1.0 / RATE, false, frame);
            visit(time, frame);
        }
    }

    static constexpr size_t GREETING_IDS = 1000;
    Gfx gfx;
    Resman resman{gfx};
    std::unique_ptr<SyncTimer> timer;
    MusicPlayer music{resman};
    Input input;
    std::unique_ptr<DemoScene> scene;
    std::map<size_t, Model> models;
};

// How large the shaders draw a greeting whose object is at this distance from the world's origin.
double facing_scale(float distance)
{
    const double x = std::clamp((distance - FACING_GONE) / (FACING_WHOLE - FACING_GONE), 0.0f, 1.0f);
    return x * x * (3.0 - 2.0 * x);
}

// Where the eye is in an object's own space, given the object's transform.
glm::vec3 in_object(const Transform& t, glm::vec3 eye)
{
    return glm::inverse(t.rotation) * (eye - t.position) / t.scale;
}

TEST_F(Framing, TheEyeNeverEntersAnythingDrawn)
{
    const float reach = near_plane_reach();
    int reported = 0;
    const auto report = [&](double time, const std::string& what, glm::vec3 eye) {
        if (++reported <= 10) {
            ADD_FAILURE() << "at " << time << " s (row " << time * ROWS_PER_SECOND << ") the eye (" << eye.x << ", "
                          << eye.y << ", " << eye.z << ") is within " << reach << " of " << what;
        }
    };
    play([&](double time, const FrameContext& frame) {
        const glm::vec3 eye = glm::vec3(glm::inverse(frame.view)[3]);
        std::vector<std::pair<size_t, uint32_t>> drawn = {{scene->mesh_kylp, scene->slot_kylp},
                                                          {scene->mesh_pesukone_runko, scene->slot_body},
                                                          {scene->mesh_pesukone_luukku, scene->slot_door}};
        for (const SceneObject& object : scene->active_objects) {
            drawn.emplace_back(object.mesh, object.slot);
        }
        for (const auto& [mesh, slot] : drawn) {
            const Transform& t = scene->transforms.pool.at(slot);
            const Model& model = models[mesh];
            // A greeting turns to face the eye, so all of the sphere round its origin is its bounds.
            const bool touched = mesh >= GREETING_IDS
                ? glm::length(eye - t.position) < model.radius * t.scale * facing_scale(glm::length(t.position)) + reach
                : model.near(in_object(t, eye), reach / t.scale);
            if (touched) {
                report(time, model.name, eye);
            }
        }
    });
    EXPECT_EQ(reported, 0) << "frames in which the eye is inside something (the first ten are shown)";
}

TEST_F(Framing, EveryGreetingIsReadableForASecondAndAHalf)
{
    struct Seen {
        double largest = 0.0; // letter height in pixels
        double largest_at = 0.0;
        double run_start = -1.0; // when the present readable stretch began
        double longest = 0.0;
        double longest_from = 0.0;
    };
    std::map<size_t, Seen> seen;
    for (const auto& [id, model] : models) {
        if (id >= GREETING_IDS) {
            seen[id];
        }
    }
    const double frame = 1.0 / RATE;
    // A greeting on the screen: its letters' height in pixels, its rectangle and its depth.
    struct OnScreen {
        double letters;
        glm::dvec2 low;
        glm::dvec2 high;
        double depth;
    };
    play([&](double time, const FrameContext& context) {
        std::map<size_t, OnScreen> shown;
        for (const SceneObject& object : scene->active_objects) {
            if (object.mesh < GREETING_IDS) {
                continue;
            }
            const Transform& t = scene->transforms.pool.at(object.slot);
            const glm::vec4 centre = context.view * glm::vec4(t.position, 1.0f);
            const double depth = -centre.z;
            if (depth <= scene_motion::NEAR_PLANE) {
                continue;
            }
            // On the screen: its centre inside the picture.
            const glm::dvec2 at(context.projection[0][0] * centre.x / depth,
                                context.projection[1][1] * centre.y / depth);
            if (std::abs(at.x) > 1.0 || std::abs(at.y) > 1.0) {
                continue;
            }
            // As the shaders draw it: facing the eye, its x across the screen and its z up.
            const double size = t.scale * facing_scale(glm::length(t.position)) / depth;
            const glm::dvec2 half(models[object.mesh].extent.x * size * context.projection[0][0],
                                  models[object.mesh].extent.z * size * context.projection[1][1]);
            shown[object.mesh] = {GREETING_LETTER_HEIGHT * size * context.projection[1][1] * 0.5 * SCREEN_HEIGHT,
                                  at - half, at + half, depth};
        }
        // Readable: tall enough, and at most 40 % of it behind nearer greetings.
        std::map<size_t, double> height;
        for (const auto& [id, greeting] : shown) {
            const glm::dvec2 size = greeting.high - greeting.low;
            double hidden = 0.0;
            for (const auto& [other_id, other] : shown) {
                if (other.depth < greeting.depth) {
                    const glm::dvec2 overlap =
                        glm::max(glm::min(greeting.high, other.high) - glm::max(greeting.low, other.low), 0.0);
                    hidden += overlap.x * overlap.y;
                }
            }
            height[id] = hidden <= MOST_HIDDEN * size.x * size.y ? greeting.letters : 0.0;
        }
        for (auto& [id, s] : seen) {
            const double pixels = height.count(id) ? height[id] : 0.0;
            if (shown.count(id) && shown[id].letters > s.largest) {
                s.largest = shown[id].letters;
                s.largest_at = time;
            }
            if (pixels >= READABLE_PIXELS) {
                if (s.run_start < 0.0) {
                    s.run_start = time;
                }
                if (time + frame - s.run_start > s.longest) {
                    s.longest = time + frame - s.run_start;
                    s.longest_from = s.run_start;
                }
            } else {
                s.run_start = -1.0;
            }
        }
    });
    std::printf(
        "greeting                        largest letters       readable (>= %.0f px, <= %.0f %% hidden) longest\n",
        READABLE_PIXELS, 100.0 * MOST_HIDDEN);
    for (const auto& [id, s] : seen) {
        std::printf("%-30s  %5.0f px at %5.1f s    %4.1f s from %5.1f s\n", models[id].name.c_str(), s.largest,
                    s.largest_at, s.longest, s.longest_from);
        EXPECT_GE(s.longest, READABLE_SECONDS)
            << models[id].name << " is readable for " << s.longest << " s at most; its letters are " << s.largest
            << " px at most, at " << s.largest_at << " s";
    }
}

} // namespace

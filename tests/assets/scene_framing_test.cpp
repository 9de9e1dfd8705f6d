// How the demo frames what it shows, from its own track files and models,
// stepped at the video's 60 frames a second from the first frame to the one
// that ends the demo, through the scene's own motion on a GPU-less scene:
// the eye never comes within the near plane's reach of anything drawn, nor
// near a greeting's letters; every greeting is seen whole, large enough to read
// on a 1920x1080 screen and covered by nothing, for long enough; and no wall
// hides the machine the camera looks at for more than a moment. The
// greetings' figures are printed as the test's report.
#include "bake/ray_tracer.h"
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
// The eye keeps this far from a greeting's letters.
constexpr float NEAREST_GREETING = 1.3f;
// A wall may pass through the middle of the picture for this long, as the camera flies by it.
constexpr double LONGEST_MOMENT = 0.5;
// How far the machine reaches out from its middle, about, and the share of the way from the eye to its front that
// stands well in front of it.
constexpr float MACHINE_HALF_WIDTH = 0.7f;
constexpr float IN_FRONT = 0.6f;
// Of 5 x 5 rays through the middle third of the picture, this many on a wall or floor well in front of the machine
// take the middle from it.
constexpr int MIDDLE_WALLED = 5;

// How far from the eye the near plane's corners lie, for the frame's own projection (a perspective one, as the
// scene makes): whatever lens and screen the frame has.
float near_plane_distance(const glm::mat4& projection)
{
    return projection[3][2] / (projection[2][2] - 1.0f);
}

float near_plane_reach(const glm::mat4& projection)
{
    const float near = near_plane_distance(projection);
    const float right = 1.0f / projection[0][0], up = 1.0f / projection[1][1];
    return near * std::sqrt(1.0f + right * right + up * up);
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

// How far along d a ray from p meets the triangle, or a negative number when it does not (Moller-Trumbore).
float crossing(const Triangle& t, glm::vec3 p, glm::vec3 d)
{
    const glm::vec3 e1 = t.b - t.a, e2 = t.c - t.a;
    const glm::vec3 h = glm::cross(d, e2);
    const float a = glm::dot(e1, h);
    if (std::abs(a) < 1e-12f) {
        return -1.0f;
    }
    const glm::vec3 s = p - t.a;
    const float u = glm::dot(s, h) / a;
    const glm::vec3 q = glm::cross(s, e1);
    const float v = glm::dot(d, q) / a;
    if (u < 0.0f || v < 0.0f || u + v > 1.0f) {
        return -1.0f;
    }
    return glm::dot(e2, q) / a;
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
                crossings += crossing(t, p, d) > 0.0f ? 1 : 0;
            }
            if (crossings % 2 == 0) {
                return false;
            }
        }
        return true;
    }
};

// A model as the test needs it: the box round its vertices, whether the shaders turn all of it to face the eye, and
// its parts.
struct Model {
    std::string name;
    Box bounds;
    bool facing = true;
    std::vector<Part> parts;
    float largest = 0.0f; // the largest the content list says the stream draws it, or 0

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
    Model model{name, {}, true, {}};
    for (const Vertex& vertex : arrays.vertices) {
        model.bounds.add(vertex.position);
        model.facing = model.facing && surface_kind_of(vertex.uv[0]) == SurfaceKind::FACING;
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

// How large the shaders draw a greeting whose object is at this distance from the world's origin.
float facing_scale(float distance)
{
    const float x = std::clamp((distance - FACING_GONE) / (FACING_WHOLE - FACING_GONE), 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

// A box in the camera's space (x right, y up, -z ahead) as the picture shows it: what of it lies beyond the near
// plane.
struct OnScreen {
    glm::dvec2 low{1e30}, high{-1e30}; // in the picture, -1 to 1 across and up
    double nearest = 1e30, farthest = -1e30;
    double near = 0.0; // the near plane's distance

    bool in_front() const { return nearest > near; }
    bool whole() const { return in_front() && low.x >= -1.0 && low.y >= -1.0 && high.x <= 1.0 && high.y <= 1.0; }
    // Whether this box, nearer somewhere than the other's back, hides part of it.
    bool covers(const OnScreen& other) const
    {
        return nearest < other.farthest && farthest > near && low.x < other.high.x && high.x > other.low.x &&
            low.y < other.high.y && high.y > other.low.y;
    }
};

// The box's corners in the camera's space, numbered so that bit k of a corner's number picks its end along axis k.
OnScreen on_screen(const glm::vec3 (&corners)[8], const glm::mat4& projection)
{
    OnScreen box;
    const auto show = [&](glm::vec3 c) {
        const double depth = -c.z;
        box.low = glm::min(box.low, glm::dvec2(projection[0][0] * c.x / depth, projection[1][1] * c.y / depth));
        box.high = glm::max(box.high, glm::dvec2(projection[0][0] * c.x / depth, projection[1][1] * c.y / depth));
    };
    const float near = near_plane_distance(projection);
    box.near = near;
    for (int k = 0; k < 8; ++k) {
        const double depth = -corners[k].z;
        box.nearest = std::min(box.nearest, depth);
        box.farthest = std::max(box.farthest, depth);
        if (depth >= near) {
            show(corners[k]);
        }
        // Where an edge from this corner crosses the near plane.
        for (int axis = 0; axis < 3; ++axis) {
            const glm::vec3 a = corners[k], b = corners[k | (1 << axis)];
            if ((k & (1 << axis)) == 0 && (-a.z < near) != (-b.z < near)) {
                show(a + (b - a) * ((-near - a.z) / (b.z - a.z)));
            }
        }
    }
    return box;
}

// A greeting as the shaders draw it: turned to face the eye, the mesh's x across the picture, its z up and its -y
// towards the eye, at its object's scale, shrunk as the machine takes it in. Its box in the camera's space.
Box sign_of(const Model& model, const Transform& t, const glm::mat4& view)
{
    const float size = t.scale * facing_scale(glm::length(t.position));
    const glm::vec3 centre(view * glm::vec4(t.position, 1.0f));
    const Box& b = model.bounds;
    Box sign;
    sign.add(centre + glm::vec3(b.min.x, b.min.z, -b.max.y) * size);
    sign.add(centre + glm::vec3(b.max.x, b.max.z, -b.min.y) * size);
    return sign;
}

void corners_of(const Box& box, glm::vec3 (&corners)[8])
{
    for (int k = 0; k < 8; ++k) {
        corners[k] =
            glm::vec3(k & 1 ? box.max.x : box.min.x, k & 2 ? box.max.y : box.min.y, k & 4 ? box.max.z : box.min.z);
    }
}

// Where the eye is in an object's own space, given the object's transform.
glm::vec3 in_object(const Transform& t, glm::vec3 eye)
{
    return glm::inverse(t.rotation) * (eye - t.position) / t.scale;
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
            models[id].largest = source.largest;
            return id;
        };
        scene->mesh_kylp = id_of(KYLP);
        std::vector<RayTracer::Triangle> house;
        for (const Part& part : models[scene->mesh_kylp].parts) {
            for (const Triangle& t : part.triangles) {
                house.push_back({t.a, t.b, t.c, glm::vec3(0.0f)});
            }
        }
        world = std::make_unique<RayTracer>(std::move(house));
        scene->mesh_pesukone_runko = id_of(PESUKONE_RUNKO);
        scene->mesh_pesukone_luukku = id_of(PESUKONE_LUUKKU);
        std::vector<size_t> greets;
        for (const auto& [name, arrays] : read_models(GREETS_FILE)) {
            greets.push_back(GREETING_IDS + greets.size());
            models[greets.back()] = model_of(name, arrays);
            models[greets.back()].largest = GREETING_LARGEST;
        }
        scene->place_slots();
        objects_phase20.clear();
        objects_phase40.clear();
        const size_t assembly = id_of(ASSEMBLY);
        build_phase_objects(scene->transforms, {id_of(TUOPPI), id_of(FLOPPY), id_of(PARTYKOODAUS), assembly}, greets,
                            {id_of(UFO), assembly, id_of(AMIGA), id_of(TWISTER), id_of(LAUTTA)}, objects_phase20,
                            objects_phase40);
    }

    // Runs the demo frame by frame until it ends, handing each frame's time, eye, view and projection on.
    template <typename Visit>
    void play(Visit visit)
    {
        for (uint64_t k = 0; !scene->quit; ++k) {
            const double time = static_cast<double>(k) / RATE;
            ASSERT_LT(time, 600.0) << "the demo never ends";
            timer->row = time * ROWS_PER_SECOND;
            FrameContext frame;
            scene->animate(time, 1.0 / RATE, false, frame);
            visit(time, glm::vec3(glm::inverse(frame.view)[3]), frame);
        }
    }

    // What this frame draws besides the house and the garden: the phase objects, the body and the door.
    std::vector<std::pair<size_t, uint32_t>> drawn_objects() const
    {
        std::vector<std::pair<size_t, uint32_t>> drawn;
        for (const SceneObject& object : scene->active_objects) {
            drawn.emplace_back(object.mesh, object.slot);
        }
        drawn.emplace_back(scene->mesh_pesukone_runko, scene->slot_body);
        drawn.emplace_back(scene->mesh_pesukone_luukku, scene->slot_door);
        return drawn;
    }

    // An object's box as the picture shows it: a greeting's as the shaders turn it, any other's as its transform
    // turns its bounds.
    OnScreen picture_of(size_t mesh, uint32_t slot, const FrameContext& frame)
    {
        const Transform& t = scene->transforms.pool.at(slot);
        const Model& model = models[mesh];
        glm::vec3 corners[8];
        if (model.facing) {
            corners_of(sign_of(model, t, frame.view), corners);
        } else {
            corners_of(model.bounds, corners);
            for (glm::vec3& c : corners) {
                c = glm::vec3(frame.view * glm::vec4(t.position + t.rotation * (c * t.scale), 1.0f));
            }
        }
        return on_screen(corners, frame.projection);
    }

    // Whether the house or the garden stands between the eye and a point.
    bool world_hides(glm::vec3 eye, glm::vec3 point) const
    {
        const glm::vec3 along = point - eye;
        const float length = glm::length(along);
        return length > 0.0f && world->blocked(eye, along / length, length);
    }

    static constexpr size_t GREETING_IDS = 1000;
    Gfx gfx;
    Resman resman{gfx};
    std::unique_ptr<SyncTimer> timer;
    MusicPlayer music{resman};
    Input input;
    std::unique_ptr<DemoScene> scene;
    std::map<size_t, Model> models;
    std::unique_ptr<RayTracer> world; // the house and the garden, for what they hide
};

TEST_F(Framing, TheEyeNeverEntersAnythingDrawn)
{
    int reported = 0;
    const auto report = [&](double time, const std::string& what, glm::vec3 eye, float within) {
        if (++reported <= 10) {
            ADD_FAILURE() << "at " << time << " s (row " << time * ROWS_PER_SECOND << ") the eye (" << eye.x << ", "
                          << eye.y << ", " << eye.z << ") is within " << within << " of " << what;
        }
    };
    play([&](double time, glm::vec3 eye, const FrameContext& frame) {
        const float reach = near_plane_reach(frame.projection);
        std::vector<std::pair<size_t, uint32_t>> drawn = drawn_objects();
        drawn.emplace_back(scene->mesh_kylp, scene->slot_kylp);
        for (const auto& [mesh, slot] : drawn) {
            const Transform& t = scene->transforms.pool.at(slot);
            const Model& model = models[mesh];
            if (model.facing) {
                // The letters, where the shaders turn them: the camera's space has the eye at its origin.
                const Box sign = sign_of(model, t, frame.view);
                if (glm::length(glm::clamp(glm::vec3(0.0f), sign.min, sign.max)) < NEAREST_GREETING) {
                    report(time, model.name, eye, NEAREST_GREETING);
                }
            } else if (model.near(in_object(t, eye), reach / t.scale)) {
                report(time, model.name, eye, reach);
            }
        }
    });
    EXPECT_EQ(reported, 0) << "frames in which the eye is inside something (the first ten are shown)";
}

// A greeting reads when it is whole in the picture, its letters tall enough, facing the eye unmirrored, and nothing
// drawn nearer covers it: no other object's box, and no part of the house or the garden.
TEST_F(Framing, EveryGreetingIsReadWholeOnItsOwn)
{
    struct Seen {
        double largest = 0.0; // letter height in pixels, wherever it was
        double largest_at = 0.0;
        double run_start = -1.0; // when the present readable stretch began
        double longest = 0.0;
        double longest_from = 0.0;
    };
    std::map<size_t, Seen> seen;
    for (const auto& [id, model] : models) {
        if (id >= GREETING_IDS) {
            // Turned to the eye, the text lies across the picture: it faces the camera and never reads mirrored.
            EXPECT_TRUE(model.facing) << model.name << " is not turned to face the eye";
            seen[id];
        }
    }
    const double frame_time = 1.0 / RATE;
    play([&](double time, glm::vec3 eye, const FrameContext& frame) {
        std::vector<std::pair<size_t, OnScreen>> shown;
        for (const auto& [mesh, slot] : drawn_objects()) {
            shown.emplace_back(mesh, picture_of(mesh, slot, frame));
        }
        const glm::mat4 camera_to_world = glm::inverse(frame.view);
        std::map<size_t, double> readable; // letter height of each greeting read in this frame
        for (const auto& [mesh, slot] : drawn_objects()) {
            if (mesh < GREETING_IDS) {
                continue;
            }
            const OnScreen picture = picture_of(mesh, slot, frame);
            if (!picture.in_front()) {
                continue;
            }
            const Transform& t = scene->transforms.pool.at(slot);
            const double letters = GREETING_LETTER_HEIGHT * t.scale * facing_scale(glm::length(t.position)) *
                frame.projection[1][1] / picture.nearest * 0.5 * SCREEN_HEIGHT;
            Seen& s = seen[mesh];
            const bool in_picture =
                picture.low.x < 1.0 && picture.high.x > -1.0 && picture.low.y < 1.0 && picture.high.y > -1.0;
            if (in_picture && letters > s.largest) {
                s.largest = letters;
                s.largest_at = time;
            }
            if (!picture.whole() || letters < READABLE_PIXELS) {
                continue;
            }
            const bool covered = std::any_of(shown.begin(), shown.end(), [&](const auto& other) {
                return other.first != mesh && other.second.covers(picture);
            });
            if (covered) {
                continue;
            }
            // The house and the garden: seen past from the eye to the letters' corners and middle.
            const Box sign = sign_of(models[mesh], t, frame.view);
            const float front = sign.max.z;
            bool hidden = false;
            for (const glm::vec2 at : {glm::vec2(sign.min.x, sign.min.y), glm::vec2(sign.max.x, sign.min.y),
                                       glm::vec2(sign.min.x, sign.max.y), glm::vec2(sign.max.x, sign.max.y),
                                       0.5f * glm::vec2(sign.min.x + sign.max.x, sign.min.y + sign.max.y)}) {
                hidden = hidden || world_hides(eye, glm::vec3(camera_to_world * glm::vec4(at, front, 1.0f)));
            }
            if (!hidden) {
                readable[mesh] = letters;
            }
        }
        for (auto& [id, s] : seen) {
            if (readable.count(id)) {
                if (s.run_start < 0.0) {
                    s.run_start = time;
                }
                if (time + frame_time - s.run_start > s.longest) {
                    s.longest = time + frame_time - s.run_start;
                    s.longest_from = s.run_start;
                }
            } else {
                s.run_start = -1.0;
            }
        }
    });
    std::printf("greeting                        largest letters       read on its own (>= %.0f px) longest\n",
                READABLE_PIXELS);
    for (const auto& [id, s] : seen) {
        std::printf("%-30s  %5.0f px at %5.1f s    %4.1f s from %5.1f s\n", models[id].name.c_str(), s.largest,
                    s.largest_at, s.longest, s.longest_from);
        EXPECT_GE(s.longest, READABLE_SECONDS)
            << models[id].name << " reads on its own for " << s.longest << " s at most; its letters are " << s.largest
            << " px at most, at " << s.largest_at << " s";
    }
}

// The camera always looks at the machine: no wall or floor standing well in front of it takes the middle of the
// picture for more than a moment, so the middle is the machine, or the streams flying into it.
TEST_F(Framing, NoWallFillsTheMiddleForLong)
{
    double walled_since = -1.0;
    int reported = 0;
    play([&](double time, glm::vec3 eye, const FrameContext& frame) {
        // Rays through a grid over the middle third of the picture, as far as they are well in front of the machine.
        const glm::mat4 to_world = glm::inverse(frame.projection * frame.view);
        const float in_front = IN_FRONT * (glm::length(eye) - MACHINE_HALF_WIDTH);
        int walled = 0;
        for (int i = -2; i <= 2; ++i) {
            for (int j = -2; j <= 2; ++j) {
                const glm::vec4 far = to_world * glm::vec4(i / 6.0f, j / 6.0f, 1.0f, 1.0f);
                const glm::vec3 along = glm::normalize(glm::vec3(far) / far.w - eye);
                walled += world_hides(eye, eye + along * in_front) ? 1 : 0;
            }
        }
        if (walled < MIDDLE_WALLED) {
            walled_since = -1.0;
            return;
        }
        if (walled_since < 0.0) {
            walled_since = time;
        }
        if (time - walled_since > LONGEST_MOMENT && ++reported <= 5) {
            ADD_FAILURE() << "from " << walled_since << " s (row " << walled_since * ROWS_PER_SECOND
                          << ") a wall or floor takes the middle of the picture, seen from (" << eye.x << ", " << eye.y
                          << ", " << eye.z << "), for more than " << LONGEST_MOMENT << " s";
            walled_since = 1e30; // one report a stretch
        }
    });
}

// The asset generator keeps no detail in a stream model finer than a pixel at the largest the content list says the
// stream draws it, whole in the picture: the choreography keeps each model within that. The size is the model's
// largest side at its nearest depth, as a share of the picture's height.
TEST_F(Framing, NoStreamModelIsDrawnLargerThanItsDetailIsMadeFor)
{
    std::map<size_t, std::pair<double, double>> largest; // share and when
    play([&](double time, glm::vec3, const FrameContext& frame) {
        for (const SceneObject& object : scene->active_objects) {
            const OnScreen picture = picture_of(object.mesh, object.slot, frame);
            if (!picture.whole()) {
                continue;
            }
            const Transform& t = scene->transforms.pool.at(object.slot);
            const Model& model = models[object.mesh];
            const glm::vec3 size = model.bounds.max - model.bounds.min;
            const double side = std::max({size.x, size.y, size.z}) * t.scale *
                (model.facing ? facing_scale(glm::length(t.position)) : 1.0f);
            const double share = side * frame.projection[1][1] / picture.nearest * 0.5;
            if (share > largest[object.mesh].first) {
                largest[object.mesh] = {share, time};
            }
        }
    });
    for (const auto& [id, seen] : largest) {
        const Model& model = models[id];
        ASSERT_GT(model.largest, 0.0f) << model.name << " flies in the stream, but the content list gives it no size";
        EXPECT_LE(seen.first, model.largest)
            << model.name << " is drawn " << seen.first << " of the picture's height at " << seen.second
            << " s, larger than the " << model.largest << " its detail is made for (src/content.cmake)";
    }
}

} // namespace

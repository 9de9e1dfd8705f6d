// pixora-glbview: renders meshes of GLB files with the demo's own pipeline into
// one PNG, a row per mesh and a column per turntable view. For looking at the
// models while they are made; needs an X display (Xvfb serves).
//   pixora-glbview [--views N] [--cell PIXELS] -o out.png file.glb[#mesh] ...
// A file named without "#mesh" gives a row for each of its meshes. Reads the
// shader programs from src/shader/ under the working folder (or the installed data).
#include "base/explained_error.h"
#include "demo_content.h"
#include "engine/draw_list.h"
#include "engine/frame_clock.h"
#include "engine/frame_target.h"
#include "engine/run_loop.h"
#include "engine/scene_frame.h"
#include "engine/scene_pass.h"
#include "frame_params.h"
#include "gfx/platform_start.h"
#include "gltf/gltf_import.h"
#include "shader_programs.h"
#include "transform_manager.h"

#include <glm/gtc/matrix_transform.hpp>
#include <stb_image_write.h>
#include <tiny_gltf.h>

#include "cli.h"
#include "log.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace {

struct Row {
    std::string path;
    std::string mesh;
    glm::vec3 centre;
    float radius;
    // A mesh the shaders turn to face the eye (a greeting) stands this far
    // nearer the eye than its origin, which the views look at.
    float towards_eye;
};

// Every mesh the argument names, with its bounding sphere.
bool collect_rows(const std::string& argument, std::vector<Row>& rows)
{
    const size_t hash = argument.find('#');
    const std::string path = argument.substr(0, hash);
    const std::string wanted = hash == std::string::npos ? "" : argument.substr(hash + 1);
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string error;
    std::string warning;
    if (!loader.LoadBinaryFromFile(&model, &error, &warning, path)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "cannot load %s: %s; name a glTF binary file (.glb)", path.c_str(),
                     error.c_str());
        return false;
    }
    bool found = false;
    for (const tinygltf::Mesh& mesh : model.meshes) {
        if (!wanted.empty() && mesh.name != wanted) {
            continue;
        }
        const auto arrays = gltf_import::read_mesh(model, mesh, path);
        if (!arrays) {
            return false;
        }
        // Framed by what is lit: an unlit backdrop round a model (the room's
        // sky and far land) is seen from inside. A model all unlit is framed whole.
        glm::vec3 low(1e30f), high(-1e30f);
        for (const bool lit_only : {true, false}) {
            for (const Vertex& v : arrays->vertices) {
                if (!lit_only || surface_kind_of(v.uv[0]) != SurfaceKind::UNLIT) {
                    low = glm::min(low, v.position);
                    high = glm::max(high, v.position);
                }
            }
            if (low.x <= high.x) {
                break;
            }
        }
        const glm::vec3 centre = (low + high) * 0.5f;
        const bool facing = std::all_of(arrays->vertices.begin(), arrays->vertices.end(), [](const Vertex& v) {
            return surface_kind_of(v.uv[0]) == SurfaceKind::FACING;
        });
        if (facing) {
            // Its x runs across the picture and its z up, whatever the view.
            const glm::vec3 half = high - centre;
            rows.push_back(Row{path, mesh.name, glm::vec3(0.0f),
                               std::max(std::sqrt(half.x * half.x + half.z * half.z), 1e-3f), -centre.y});
        } else {
            rows.push_back(Row{path, mesh.name, centre, std::max(glm::length(high - centre), 1e-3f), 0.0f});
        }
        found = true;
    }
    if (!found) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s: no mesh%s%s; name one of the file's meshes after '#'",
                     path.c_str(), wanted.empty() ? "" : " named ", wanted.c_str());
    }
    return found;
}

// Where a model stands: away from the world's origin, where the shaders
// shrink surfaces that face the eye (the greetings) away into the demo's
// washing machine.
constexpr glm::vec3 AWAY(0.0f, 0.0f, 100.0f);

// The turntable as the run loop's source: every row's views in order, each a
// frame. A row's mesh is loaded as its first view is recorded.
class TurntableViews final : public FrameSource {
public:
    TurntableViews(Gfx& gfx, Resman& resman, TransformManager& transforms, const std::vector<Row>& rows, int views)
        : gfx_(gfx), resman_(resman), transforms_(transforms), rows_(rows), views_(views)
    {
        texture_ = resman.load_texture(demo_content::DEFAULT_TEXTURE);
        transforms.init();
        slot_ = transforms.alloc();
        transforms.get(slot_).position = AWAY;
        frame_params_buffer_ =
            gfx.create_buffer(SDL_GPU_BUFFERUSAGE_GRAPHICS_STORAGE_READ | SDL_GPU_BUFFERUSAGE_COMPUTE_STORAGE_READ,
                              sizeof(FrameParams), "FrameParams");
    }

    void advance(double) override { }
    void record(double, FrameContext& frame) override
    {
        const Row& row = rows_[next_ / views_];
        const int view = static_cast<int>(next_ % views_);
        if (view == 0) {
            mesh_ = gltf_import::load_mesh(row.path, row.mesh, resman_);
        }
        SceneFrame shown;
        shown.texture = texture_;
        shown.draws.add(resman_, mesh_, slot_);
        // Starts from the front (-y), slightly to the left and above, then walks around.
        const float yaw = glm::radians(-25.0f) + glm::two_pi<float>() * static_cast<float>(view) / views_;
        const float elevation = glm::radians(20.0f);
        const float distance = row.radius / std::sin(glm::radians(19.0f)) + row.towards_eye;
        const glm::vec3 centre = row.centre + AWAY;
        const glm::vec3 eye = centre +
            distance *
                glm::vec3(std::sin(yaw) * std::cos(elevation), -std::cos(yaw) * std::cos(elevation),
                          std::sin(elevation));
        shown.view = glm::lookAtRH(eye, centre, glm::vec3(0.0f, 0.0f, 1.0f));
        shown.projection = glm::perspectiveRH_NO(glm::radians(40.0f), 1.0f, distance * 0.05f, distance * 4.0f);

        const FrameParams params = frame_params_for(shown.view, shown.projection, shown.time);
        SDL_GPUCopyPass* copy_pass = SDL_BeginGPUCopyPass(frame.command_buffer);
        gfx_.upload_buffer(copy_pass, BufferData{sizeof(FrameParams), 1, &params}, frame_params_buffer_);
        SDL_EndGPUCopyPass(copy_pass);
        transforms_.update(frame.command_buffer);
        transforms_.update_used(frame.command_buffer, shown.draws.slots, frame_params_buffer_);
        record_scene_pass(gfx_, resman_, transforms_, frame_params_buffer_, shown, frame.command_buffer,
                          frame.swapchain_texture);
        ++next_;
    }
    bool finished() const override { return next_ >= rows_.size() * static_cast<size_t>(views_); }

private:
    Gfx& gfx_;
    Resman& resman_;
    TransformManager& transforms_;
    const std::vector<Row>& rows_;
    int views_;
    size_t texture_ = 0;
    size_t mesh_ = 0;
    uint32_t slot_ = 0;
    SDL_GPUBuffer* frame_params_buffer_ = nullptr;
    size_t next_ = 0;
};

// Renders every row's views on the GPU into one sheet and writes it as PNG.
int render(int views, int cell, const std::string& output, const std::vector<Row>& rows)
{
    Gfx gfx;
    const auto size = static_cast<Uint32>(cell);
    start_gfx(gfx, offscreen_start("pixora-glbview", size, size));
    const size_t sheet_width = static_cast<size_t>(cell) * views;
    std::vector<uint8_t> sheet(sheet_width * cell * rows.size() * 4);
    {
        Resman resman(gfx);
        TransformManager transforms(gfx);
        TurntableViews source(gfx, resman, transforms, rows, views);
        size_t shown = 0;
        OffscreenRing ring(gfx, size, size, 2, OffscreenRing::Order::Rgba, [&](std::vector<uint8_t> pixels) {
            const size_t r = shown / views;
            const size_t v = shown % views;
            for (int y = 0; y < cell; ++y) {
                std::memcpy(&sheet[((r * cell + y) * sheet_width + v * cell) * 4],
                            &pixels[static_cast<size_t>(y) * cell * 4], static_cast<size_t>(cell) * 4);
            }
            if (v + 1 == static_cast<size_t>(views)) {
                std::printf("%s#%s\n", rows[r].path.c_str(), rows[r].mesh.c_str());
            }
            ++shown;
        });
        FixedStep clock(1);
        run_frames(clock, ring, source);
        ring.flush();
    }
    gfx.shutdown();
    if (!stbi_write_png(output.c_str(), static_cast<int>(sheet_width), static_cast<int>(cell * rows.size()), 4,
                        sheet.data(), static_cast<int>(sheet_width * 4))) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "cannot write %s: choose a folder you may write to", output.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    tool_log::install("pixora-glbview");
    CLI::App app{"Renders meshes of GLB files with the demo's own pipeline into one PNG, a row per mesh and a column "
                 "per turntable view. Needs an X display (xvfb-run serves).",
                 "pixora-glbview"};
    cli::add_version(app);
    int views = 4;
    int cell = 256;
    std::string output;
    std::vector<std::string> files;
    app.add_option("--views", views, "turntable views per mesh")->check(CLI::Range(1, 64))->capture_default_str();
    app.add_option("--cell", cell, "size of one view in pixels")->check(CLI::Range(16, 4096))->capture_default_str();
    app.add_option("-o,--output", output, "the PNG to write")->required()->transform(cli::caller_path());
    app.add_option("files", files, "file.glb, or file.glb#mesh for one mesh")
        ->required()
        ->transform(cli::caller_path());
    if (auto status = cli::parse(app, argc, argv)) {
        return *status;
    }
    // A missing shader file or a broken model is reported, not left to abort the process.
    try {
        std::vector<Row> rows;
        for (const std::string& file : files) {
            if (!collect_rows(file, rows)) {
                return 1;
            }
        }
        return render(views, cell, output, rows);
    } catch (const ExplainedError& error) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", error.what());
        return 1;
    } catch (const std::exception& error) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s: %s", error.what(), cli::MISSING_DATA_ADVICE);
        return 1;
    }
}

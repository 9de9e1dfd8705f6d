/*
 * Loads the demo's assets, turns sync track values into transforms and a camera each frame, and
 * records the uploads and draws. The path of a frame is update(), which animates and uploads, then
 * render(), which draws what update() left in the members. Objects are reached through slot
 * numbers into one TransformManager, so the draw list needs only pairs of mesh and slot. setup()
 * must come before both, as it takes the slots and creates the buffer they use.
 */
#include "demo/demo_scene.h"

#include "base/check.h"
#include "builtindata.h"
#include "demo/scene_motion.h"
#include "demo_content.h"
#include "demo_tracks.h"
#include "engine/scene_pass.h"
#include "gltf/gltf_import.h"

#include <stdexcept>
#include <string>

// build_phase_objects() only appends to these, so a second setup() in one process would add its
// objects behind the first ones.
std::vector<SceneObject> objects_phase20;
std::vector<SceneObject> objects_phase40;

using namespace demo_content;

namespace {

template <size_t N>
size_t add_builtin_mesh(Resman& resman, size_t id, const std::array<Vertex, N>& vertices)
{
    return resman.add_mesh(id, BufferData::of(vertices));
}

size_t load(const MeshSource& source, Resman& resman)
{
    return gltf_import::load_mesh(source.file, source.mesh, resman);
}

} // namespace

// Both mesh lists must hold at least one mesh, since their sizes are divisors, and objects20 must
// come in empty for the greetings' places to fit. No greetings at all is fine.
void build_phase_objects(TransformManager& transforms, const std::vector<size_t>& meshes20,
                         const std::vector<size_t>& greets, const std::vector<size_t>& meshes40,
                         std::vector<SceneObject>& objects20, std::vector<SceneObject>& objects40)
{
    PIXORA_CHECK(greets.size() <= MAX_GREETS);
    for (uint32_t k = 0; k < 64; ++k) {
        objects20.push_back(SceneObject{transforms.alloc(), meshes20[k % meshes20.size()]});
    }
    for (size_t j = 0; j < greets.size(); ++j) {
        const uint32_t slot = transforms.alloc();
        // Greeting j goes in at index 63 - 2j, because the list has already grown by j: 63, 61, 59
        // and so on. Each insertion pushes the earlier greetings back by one, which makes the
        // final spacing three. Greeting 31 lands at index 1; a 33rd would need index -1, hence
        // MAX_GREETS.
        objects20.insert(objects20.begin() + static_cast<ptrdiff_t>(objects20.size() - 1 - 3 * j),
                         SceneObject{slot, greets[j]});
    }
    for (uint32_t k = 0; k < 64; ++k) {
        objects40.push_back(SceneObject{transforms.alloc(), meshes40[k % meshes40.size()]});
    }
}

DemoScene::DemoScene(Gfx& gfx_, Resman& resman_, std::unique_ptr<SyncTimer>& sync_timer_, MusicPlayer& music_player_,
                     Input& input_)
    : transforms(gfx_), resman(resman_), gfx(gfx_), sync_timer(sync_timer_), music_player(music_player_), input(input_)
{
    // Gives `projection` a usable value (aspect 2) from the start, since a swapchain of zero size
    // would leave it unset.
    scene_motion::perspective_for(projection, 960, 480);
}

bool DemoScene::setup()
{
    texture_default = resman.load_texture(DEFAULT_TEXTURE);
    texture_yllatys = resman.load_texture(TEXTURE_FILE);
    music = resman.load_audio(MUSIC_FILE);
    transforms.init();
    mesh_cube =
        add_builtin_mesh(resman, Resman::resource_id("builtindata::vertex_data_cube"), builtindata::vertex_data_cube);
    mesh_plane =
        add_builtin_mesh(resman, Resman::resource_id("builtindata::vertex_data_plane"), builtindata::vertex_data_plane);

    mesh_terrain = load(TERRAIN, resman);
    mesh_muki = load(MUKI, resman);
    mesh_amiga = load(AMIGA, resman);
    mesh_floppy = load(FLOPPY, resman);
    mesh_partykoodaus = load(PARTYKOODAUS, resman);
    mesh_tuoppi = load(TUOPPI, resman);
    mesh_twister = load(TWISTER, resman);
    mesh_ufo = load(UFO, resman);
    mesh_kylp = load(KYLP, resman);
    mesh_lautta = load(LAUTTA, resman);
    mesh_pesukone_runko = load(PESUKONE_RUNKO, resman);
    mesh_pesukone_luukku = load(PESUKONE_LUUKKU, resman);
    gltf_import::load_meshes(greets_meshes, GREETS_FILE, resman);
    // Checked here so that too many greetings raise an error naming the file, before
    // build_phase_objects() would abort on the same limit.
    if (greets_meshes.size() > MAX_GREETS) {
        throw std::runtime_error(std::string(GREETS_FILE) + " holds " + std::to_string(greets_meshes.size()) +
                                 " greetings; the phase-20 stream has room for at most " +
                                 std::to_string(MAX_GREETS));
    }

    // Before build_phase_objects(), so the scene's own slots are taken ahead of those of the phase
    // objects.
    place_slots();

    meshes_phase20 = {mesh_tuoppi, mesh_floppy, mesh_partykoodaus, load(ASSEMBLY, resman)};
    meshes_phase40 = {mesh_ufo, load(ASSEMBLY, resman), mesh_amiga, mesh_twister, mesh_lautta};
    build_phase_objects(transforms, meshes_phase20, greets_meshes, meshes_phase40, objects_phase20, objects_phase40);

    // No frame exists yet during setup, so the first upload gets a command buffer of its own.
    SDL_GPUCommandBuffer* command_buffer = SDL_AcquireGPUCommandBuffer(gfx.device);
    SDL_GPUCopyPass* copy_pass = SDL_BeginGPUCopyPass(command_buffer);
    const FrameParams zero{};
    // Zeros serve only until the first update() that has a command buffer. The usage flags let
    // both graphics and compute shaders read the buffer.
    frame_params_buffer = gfx.create_buffer_with_data(
        copy_pass, SDL_GPU_BUFFERUSAGE_GRAPHICS_STORAGE_READ | SDL_GPU_BUFFERUSAGE_COMPUTE_STORAGE_READ,
        BufferData{sizeof(FrameParams), 1, &zero}, "FrameParams");
    SDL_EndGPUCopyPass(copy_pass);
    SDL_SubmitGPUCommandBuffer(command_buffer);
    return true;
}

void DemoScene::place_slots()
{
    slot_a = transforms.alloc();
    slot_kylp = transforms.alloc();
    slot_c = transforms.alloc();
    // Set once here; animate() does not move this slot.
    transforms.get(slot_c).position = glm::vec3(3.0f, -3.0f, 115.0f);
    for (uint32_t& slot : grid_slots) {
        slot = transforms.alloc();
    }
    slot_body = transforms.alloc();
    slot_door = transforms.alloc();
}

void DemoScene::start_music()
{
    music_player.play(music);
}

// The animation runs even when the frame could not be acquired, so Escape, the exit track and the
// grid's rotation keep their effect; only the uploads are skipped.
void DemoScene::update(double time, double dt, FrameContext& frame)
{
    const InputState state = input.poll();
    animate(time, dt, state.escape, frame);
    // A frame whose acquisition failed has nothing to record into.
    if (!frame.command_buffer) {
        return;
    }
    SDL_GPUCopyPass* copy_pass = SDL_BeginGPUCopyPass(frame.command_buffer);
    const FrameParams params = frame_params_for(view, projection, time);
    gfx.upload_buffer(copy_pass, BufferData{sizeof(FrameParams), 1, &params}, frame_params_buffer);
    // SDL allows one open pass per command buffer, so this one ends before transforms.update()
    // gets the buffer.
    SDL_EndGPUCopyPass(copy_pass);
    transforms.update(frame.command_buffer);
}

void DemoScene::animate(double time, double dt, bool escape, FrameContext& frame)
{
    // Every track is read each frame in the table's order, which numbers the tracks for the tracker.
    std::array<float, TRACK_COUNT> values;
    for (size_t i = 0; i < TRACK_COUNT; ++i) {
        values[i] = sync_timer->value(TRACK_NAMES[i]);
    }
    // `quit` is only ever set here, not cleared, so one frame that asks for the end is enough.
    if (scene_motion::exit_requested(values[EXIT], escape)) {
        quit = true;
    }
    phase = values[PHASE];
    // The whole part picks the group of objects and the rest is their progress: 20.75 gives index
    // 20 and fraction 0.75.
    phase_index = static_cast<int32_t>(phase);
    phase_fraction = phase - static_cast<float>(phase_index);

    for (uint32_t i = 0; i < grid_slots.size(); ++i) {
        Transform& t = transforms.get(grid_slots[i]);
        t.position = scene_motion::grid_position(i);
        // Builds on last frame's rotation, so the grid depends on the sum of all steps, while the
        // body and the phase objects follow from `time` alone.
        t.rotation = scene_motion::grid_rotation(t.rotation, i, dt);
    }
    const glm::vec3 body = scene_motion::body_position(time, values[SHAKE_INTENSITY]);
    transforms.get(slot_body).position = body;
    const Transform door = scene_motion::door_transform(body, values[LUUKKU_ROT]);
    Transform& door_slot = transforms.get(slot_door);
    // Only position and rotation are copied; anything else in the slot's Transform stays as it
    // was.
    door_slot.position = door.position;
    door_slot.rotation = door.rotation;

    animate_phase_objects(time);

    // The "uliuli" track is the height of the eye.
    scene_motion::look_at_origin(view, glm::vec3(values[CAM_X], values[CAM_Y], values[ULIULI]));
    scene_motion::perspective_for(projection, gfx.swapchain_size[0], gfx.swapchain_size[1]);
    frame.view = view;
    frame.projection = projection;
}

// Outside phases 20 and 40 the list stays empty, so no phase object is drawn.
void DemoScene::animate_phase_objects(double time)
{
    active_objects.clear();
    const bool in20 = phase_index == 20;
    if (!in20 && phase_index != 40) {
        return;
    }
    // Copies slot numbers, not transforms, so the loop below still moves the shared transforms.
    active_objects = in20 ? objects_phase20 : objects_phase40;
    const size_t n = active_objects.size();
    for (uint32_t i = 0; i < n; ++i) {
        const float progress = in20 ? scene_motion::phase20_progress(phase_fraction, i, n)
                                    : scene_motion::phase40_progress(phase_fraction, i, n);
        const float jitter = in20 ? scene_motion::phase20_jitter(i, n) : scene_motion::phase40_jitter(i, n);
        scene_motion::place_phase_object(transforms.get(active_objects[i].slot), progress, jitter, time);
    }
}

SceneFrame DemoScene::describe(double time)
{
    return SceneFrame{view, projection, time, texture_default, build_draw_list()};
}

// Takes the phase objects from `active_objects`, so animate() must have run for this frame.
DrawList DemoScene::build_draw_list()
{
    DrawList list;
    list.add(resman, mesh_kylp, slot_kylp);
    for (const SceneObject& object : active_objects) {
        list.add(resman, object.mesh, object.slot);
    }
    list.add(resman, mesh_pesukone_runko, slot_body);
    list.add(resman, mesh_pesukone_luukku, slot_door);
    return list;
}

// Needs update() first on the same frame, since it reads the FrameParams uploaded there.
void DemoScene::render(double time, double, FrameContext& frame)
{
    // Nothing to draw into: a failed acquisition, or a minimised window.
    if (!frame.command_buffer || !frame.swapchain_texture) {
        return;
    }
    // One SceneFrame feeds both calls, so the slots given to update_used() are exactly those drawn
    // after it.
    const SceneFrame shown = describe(time);
    transforms.update_used(frame.command_buffer, shown.draws.slots, frame_params_buffer);
    record_scene_pass(gfx, resman, transforms, frame_params_buffer, shown, frame.command_buffer,
                      frame.swapchain_texture);
}

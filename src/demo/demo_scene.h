// The demo itself: every asset id and transform slot, the groups of objects,
// the "FrameParams" buffer and the TransformManager. setup() loads everything
// once; every frame update() moves the objects from the sync tracks and records
// the frame's uploads, render() records the drawing. Main thread only; the
// scene's GPU objects end with the GPU device.
#pragma once

#include "demo/scene_object.h"
#include "engine/draw_list.h"
#include "engine/scene_frame.h"
#include "frame_params.h"
#include "gfx/gfx.h"
#include "input.h"
#include "music_player.h"
#include "resman/resman.h"
#include "sync_timer.h"
#include "transform_manager.h"

#include <array>
#include <memory>
#include <vector>

// The two streams of phase objects, filled once by setup().
extern std::vector<SceneObject> objects_phase20;
extern std::vector<SceneObject> objects_phase40;

// The greetings stand among the 64 phase-20 objects at every third place from
// the end, so at most this many fit.
inline constexpr size_t MAX_GREETS = 32;

// Appends 64 objects cycling meshes20 (greetings interleaved from the end) to
// objects20 and 64 cycling meshes40 to objects40, taking a slot for each.
void build_phase_objects(TransformManager& transforms, const std::vector<size_t>& meshes20,
                         const std::vector<size_t>& greets, const std::vector<size_t>& meshes40,
                         std::vector<SceneObject>& objects20, std::vector<SceneObject>& objects40);

class DemoScene {
public:
    DemoScene(Gfx& gfx, Resman& resman, std::unique_ptr<SyncTimer>& sync_timer, MusicPlayer& music_player,
              Input& input);

    bool setup();
    // Takes the scene's own transform slots, in the one order the tracker's
    // slot numbers and the draws rely on: the unused first, the bathroom's,
    // the third, the grid's, the body's and the door's. setup() calls it
    // before it builds the phase objects; it needs no GPU.
    void place_slots();
    void start_music();
    void update(double time, double dt, FrameContext& frame);
    void render(double time, double dt, FrameContext& frame);

    // The CPU half of update(): reads the tracks, moves the objects, sets the camera.
    void animate(double time, double dt, bool escape, FrameContext& frame);
    void animate_phase_objects(double time);
    // The draws of this frame, in order: the bathroom, the phase objects, the body, the door.
    DrawList build_draw_list();
    // What this frame shows, for the renderer: the camera, the time, the texture and the draws.
    SceneFrame describe(double time);

    bool quit = false;
    size_t music = 0;
    size_t mesh_cube = 0;
    size_t mesh_plane = 0;
    size_t texture_default = 0;
    size_t texture_yllatys = 0;
    size_t mesh_terrain = 0;
    size_t mesh_muki = 0;
    size_t mesh_pesukone_runko = 0;
    size_t mesh_pesukone_luukku = 0;
    size_t mesh_amiga = 0;
    size_t mesh_floppy = 0;
    size_t mesh_tuoppi = 0;
    size_t mesh_partykoodaus = 0;
    size_t mesh_twister = 0;
    size_t mesh_ufo = 0;
    size_t mesh_kylp = 0;
    size_t mesh_lautta = 0;
    uint32_t slot_a = 0;
    uint32_t slot_kylp = 0;
    uint32_t slot_c = 0;
    std::array<uint32_t, 256> grid_slots;
    uint32_t slot_body = 0;
    uint32_t slot_door = 0;
    std::vector<size_t> greets_meshes;
    std::vector<size_t> meshes_phase20;
    std::vector<size_t> meshes_phase40;
    std::vector<SceneObject> active_objects;
    float phase = 0.0f;
    int32_t phase_index = 0;
    float phase_fraction = 0.0f;
    SDL_GPUBuffer* frame_params_buffer = nullptr;
    TransformManager transforms;
    Resman& resman;
    Gfx& gfx;
    std::unique_ptr<SyncTimer>& sync_timer;
    MusicPlayer& music_player;
    Input& input;
    // The last good camera, kept through frames whose eye or swapchain size cannot make one.
    glm::mat4 view{1.0f};
    glm::mat4 projection;
};

// The scene's lists and per-frame motion, without a GPU: the scene is built on
// a Gfx with no device and a sync timer that never talks to a tracker, and its
// tracks get their keys directly.
#include "demo/demo_scene.h"
#include "demo/scene_motion.h"
#include "sync/device.h"
#include "sync/track.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Mesh ids are plain numbers that need only be distinct and non-zero, since id 0 means a refused
// model and is left out of the draws. ASSEMBLY stands in both mesh cycles, so it cannot tell the
// two lists apart.
constexpr size_t TUOPPI = 11, FLOPPY = 12, PARTY = 13, ASSEMBLY = 14;
constexpr size_t UFO = 21, AMIGA = 22, TWISTER = 23, LAUTTA = 24;
constexpr size_t KYLP = 31, BODY = 32, DOOR = 33;

// Ids 100, 101 and so on, clear of the constants above, so an expected mesh of 102 can only be
// greeting 2.
std::vector<size_t> greets(size_t count)
{
    std::vector<size_t> ids;
    for (size_t j = 0; j < count; ++j) {
        ids.push_back(100 + j);
    }
    return ids;
}

// Builds both object lists on a fresh transform manager, so slots count from 0 and can be written
// out in the expectations. The transforms refer to the Gfx, which must therefore be declared first
// and destroyed last.
struct Lists {
    std::unique_ptr<Gfx> gfx = std::make_unique<Gfx>();
    std::unique_ptr<TransformManager> transforms = std::make_unique<TransformManager>(*gfx);
    std::vector<SceneObject> objects20, objects40;

    explicit Lists(size_t greet_count)
    {
        build_phase_objects(*transforms, {TUOPPI, FLOPPY, PARTY, ASSEMBLY}, greets(greet_count),
                            {UFO, ASSEMBLY, AMIGA, TWISTER, LAUTTA}, objects20, objects40);
    }
};

TEST(BuildPhaseObjects, WithoutGreetingsTheMeshesCycle)
{
    const Lists lists(0);
    ASSERT_EQ(lists.objects20.size(), 64u);
    ASSERT_EQ(lists.objects40.size(), 64u);
    const size_t cycle20[] = {TUOPPI, FLOPPY, PARTY, ASSEMBLY};
    const size_t cycle40[] = {UFO, ASSEMBLY, AMIGA, TWISTER, LAUTTA};
    // Slots run on from the first list into the second. For k = 5 the first list has slot 5 with
    // FLOPPY (5 % 4 = 1), the second slot 69 with UFO (5 % 5 = 0).
    for (uint32_t k = 0; k < 64; ++k) {
        EXPECT_EQ(lists.objects20[k], (SceneObject{k, cycle20[k % 4]}));
        EXPECT_EQ(lists.objects40[k], (SceneObject{64 + k, cycle40[k % 5]}));
    }
}

TEST(BuildPhaseObjects, GreetingsStandAtEveryThirdPlaceFromTheEnd)
{
    struct Case {
        size_t greets;
        // (index in objects20, mesh) pairs that must hold; base object k has slot k and greeting j slot 64 + j.
        std::vector<std::pair<size_t, SceneObject>> expected;
    };
    // Greeting j stands at index size - 2 - 3j. With 3 greetings the list has 67 entries and they
    // stand at 65, 62 and 59; with 32 it has 96 and the last, j = 31, reaches index 1. Base
    // objects keep their own order around them.
    const Case cases[] = {
        {3,
         {{58, {58, PARTY}},
          {59, {66, 102}},
          {60, {59, ASSEMBLY}},
          {61, {60, TUOPPI}},
          {62, {65, 101}},
          {63, {61, FLOPPY}},
          {64, {62, PARTY}},
          {65, {64, 100}},
          {66, {63, ASSEMBLY}}}},
        {32,
         {{0, {0, TUOPPI}}, {1, {95, 131}}, {2, {1, FLOPPY}}, {3, {2, PARTY}}, {4, {94, 130}}, {95, {63, ASSEMBLY}}}},
    };
    for (const Case& c : cases) {
        const Lists lists(c.greets);
        ASSERT_EQ(lists.objects20.size(), 64 + c.greets);
        for (const auto& [index, object] : c.expected) {
            EXPECT_EQ(lists.objects20[index], object) << c.greets << " greets, index " << index;
        }
        // The greetings take their slots before the second list does: with 3 of them it runs from
        // slot 67 to 130.
        EXPECT_EQ(lists.objects40.front().slot, 64 + c.greets);
        EXPECT_EQ(lists.objects40.back().slot, 127 + c.greets);
    }
}

// Runs a whole scene frame on the CPU: set() puts values on the tracks, animate() turns them into
// motion and scene state, and build_draw_list() then reads that state. The scene is built from the
// other members, so it is declared last and destroyed first.
class SceneFrame : public testing::Test {
protected:
    void SetUp() override
    {
        // No track file exists under this base: every track starts empty and gets its keys below.
        timer = create_sync_timer(4, "no-such-folder-for-scene-tests/naytos", nullptr, 0);
        ASSERT_TRUE(timer);
        // Twice as wide as high: the camera test expects the aspect ratio 2.0 from this.
        gfx.swapchain_size[0] = 960;
        gfx.swapchain_size[1] = 480;
        for (const size_t id : {TUOPPI, FLOPPY, PARTY, ASSEMBLY, UFO, AMIGA, TWISTER, LAUTTA, KYLP, BODY, DOOR}) {
            // An empty record is enough, as nothing is drawn; the tests compare only the addresses
            // of these records.
            resman.meshes[id] = GpuMesh{};
        }
        for (const size_t id : greets(3)) {
            resman.meshes[id] = GpuMesh{};
        }
        scene = std::make_unique<DemoScene>(gfx, resman, timer, music, input);
        scene->mesh_kylp = KYLP;
        scene->mesh_pesukone_runko = BODY;
        scene->mesh_pesukone_luukku = DOOR;
        scene->place_slots();
        // These lists belong to neither the fixture nor the scene and outlive a test, so they are
        // emptied before being filled again.
        objects_phase20.clear();
        objects_phase40.clear();
        build_phase_objects(scene->transforms, {TUOPPI, FLOPPY, PARTY, ASSEMBLY}, greets(3),
                            {UFO, ASSEMBLY, AMIGA, TWISTER, LAUTTA}, objects_phase20, objects_phase40);
        set("cam.x", 3.0f);
        set("cam.y", -4.0f);
        set("uliuli", 1.5f);
    }

    // One key at row 0: the track holds the value at every row.
    void set(const char* name, float value)
    {
        SyncTrack* track = get_track(timer->device, name);
        // A failed ASSERT here leaves only this helper; the test that called it goes on, already
        // marked as failed.
        ASSERT_NE(track, nullptr);
        ASSERT_EQ(put_key(track, TrackKey{0, value, Hold}), 0);
    }

    // Each call starts from a fresh FrameContext, while the scene keeps its state between calls.
    // Whatever carries over from an earlier frame, such as the last good camera, therefore comes
    // from the scene.
    FrameContext animate(double time = 1.0, bool escape = false)
    {
        FrameContext frame;
        scene->animate(time, 0.016, escape, frame);
        return frame;
    }

    Gfx gfx;
    Resman resman{gfx};
    std::unique_ptr<SyncTimer> timer;
    MusicPlayer music{resman};
    Input input;
    std::unique_ptr<DemoScene> scene;
};

TEST_F(SceneFrame, OutsideThePhasesThreeDrawsPushTheirSlots)
{
    // The phase is cut towards zero to a whole number, and only 20 and 40 bring a stream: 19.99
    // gives 19, 39.5 gives 39 and -20.5 gives -20.
    for (const float phase : {0.0f, 19.99f, 21.0f, -20.5f, 39.5f}) {
        set("phase", phase);
        animate();
        EXPECT_TRUE(scene->active_objects.empty()) << phase;
        const DrawList list = scene->build_draw_list();
        EXPECT_EQ(list.slots, (std::vector<uint32_t>{1, 259, 260})) << phase;
        ASSERT_EQ(list.mesh_records.size(), 3u);
        EXPECT_EQ(list.mesh_records[0], &resman.meshes[KYLP]);
        EXPECT_EQ(list.mesh_records[2], &resman.meshes[DOOR]);
    }
    set("phase", -20.5f);
    animate();
    // Rounding down would give -21 and 0.5 here; cutting towards zero leaves a negative fraction.
    EXPECT_EQ(scene->phase_index, -20);
    EXPECT_FLOAT_EQ(scene->phase_fraction, -0.5f);
}

// A model refused at set-up has id 0: the frame draws everything else.
TEST_F(SceneFrame, ARefusedMeshIsLeftOutOfTheDraws)
{
    scene->mesh_pesukone_runko = 0;
    set("phase", 0.0f);
    animate();
    const DrawList list = scene->build_draw_list();
    // The slot goes together with its mesh, so entry i of both lists still belongs to the same
    // draw.
    EXPECT_EQ(list.slots, (std::vector<uint32_t>{1, 260}));
    EXPECT_EQ(list.mesh_records, (std::vector<const GpuMesh*>{&resman.meshes[KYLP], &resman.meshes[DOOR]}));
}

TEST_F(SceneFrame, InAPhaseTheStreamIsDrawnBetweenRoomAndMachine)
{
    set("phase", 20.0f);
    animate(2.0);
    ASSERT_EQ(scene->active_objects, objects_phase20);
    const DrawList list = scene->build_draw_list();
    // The room, then 64 base objects and 3 greetings, then the machine's body and door: 70 draws,
    // with the stream at indices 1 to 67.
    ASSERT_EQ(list.slots.size(), 3u + 64u + 3u);
    EXPECT_EQ(list.slots.front(), 1u);
    for (size_t i = 0; i < objects_phase20.size(); ++i) {
        EXPECT_EQ(list.slots[1 + i], objects_phase20[i].slot);
        EXPECT_EQ(list.mesh_records[1 + i], &resman.meshes[objects_phase20[i].mesh]);
    }
    EXPECT_EQ(list.slots.back(), 260u);
    // Object 0 waits at the far end of the spiral.
    EXPECT_FLOAT_EQ(scene->transforms.pool.at(objects_phase20[0].slot).position.y, -12.0f);

    set("phase", 40.25f);
    animate(2.0);
    EXPECT_EQ(scene->active_objects, objects_phase40);
    // A quarter of the way through the phase the list's first object has y = -3, against -12 for
    // its counterpart at fraction 0 above.
    EXPECT_NEAR(scene->transforms.pool.at(objects_phase40[0].slot).position.y, -3.0f, 1e-5f);
}

TEST_F(SceneFrame, ExitEndsTheDemoOnceAndForAll)
{
    set("exit", 0.999f);
    animate();
    EXPECT_FALSE(scene->quit);
    set("exit", 1.0f);
    animate();
    EXPECT_TRUE(scene->quit);
    set("exit", 0.0f);
    // The track is back below 1.0, but quit stays set: a later frame cannot take the ending back.
    animate();
    EXPECT_TRUE(scene->quit);
}

TEST_F(SceneFrame, EscapeEndsTheDemoWhateverTheTrackSays)
{
    set("exit", 0.0f);
    animate(1.0, true);
    EXPECT_TRUE(scene->quit);
}

TEST_F(SceneFrame, CameraComesFromTheTracksAndSurvivesBadFrames)
{
    const FrameContext frame = animate();
    // The eye is (cam.x, cam.y, uliuli), looking at the origin with z up. Exact comparison works
    // because the same glm call gets the same inputs.
    EXPECT_EQ(frame.view, glm::lookAtRH(glm::vec3(3.0f, -4.0f, 1.5f), glm::vec3(0.0f), glm::vec3(0, 0, 1)));
    EXPECT_EQ(frame.projection, glm::perspectiveRH_NO(1.5707964f, 2.0f, 0.125f, 1024.0f));

    // An eye at the origin and a minimised window keep the last good camera: no NaN reaches the GPU.
    set("cam.x", 0.0f);
    set("cam.y", 0.0f);
    set("uliuli", 0.0f);
    // With the eye on its target the view direction has no length, and a 0 x 0 window has no
    // aspect ratio. The good frame above must come first, or there would be no camera to keep.
    gfx.swapchain_size[0] = 0;
    gfx.swapchain_size[1] = 0;
    const FrameContext degenerate = animate();
    EXPECT_EQ(degenerate.view, frame.view);
    EXPECT_EQ(degenerate.projection, frame.projection);
    // The inverse is checked too, as a matrix that cannot be inverted would bring in NaN even from
    // finite input.
    const FrameParams params = frame_params_for(degenerate.view, degenerate.projection, 1.0);
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            EXPECT_FALSE(std::isnan(params.inverse_view_projection[c][r]));
        }
    }
}

TEST_F(SceneFrame, MachineShakesWithTheTrackAndTheDoorTurns)
{
    set("shake_intensity", 0.0f);
    set("luukku_rot", 1.2f);
    animate(3.7);
    // Zero intensity must cancel the shake completely, whatever the time, hence the exact
    // comparison.
    EXPECT_EQ(scene->transforms.pool.at(259).position, glm::vec3(0.0f));
    const Transform& door = scene->transforms.pool.at(260);
    EXPECT_EQ(door.position, scene_motion::DOOR_HINGE);
    // The angle is recovered from a quaternion, hence the tolerance. It says nothing about the
    // axis the door turns on.
    EXPECT_NEAR(glm::angle(door.rotation), 1.2f, 1e-6f);
}

} // namespace

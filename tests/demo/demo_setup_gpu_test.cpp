// The scene's set-up on a real GPU device with the generated assets: the
// slots come out in their fixed order whatever the assets hold, and every
// mesh the frames will draw is there.
#include "demo/demo.h"
#include "support/gpu_session.h"

#include <gtest/gtest.h>

namespace {

TEST(DemoSetup, TakesItsSlotsInOrderAndFindsEveryMesh)
{
    Demo demo(testsupport::gpu_session(),
              [] { return create_sync_timer(4, "no-such-folder-for-setup-test/naytos", nullptr, 0); });
    demo.setup();
    const DemoScene& scene = demo.scene;
    const Resman& resman = demo.resman;

    EXPECT_EQ(scene.slot_a, 0u);
    EXPECT_EQ(scene.slot_kylp, 1u);
    EXPECT_EQ(scene.slot_c, 2u);
    EXPECT_EQ(scene.grid_slots[0], 3u);
    EXPECT_EQ(scene.grid_slots[255], 258u);
    EXPECT_EQ(scene.slot_body, 259u);
    EXPECT_EQ(scene.slot_door, 260u);

    // 64 stream objects each way, and every greeting once among those streaming in.
    const size_t greetings = objects_phase20.size() - 64;
    EXPECT_GE(greetings, 8u);
    EXPECT_LE(greetings, 32u);
    EXPECT_EQ(objects_phase40.size(), 64u);
    for (const auto* objects : {&objects_phase20, &objects_phase40}) {
        for (const SceneObject& object : *objects) {
            EXPECT_TRUE(resman.meshes.contains(object.mesh)) << "slot " << object.slot;
        }
    }
    for (const size_t mesh : {scene.mesh_kylp, scene.mesh_pesukone_runko, scene.mesh_pesukone_luukku}) {
        EXPECT_TRUE(resman.meshes.contains(mesh));
    }
}

} // namespace

/*
 * Checks how a fixed-size pool of transforms hands out slots, which calls put a slot on its dirty
 * list, and that asking for a slot past the end stops the program.
 */
#include "pool/pool.h"
#include "transform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

using testing::UnorderedElementsAre;
using TransformPool = Pool<Transform, 2048>;

TEST(Pool, HandsOutSlotsInOrderAndMarksThemDirty)
{
    auto pool = std::make_unique<TransformPool>();
    EXPECT_EQ(pool->alloc(), 0u);
    EXPECT_EQ(pool->alloc(), 1u);
    EXPECT_EQ(pool->alloc(), 2u);
    EXPECT_THAT(pool->dirty_slots(), UnorderedElementsAre(0u, 1u, 2u));
    pool->get(1).scale = 3.0f; // an allocated slot handed out again stays a single entry
    EXPECT_EQ(pool->dirty_slots().size(), 3u);
}

TEST(Pool, GetMarksAnUnallocatedSlotWhileAtMarksNothing)
{
    auto pool = std::make_unique<TransformPool>();
    const Transform& seen = pool->at(7);
    EXPECT_TRUE(pool->dirty_slots().empty());
    EXPECT_EQ(seen.scale, 1.0f);

    Transform& t = pool->get(5);
    EXPECT_EQ(t.position, glm::vec3(0.0f));
    EXPECT_EQ(t.rotation, glm::identity<glm::quat>());
    EXPECT_THAT(pool->dirty_slots(), UnorderedElementsAre(5u));
    // get(5) leaves free_head where it was, so touching a slot does not reserve it.
    EXPECT_EQ(pool->free_head, 0u);
}

TEST(PoolDeathTest, TheSlotAfterTheLastStopsTheProgram)
{
    auto pool = std::make_unique<TransformPool>();
    for (uint32_t i = 0; i < 2047; ++i) {
        pool->alloc();
    }
    EXPECT_EQ(pool->alloc(), 2047u);
    // A death check runs its statement in a child process, so the pool here is unchanged for the
    // next check. The pattern includes the assertion's line in pool.h, so moving that assertion
    // breaks this test.
    EXPECT_DEATH(pool->alloc(), "src/pool/pool.h:21: .*free_head < POOL_SIZE");
    EXPECT_DEATH(pool->get(2048), "slot < POOL_SIZE");
}

} // namespace

/*
 * Pins down the arithmetic that moves the scene, without a window or a GPU. Times, fractions and
 * indices go in as plain numbers, and the resulting positions, rotations and matrices are compared
 * with values worked out by hand. For the streaming objects, a progress and a jitter are computed
 * first and then passed to the placing function. The camera functions update a matrix in place, so
 * those tests call them repeatedly on one matrix to see what bad input leaves behind.
 */
#include "demo/scene_motion.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace scene_motion;

void expect_near(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(ModelMatrix, TranslateRotateScale)
{
    Transform t;
    t.position = {1.0f, 2.0f, 3.0f};
    t.scale = 2.0f;
    const glm::mat4 m = model_matrix(t);
    EXPECT_EQ(m[0], glm::vec4(2, 0, 0, 0));
    EXPECT_EQ(m[1], glm::vec4(0, 2, 0, 0));
    EXPECT_EQ(m[2], glm::vec4(0, 0, 2, 0));
    EXPECT_EQ(m[3], glm::vec4(1, 2, 3, 1));

    // The rotation applies before the translation and after the scale.
    t.rotation = glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 0, 1));
    // The point (1,0,0) scales to (2,0,0), turns a quarter about z to (0,2,0), then moves to
    // (1,4,3). Translating before the turn would give (-2,3,3).
    const glm::vec4 moved = model_matrix(t) * glm::vec4(1, 0, 0, 1);
    expect_near(glm::vec3(moved), {1.0f, 4.0f, 3.0f});
}

TEST(ExitRule, OnlyExactlyOneOrEscapeEnds)
{
    struct Case {
        float exit;
        bool escape;
        bool ends;
    };
    // 0.999 and 2.0 must both fail, so the rule is equality and not a threshold. NaN equals
    // nothing, and Escape ends whatever the value.
    const Case cases[] = {
        {0.999f, false, false}, {1.0f, false, true},
        {2.0f, false, false},   {std::numeric_limits<float>::quiet_NaN(), false, false},
        {0.0f, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(exit_requested(c.exit, c.escape), c.ends) << "exit " << c.exit << " escape " << c.escape;
    }
}

TEST(Grid, CubesSitOnTheirRaisedRows)
{
    // With 16 cubes to a row, x is -24 + 3 * (i % 16) and y is -24 + 3 * i / 16. Cube 17 gives x =
    // -21 and y = -24 + 3.1875 = -20.8125.
    expect_near(grid_position(0), {-24.0f, -24.0f, 0.0f});
    expect_near(grid_position(1), {-21.0f, -23.8125f, 0.0f});
    expect_near(grid_position(17), {-21.0f, -20.8125f, 0.0f});
    expect_near(grid_position(255), {21.0f, 23.8125f, 0.0f});
}

TEST(Grid, TurnsWithRealTimeOnly)
{
    const glm::quat start = glm::identity<glm::quat>();
    EXPECT_EQ(grid_rotation(start, 3, 0.0), start);
    // Half a second turns the cube 0.9 radians, a rate of 1.8 per second.
    const glm::quat turned = grid_rotation(start, 3, 0.5);
    EXPECT_NEAR(glm::angle(turned), 0.9f, 1e-5f);
    const glm::vec3 axis = glm::axis(turned);
    expect_near(axis, grid_axis(3));
    // Rotations accumulate frame after frame.
    EXPECT_NEAR(glm::angle(grid_rotation(turned, 3, 0.5)), 1.8f, 1e-5f);
}

TEST(WashingMachine, DoorFollowsTheBody)
{
    EXPECT_EQ(body_position(12.345, 0.0f), glm::vec3(0.0f));
    const Transform closed = door_transform(body_position(12.345, 0.0f), 0.0f);
    EXPECT_EQ(closed.position, DOOR_HINGE);
    EXPECT_EQ(closed.rotation, glm::identity<glm::quat>());

    const glm::vec3 shaken = body_position(0.1, 1.0f);
    // At 0.1 s the angles are 26 * 0.1 and 16 * 0.1, giving x of about 0.103 and z of about 0.600.
    // The absolute value keeps z from going below zero.
    expect_near(shaken,
                {static_cast<float>(std::sin(2.6) * 0.2), 0.0f, static_cast<float>(std::fabs(std::sin(1.6) * 0.6))});
    EXPECT_GE(shaken.z, 0.0f);
    const Transform open = door_transform(shaken, 1.0f);
    // The door adds the body's offset to its hinge, so both shake together; its second argument is
    // the opening angle in radians about z.
    expect_near(open.position, DOOR_HINGE + shaken);
    EXPECT_NEAR(glm::angle(open.rotation), 1.0f, 1e-6f);
    expect_near(glm::axis(open.rotation), {0.0f, 0.0f, 1.0f});
}

TEST(PhaseObjects, Phase20StreamsInFromTheFarEnd)
{
    // Fraction 0: the first object is at the far end of the spiral, the last of 64 about a quarter of the way.
    Transform first;
    place_phase_object(first, phase20_progress(0.0f, 0, 64), phase20_jitter(0, 64), 3.0);
    EXPECT_FLOAT_EQ(first.position.y, -12.0f);
    EXPECT_NEAR(std::hypot(first.position.x, first.position.z), std::log(13.0), 1.0);
    // Later objects start further along: index 63 has 1 - 0.73828, about 0.262, left to go.
    EXPECT_NEAR(phase20_progress(0.0f, 63, 64), 1.0 - 0.75 * 63 / 64, 1e-6);

    // Fraction 0.999: everything has arrived at (or near) the machine.
    for (uint32_t i = 0; i < 64; ++i) {
        Transform t;
        place_phase_object(t, phase20_progress(0.999f, i, 64), phase20_jitter(i, 64), 3.0);
        // A thousandth of the 12-unit depth is 0.012, just inside this bound.
        EXPECT_GE(t.position.y, -0.013f) << i;
        EXPECT_LE(glm::length(t.position), 0.02f) << i;
    }
}

TEST(PhaseObjects, Phase40StreamsOutAndJitterSpreadsThem)
{
    EXPECT_FLOAT_EQ(phase40_progress(0.5f, 0, 64), 0.5f);
    // The same stagger of 0.75 * index / count applies here: 0.5 - 0.75 * 32 / 64 = 0.125.
    EXPECT_NEAR(phase40_progress(0.5f, 32, 64), 0.5 - 0.375, 1e-6);
    EXPECT_EQ(phase40_jitter(0, 64), 0.0f);
    // e = 1/64: the low 32 bits of 1374195621 / 64 with their halves exchanged.
    const auto k = static_cast<uint32_t>(static_cast<int64_t>(1374195621.0 / 64.0));
    // The quotient is cut to 21471806, whose halves 327 and 41534 swap to 41534 * 65536 + 327 =
    // 2721972551 before rounding to float.
    EXPECT_EQ(phase40_jitter(1, 64), static_cast<float>((k << 16) | (k >> 16)));
    EXPECT_NE(phase20_jitter(1, 64), phase40_jitter(1, 64));
}

TEST(PhaseObjects, ProgressIsClampedAndNanStaysAtTheOrigin)
{
    Transform beyond, nan;
    place_phase_object(beyond, 7.0f, 0.0f, 0.0);
    EXPECT_FLOAT_EQ(beyond.position.y, -12.0f);
    // NaN fails both comparisons of an ordinary clamp and would pass through it into the position.
    place_phase_object(nan, std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0);
    EXPECT_EQ(nan.position, glm::vec3(0.0f));
}

TEST(Camera, LooksAtTheOriginAndKeepsTheLastGoodView)
{
    glm::mat4 view(1.0f);
    look_at_origin(view, {0.0f, -4.0f, 1.0f});
    const glm::vec4 origin = view * glm::vec4(0, 0, 0, 1);
    EXPECT_NEAR(origin.x, 0.0f, 1e-6f);
    EXPECT_NEAR(origin.y, 0.0f, 1e-6f);
    EXPECT_LT(origin.z, 0.0f); // in front of the camera
    const glm::mat4 good = view;
    // An eye at the origin has no viewing direction, so the previous view must stay.
    look_at_origin(view, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(view, good);
    // Looking straight down the z axis leaves no side vector when z is also up, so the view stays
    // again.
    look_at_origin(view, {0.0f, 0.0f, 5.0f});
    EXPECT_EQ(view, good);
}

TEST(Camera, ProjectionFollowsTheSwapchainAndSurvivesAZeroSize)
{
    glm::mat4 projection(0.0f);
    perspective_for(projection, 960, 480);
    // 960 by 480 is an aspect of 2, which halves the x scale; a y scale of 1 means a 90 degree
    // vertical field of view.
    EXPECT_NEAR(projection[0][0], 0.5f, 1e-6f);
    EXPECT_NEAR(projection[1][1], 1.0f, 1e-6f);
    EXPECT_NEAR(projection[2][2], -(1024.0f + 0.125f) / (1024.0f - 0.125f), 1e-6f);
    EXPECT_EQ(projection[2][3], -1.0f);
    EXPECT_NEAR(projection[3][2], -(2.0f * 1024.0f * 0.125f) / (1024.0f - 0.125f), 1e-6f);
    const glm::mat4 good = projection;
    // A zero size would make the aspect 0 / 0, so the last projection is kept.
    perspective_for(projection, 0, 0);
    EXPECT_EQ(projection, good);
}

} // namespace

/*
 * Checks the key list of a single track without a device or files. put_key and remove_key keep the
 * keys sorted by row with one key per row; the searches and value_at rely on that order. value_at
 * finds the key at or before the row and blends towards the next one by that key's interpolation,
 * while rows outside the keys take the nearest end's value.
 */
#include "sync/track.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace {

// A track built with put_key and released with its keys.
struct OwnedTrack {
    // Starts with no key array; put_key allocates it, and the destructor frees it.
    SyncTrack track{nullptr, nullptr, 0};

    OwnedTrack(std::initializer_list<TrackKey> keys)
    {
        for (const TrackKey& key : keys) {
            EXPECT_EQ(put_key(&track, key), 0);
        }
    }
    ~OwnedTrack() { std::free(track.keys); }

    std::vector<int32_t> rows() const
    {
        std::vector<int32_t> result;
        for (int32_t i = 0; i < track.key_count; ++i) {
            result.push_back(track.keys[i].row);
        }
        return result;
    }
};

TEST(SyncTrack, SearchAndFloorOnKeysAtZeroFourEight)
{
    // Keys go in out of order on purpose. search_key gives the index of an exact match, or else
    // minus the insertion index minus 1: row 5 would go in at index 2, giving -3. key_at_or_before
    // gives -1 when the row lies before the first key.
    const OwnedTrack t{{8, 0.0f, Hold}, {0, 0.0f, Hold}, {4, 0.0f, Hold}};
    ASSERT_EQ(t.rows(), (std::vector<int32_t>{0, 4, 8}));
    struct Case {
        int32_t row, search, floor;
    };
    for (const Case c : {Case{4, 1, 1}, Case{5, -3, 1}, Case{-1, -1, -1}, Case{9, -4, 2}, Case{0, 0, 0}, Case{8, 2, 2},
                         Case{3, -2, 0}}) {
        EXPECT_EQ(search_key(&t.track, c.row), c.search) << "row " << c.row;
        EXPECT_EQ(key_at_or_before(&t.track, c.row), c.floor) << "row " << c.row;
    }
}

TEST(SyncTrack, EmptyAndSingleKeyTracksAreFlat)
{
    const OwnedTrack empty{};
    EXPECT_EQ(search_key(&empty.track, 0), -1);
    EXPECT_EQ(key_at_or_before(&empty.track, 0), -1);
    const OwnedTrack single{{5, 2.5f, Linear}};
    for (const double row : {-100.0, 0.0, 4.99, 5.0, 5.5, 1e6}) {
        EXPECT_EQ(value_at(&empty.track, row), 0.0) << row;
        EXPECT_EQ(value_at(&single.track, row), 2.5) << row;
    }
}

TEST(SyncTrack, InterpolationsBetweenTwoKeys)
{
    struct Case {
        Interpolation interpolation;
        double row;
        double expected;
    };
    // With t as the distance from row 10 divided by 4, row 11 has t = 0.25. Linear gives 1 + 2 *
    // 0.25 = 1.5, Quadratic uses t * t for 1.125, and Smoothstep uses t * t * (3 - 2t) = 0.15625
    // for 1.3125.
    const Case cases[] = {
        {Linear, 11.0, 1.5},      {Linear, 12.0, 2.0},      {Linear, 9.99, 1.0},    {Linear, 14.5, 3.0},
        {Linear, 13.999, 2.9995}, {Linear, 14.0, 3.0},      {Linear, 10.0, 1.0},    {Smoothstep, 11.0, 1.3125},
        {Smoothstep, 12.0, 2.0},  {Quadratic, 11.0, 1.125}, {Quadratic, 12.0, 1.5}, {Hold, 10.0, 1.0},
        {Hold, 13.999, 1.0},      {Hold, 14.0, 3.0},        {Hold, -1e9, 1.0},      {Quadratic, 1e12, 3.0},
    };
    for (const Case& c : cases) {
        const OwnedTrack t{{10, 1.0f, c.interpolation}, {14, 3.0f, Hold}};
        EXPECT_NEAR(value_at(&t.track, c.row), c.expected, 1e-9)
            << "interpolation " << c.interpolation << " row " << c.row;
    }
}

TEST(SyncTrack, NegativeFractionalRowIsFlooredTowardsMinusInfinity)
{
    // Row -0.5 must search row -1 (Hold at 5.0), not row 0 (7.0).
    const OwnedTrack t{{-1, 5.0f, Hold}, {0, 7.0f, Hold}};
    EXPECT_EQ(value_at(&t.track, -0.5), 5.0);
    const OwnedTrack ramp{{-4, 0.0f, Linear}, {0, 4.0f, Hold}};
    // 3.5 of the 4 rows have passed, and the value rises by 1 per row.
    EXPECT_DOUBLE_EQ(value_at(&ramp.track, -0.5), 3.5);
}

TEST(SyncTrack, UnknownInterpolationGivesZeroInsideItsSegmentOnly)
{
    for (const int number : {-128, -1, 4, 7}) {
        const OwnedTrack t{{10, 1.0f, static_cast<Interpolation>(number)}, {14, 3.0f, Linear}, {18, 5.0f, Hold}};
        // The segment belongs to its left key, so even that key's own row gives 0. Row 9 comes
        // before it and takes the plain value; row 16 is in the next segment, halfway from 3.0 to
        // 5.0.
        EXPECT_EQ(value_at(&t.track, 10.0), 0.0) << number;
        EXPECT_EQ(value_at(&t.track, 13.5), 0.0) << number;
        EXPECT_EQ(value_at(&t.track, 9.0), 1.0) << number;
        EXPECT_EQ(value_at(&t.track, 16.0), 4.0) << number;
    }
}

TEST(SyncTrack, KeysAtTheEndsOfTheRowRangeInterpolate)
{
    // The distance between these rows is 4294967295, too much for int32_t, so it has to be worked
    // out in a wider type.
    const OwnedTrack t{{INT32_MIN, 0.0f, Linear}, {INT32_MAX, 1.0f, Hold}};
    EXPECT_NEAR(value_at(&t.track, 0.0), 0.5, 1e-6);
    // Such rows do not fit an int32_t either; they must be settled as past the ends before any
    // conversion.
    EXPECT_EQ(value_at(&t.track, 1e300), 1.0);
    EXPECT_EQ(value_at(&t.track, -1e300), 0.0);
}

TEST(SyncTrack, PutKeyReplacesWholeKeyOrInsertsInOrder)
{
    OwnedTrack t{{4, 1.0f, Linear}, {8, 2.0f, Linear}};
    ASSERT_EQ(put_key(&t.track, {4, 9.0f, Quadratic}), 0);
    ASSERT_EQ(t.track.key_count, 2);
    EXPECT_EQ(t.track.keys[0].value, 9.0f);
    EXPECT_EQ(t.track.keys[0].interpolation, Quadratic);

    ASSERT_EQ(put_key(&t.track, {-3, 7.0f, Smoothstep}), 0);
    ASSERT_EQ(put_key(&t.track, {6, 0.5f, Hold}), 0);
    // One key went in at the front and one in the middle, so later keys had to move up.
    EXPECT_EQ(t.rows(), (std::vector<int32_t>{-3, 4, 6, 8}));
    EXPECT_EQ(t.track.keys[0].value, 7.0f);
    EXPECT_EQ(t.track.keys[0].interpolation, Smoothstep);
    EXPECT_EQ(t.track.keys[2].value, 0.5f);
}

TEST(SyncTrack, RemoveKey)
{
    OwnedTrack t{{0, 1.0f, Hold}, {4, 2.0f, Hold}, {8, 3.0f, Hold}};
    EXPECT_EQ(remove_key(&t.track, 5), -1);
    EXPECT_EQ(t.rows(), (std::vector<int32_t>{0, 4, 8}));
    ASSERT_EQ(remove_key(&t.track, 4), 0);
    EXPECT_EQ(t.rows(), (std::vector<int32_t>{0, 8}));
    EXPECT_EQ(t.track.keys[1].value, 3.0f);

    OwnedTrack only{{3, 1.0f, Linear}};
    ASSERT_EQ(remove_key(&only.track, 3), 0);
    EXPECT_EQ(only.track.key_count, 0);
    // Removing the last key also releases the array and leaves null, so the track is like a new
    // one.
    EXPECT_EQ(only.track.keys, nullptr);
    EXPECT_EQ(remove_key(&only.track, 3), -1);
    EXPECT_EQ(value_at(&only.track, 3.0), 0.0);
}

} // namespace

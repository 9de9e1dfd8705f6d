// pixora-live's option texts: the loop span and the editor's address.
#include "live_options.h"

#include <gtest/gtest.h>

namespace {

TEST(LiveOptions, LoopSpans)
{
    // A span needs two whole non-negative numbers with from below to, so 8:8 is refused as well as
    // 9:8. Trailing text, a third number and a value too large for int32_t refuse the whole text.
    const struct {
        const char* text;
        bool valid;
        int32_t from;
        int32_t to;
    } cases[] = {
        {"0:8", true, 0, 8},    {"100:164", true, 100, 164},
        {"8:8", false, 0, 0},   {"9:8", false, 0, 0},
        {"-1:8", false, 0, 0},  {"8", false, 0, 0},
        {":8", false, 0, 0},    {"0:", false, 0, 0},
        {"0:8x", false, 0, 0},  {"0:99999999999", false, 0, 0},
        {"1:2:3", false, 0, 0}, {"", false, 0, 0},
    };
    for (const auto& c : cases) {
        const auto loop = parse_loop(c.text);
        // The assertion leaves the test on a mismatch, so below it a parsed loop belongs to a
        // valid case.
        ASSERT_EQ(loop.has_value(), c.valid) << c.text;
        if (loop) {
            EXPECT_EQ(loop->from, c.from) << c.text;
            EXPECT_EQ(loop->to, c.to) << c.text;
        }
    }
}

TEST(LiveOptions, TrackerAddresses)
{
    // The last colon separates the port, so ::1:1338 gives host ::1 even without brackets, and
    // brackets are stripped when present. An empty host is refused, and ports run from 1 to 65535.
    const struct {
        const char* text;
        const char* host; // null: refused
        uint16_t port;
    } cases[] = {
        {"localhost:1338", "localhost", 1338},
        {"127.0.0.1:9000", "127.0.0.1", 9000},
        {"[::1]:1338", "::1", 1338},
        {"::1:1338", "::1", 1338},
        {"localhost", nullptr, 0},
        {":1338", nullptr, 0},
        {"localhost:0", nullptr, 0},
        {"localhost:65536", nullptr, 0},
        {"localhost:13x8", nullptr, 0},
        {"[]:1338", nullptr, 0},
    };
    for (const auto& c : cases) {
        const auto address = parse_tracker_address(c.text);
        // Past this assertion, a parsed address means c.host is not null.
        ASSERT_EQ(address.has_value(), c.host != nullptr) << c.text;
        if (address) {
            EXPECT_EQ(address->host, c.host) << c.text;
            EXPECT_EQ(address->port, c.port) << c.text;
        }
    }
}

} // namespace

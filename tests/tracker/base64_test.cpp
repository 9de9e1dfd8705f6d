#include "base64.h"

#include <gtest/gtest.h>

TEST(Base64, EncodesWithPadding)
{
    const struct {
        std::string_view bytes;
        const char* text;
    } cases[] = {
        // RFC 4648's own: every length of last group.
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        // Bytes with the high bit set, and zeros, reach the last two digits.
        {"\xff\xfe\xfd", "//79"},
        {std::string_view("\0\0", 2), "AAA="},
        {"cam.x 5:1 -5.5 sm\xc3\xa4\n", "Y2FtLnggNToxIC01LjUgc23DpAo="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base64(c.bytes), c.text) << c.bytes;
    }
}

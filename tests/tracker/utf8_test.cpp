// Stepping through UTF-8 a glyph at a time: each lead byte's length, a stray
// continuation byte stepped over alone, and a glyph cut short by the text's
// end, so the screen and the column names never read past the text.
#include "utf8.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(Utf8, StepsAGlyphAtATime)
{
    struct Case {
        std::string_view text;
        size_t at;
        size_t length;
    };
    const Case cases[] = {
        {"a", 0, 1},
        {"\xc3\xa9t\xc3\xa9", 0, 2}, // é
        {"\xc3\xa9t\xc3\xa9", 2, 1}, // the t between
        {"x\xe2\x80\xa6", 1, 3},     // …
        {"\xf0\x9f\x98\x80!", 0, 4}, // a glyph beyond the basic plane
        {"\x80\x80", 0, 1},          // a continuation byte with no lead
        {"\xe2\x80", 0, 2},          // … cut short by the end
        {"ab\xf0", 2, 1},            // a lead byte alone at the end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8_glyph_length(c.text, c.at), c.length)
            << "at " << c.at << " of a " << c.text.size() << "-byte text";
    }
}

} // namespace

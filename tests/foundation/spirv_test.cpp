// The look at a shader program's bytes before a driver sees them: the built
// programs pass, text and cut files do not.
#include "gfx/spirv.h"
#include "read_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Spirv, OnlyWholeWordsWithTheMagicNumberPass)
{
    const std::vector<char> built = read_file("src/shader/basic.frag.spv");
    EXPECT_TRUE(is_spirv(built));
    const std::string text = "this is not SPIR-V at all, just text of a broken file\n";
    const struct {
        const char* what;
        std::vector<char> bytes;
        bool spirv;
    } cases[] = {
        {"empty", {}, false},
        {"text", {text.begin(), text.end()}, false},
        {"the header cut", {built.begin(), built.begin() + 16}, false},
        {"a word cut", {built.begin(), built.end() - 1}, false},
        {"the header alone", {built.begin(), built.begin() + 20}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_spirv(c.bytes), c.spirv) << c.what;
    }
}

} // namespace

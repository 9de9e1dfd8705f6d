// The one table of typed characters both platforms' terminals read keys by:
// the control characters for Enter, Escape, Backspace and the editor's Ctrl
// keys, printable ASCII as itself, and nothing for the rest.
#include "typed_keys.h"

#include <gtest/gtest.h>

namespace {

TEST(TypedKeys, EachCharacterIsItsKeyOrNothing)
{
    struct Case {
        uint32_t character;
        std::optional<KeyPress::Kind> kind; // nothing: the character means nothing
        char ch = 0;                        // a Char's character
    };
    const Case cases[] = {
        {'a', KeyPress::Char, 'a'}, {' ', KeyPress::Char, ' '}, {'~', KeyPress::Char, '~'}, {'\r', KeyPress::Enter},
        {'\n', KeyPress::Enter},    {27, KeyPress::Escape},     {127, KeyPress::Backspace}, {8, KeyPress::Backspace},
        {3, KeyPress::CtrlC},       {18, KeyPress::CtrlR},      {19, KeyPress::CtrlS},      {0, std::nullopt},
        {22, std::nullopt},                               // Ctrl-V is a paste, which each terminal reads its own way
        {128, std::nullopt},        {0xe9, std::nullopt}, // é: the editor types ASCII only
    };
    for (const Case& c : cases) {
        const std::optional<KeyPress> key = typed_key(c.character);
        ASSERT_EQ(key.has_value(), c.kind.has_value()) << "character " << c.character;
        if (key) {
            EXPECT_EQ(key->kind, *c.kind) << "character " << c.character;
            EXPECT_EQ(key->ch, c.ch) << "character " << c.character;
        }
    }
}

} // namespace

// Stepping through UTF-8 text a glyph at a time, for the editor's screen
// (each glyph takes one cell) and the column names it shortens. Pure; any
// thread.
#pragma once

#include <cstddef>
#include <string_view>

// How many bytes the glyph starting at `at` takes: 2 to 4 by its lead byte,
// and 1 for ASCII and for a byte that starts no glyph (a stray continuation
// byte), so broken text still steps forward; cut at the text's end.
constexpr size_t utf8_glyph_length(std::string_view text, size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    const size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return length < text.size() - at ? length : text.size() - at;
}

/*
 * Makes one pass: a '\r' before '\n' is skipped, as the '\n' is copied on the next turn.
 */
#include "line_ends.h"

std::string with_newlines(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
        } else if (i + 1 == text.size() || text[i + 1] != '\n') {
            out += '\n';
        }
    }
    return out;
}

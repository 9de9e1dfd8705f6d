/*
 * Encodes bytes three at a time as 24-bit groups, each written as four six-bit digits; empty input
 * gives empty text.
 */
#include "base64.h"

#include <cstdint>

std::string base64(std::string_view bytes)
{
    static constexpr char DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t at = 0; at < bytes.size(); at += 3) {
        const size_t taken = bytes.size() - at < 3 ? bytes.size() - at : 3;
        uint32_t group = 0;
        for (size_t i = 0; i < 3; ++i) {
            group = (group << 8) | (i < taken ? static_cast<unsigned char>(bytes[at + i]) : 0u);
        }
        // Three bytes make four digits; a short last group pads the digits it lacks.
        for (size_t i = 0; i < 4; ++i) {
            // n bytes fill n + 1 digits: the single byte "M" (0x4D) makes the group 0x4D0000,
            // digits 19 and 16, so "TQ==".
            out += i <= taken ? DIGITS[(group >> (18 - 6 * i)) & 0x3F] : '=';
        }
    }
    return out;
}

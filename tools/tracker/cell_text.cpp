#include "cell_text.h"

#include <cmath>
#include <cstdio>

std::string format_value(double value)
{
    char text[64];
    // Beyond ten million, digits past the float's precision would fill the cell.
    if (std::fabs(value) >= 1e7) {
        std::snprintf(text, sizeof text, "%.6g", value);
        return text;
    }
    std::snprintf(text, sizeof text, "%.4f", value);
    std::string s = text;
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') {
            s.pop_back();
        }
        if (s.back() == '.') {
            s.pop_back();
        }
    }
    // A tiny negative value rounds to "-0", which reads as a different number.
    return s == "-0" ? "0" : s;
}

std::string interpolation_glyph(int32_t interpolation)
{
    switch (interpolation) {
    case Hold:
        return "";
    case Linear:
        return "\u2502"; // solid line
    case Smoothstep:
        return "\u250a"; // dotted line
    case Quadratic:
        return "\u254f"; // heavy dashed line
    }
    return "?";
}

std::string interpolation_name(int32_t interpolation)
{
    switch (interpolation) {
    case Hold:
        return "hold";
    case Linear:
        return "linear";
    case Smoothstep:
        return "smooth";
    case Quadratic:
        return "ramp";
    }
    return "unknown (" + std::to_string(interpolation) + ")";
}

std::string cell_text(const SyncTrack* track, int32_t row)
{
    const int32_t i = key_at_or_before(track, row);
    if (i < 0) {
        return "";
    }
    if (track->keys[i].row == row) {
        return format_value(track->keys[i].value);
    }
    if (i == track->key_count - 1) {
        return "";
    }
    return interpolation_glyph(track->keys[i].interpolation);
}

// Screenshots as a person sees them: an X window dump (xwd) decoded into RGB.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // width * height * 3, first row at the top

    const uint8_t* pixel(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    // Share of pixels whose brightest channel is above threshold.
    double lit_fraction(int threshold = 16) const;
    // Centre of mass of the lit pixels, in pixels; (-1, -1) when none is lit.
    void lit_centroid(double& x, double& y, int threshold = 16) const;
    bool write_png(const std::string& path) const;
};

// Decodes a ZPixmap xwd file of 24 or 32 bits per pixel; an empty image when it cannot.
RgbImage decode_xwd(const std::vector<uint8_t>& bytes);

} // namespace testsupport

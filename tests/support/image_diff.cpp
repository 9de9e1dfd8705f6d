/*
 * Compares two images in two passes over one array of flags. The first pass flags each changed
 * pixel and sums the positions for the fraction and the centroid. The second consumes the flags by
 * flood fill to count patches, so the fraction has to come from the running count and not from the
 * flags.
 */
#include "support/image_diff.h"

#include <cstdlib>
#include <vector>

namespace testsupport {

ImageDiff compare_images(const RgbImage& a, const RgbImage& b, int threshold, int min_patch)
{
    ImageDiff diff;
    // A size mismatch returns the same defaults as two equal images, so callers that care must
    // compare the sizes themselves.
    if (a.width != b.width || a.height != b.height || a.rgb.empty()) {
        return diff;
    }
    const int w = a.width;
    const int h = a.height;
    std::vector<uint8_t> changed(static_cast<size_t>(w) * h, 0);
    double sum_x = 0.0;
    double sum_y = 0.0;
    size_t count = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = a.pixel(x, y);
            const uint8_t* q = b.pixel(x, y);
            // The comparison is strict: at a threshold of 40, a channel going from 100 to 140 is
            // unchanged and one going to 141 is changed.
            if (std::abs(p[0] - q[0]) > threshold || std::abs(p[1] - q[1]) > threshold ||
                std::abs(p[2] - q[2]) > threshold) {
                changed[static_cast<size_t>(y) * w + x] = 1;
                sum_x += x;
                sum_y += y;
                ++count;
            }
        }
    }
    diff.changed_fraction = static_cast<double>(count) / static_cast<double>(changed.size());
    if (count > 0) {
        diff.centroid_x = sum_x / static_cast<double>(count);
        diff.centroid_y = sum_y / static_cast<double>(count);
    }
    // Flood fill each patch; a cleared flag marks a visited pixel.
    std::vector<size_t> stack;
    for (size_t start = 0; start < changed.size(); ++start) {
        if (!changed[start]) {
            continue;
        }
        int area = 0;
        // Flags are cleared when a pixel is pushed, not when it is popped, so no pixel enters the
        // stack twice and area counts each once.
        changed[start] = 0;
        stack.push_back(start);
        while (!stack.empty()) {
            const size_t at = stack.back();
            stack.pop_back();
            ++area;
            // Turns the row-major index back into a position: with a width of 10, index 25 is x 5,
            // y 2.
            const int x = static_cast<int>(at % w);
            const int y = static_cast<int>(at / w);
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h && changed[static_cast<size_t>(ny) * w + nx]) {
                        changed[static_cast<size_t>(ny) * w + nx] = 0;
                        stack.push_back(static_cast<size_t>(ny) * w + nx);
                    }
                }
            }
        }
        // The comparison adds 1 or 0, so patches below min_patch are dropped as noise, though
        // their pixels still count in the fraction and centroid.
        diff.patches += area >= min_patch;
    }
    return diff;
}

} // namespace testsupport

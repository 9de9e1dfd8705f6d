// What changed between two screenshots of the same size: the share of pixels
// that changed, where the change sits, and into how many separate patches it
// falls (a stream of small objects gives many, one moving part gives few).
#pragma once

#include "support/xwd_image.h"

namespace testsupport {

struct ImageDiff {
    double changed_fraction = 0.0;
    double centroid_x = -1.0; // of the changed pixels; -1 when none changed
    double centroid_y = -1.0;
    int patches = 0; // 8-connected patches of changed pixels of at least min_patch pixels
};

// A pixel changed when one of its channels moved by more than threshold.
ImageDiff compare_images(const RgbImage& a, const RgbImage& b, int threshold = 40, int min_patch = 12);

} // namespace testsupport

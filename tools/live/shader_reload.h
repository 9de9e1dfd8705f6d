// Rebuilds the graphics pipeline from edited shader sources: compiles with
// glslc as the build does, puts the SPIR-V where the pipeline reads it, and
// swaps the new pipeline in. A source that does not compile, or a program the
// device refuses, leaves the last good pipeline drawing (and its SPIR-V on
// disk) and prints why. Uses the Gfx; owns nothing between calls. Main thread.
#pragma once

#include "gfx/gfx.h"

#include <string>
#include <vector>

class ShaderReload {
public:
    ShaderReload(Gfx& gfx, std::string glslc);

    // The sources the pipeline is built from.
    static std::vector<std::string> sources();
    // Recompiles source (one of sources()) and rebuilds the pipeline; false after a message.
    bool rebuild(const std::string& source);

private:
    Gfx& gfx_;
    std::string glslc_;
};

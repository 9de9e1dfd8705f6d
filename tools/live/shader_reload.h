// Rebuilds the graphics pipeline from edited shader sources: compiles with
// glslc as the build does (no shell between), into a temporary folder of
// its own, and hands the program's bytes (with the other stage's last good
// ones) to the pipeline maker. It never writes the build's SPIR-V in
// src/shader/: the build makes those from the same sources. A source that
// does not compile, or a program the device refuses, leaves the last good
// pipeline drawing and prints why. Where the compiler cannot be started
// (none on the PATH), it says so once and leaves shaders alone from then
// on. Uses the Gfx; owns the last good programs' bytes. Main thread.
#pragma once

#include "gfx/gfx.h"

#include <map>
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
    bool compiler_found_ = true; // until it could not be started
    // The programs the pipeline is drawing with, by source: at first the
    // build's, then each as last rebuilt.
    std::map<std::string, std::vector<char>> drawing_;
};

// A GPU for in-process tests: a private Xvfb, SDL's x11 video driver and Mesa's
// CPU Vulkan driver, and a Gfx brought up offscreen on a hidden window. One per
// test program; created on first use and kept until the program ends.
#pragma once

#include "gfx/gfx.h"

namespace testsupport {

// The shared Gfx (device, pipeline, depth texture of 64 x 64); stops the test program when no GPU comes up.
Gfx& gpu_session();

} // namespace testsupport

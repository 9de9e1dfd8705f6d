/*
 * On the first call, starts an X server, points this process's own environment at it and brings up
 * Gfx; later calls return the same Gfx.
 */
#include "support/gpu_session.h"

#include "base/explained_error.h"
#include "gfx/platform_start.h"
#include "support/xvfb.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace testsupport {

Gfx& gpu_session()
{
    // Declared before gfx so it is destroyed after it, and the display outlives what was opened on
    // it.
    static std::unique_ptr<Xvfb> xvfb;
    static Gfx gfx;
    if (!xvfb) {
        xvfb = std::make_unique<Xvfb>();
        for (const auto& [name, value] : xvfb->environment()) {
            if (value.empty()) {
                unsetenv(name.c_str());
            } else {
                setenv(name.c_str(), value.c_str(), 1);
            }
        }
        try {
            start_gfx(gfx, offscreen_start("pixora tests", 64, 64));
        } catch (const ExplainedError& error) {
            std::fprintf(stderr, "no GPU for the tests: %s\n", error.what());
            // exit still destroys the statics, so the X server is stopped here too.
            std::exit(1);
        }
    }
    return gfx;
}

} // namespace testsupport

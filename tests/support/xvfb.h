// A private X server for one test: Xvfb on a free display, stopped with the
// object; the machine's own, or the one of a Debian root the test runs a
// program in (its clients here reach it all the same). Gives the environment
// under which SDL's x11 video and Mesa's CPU Vulkan driver run the real
// program, and takes screenshots and key presses.
#pragma once

#include "support/process.h"
#include "support/xwd_image.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace testsupport {

class Xvfb {
public:
    // root: a Debian root (with its mounts) whose Xvfb to run instead, through chroot.
    explicit Xvfb(int width = 960, int height = 480, const std::string& root = "");
    ~Xvfb();

    const std::string& display() const { return display_; }
    // DISPLAY, the x11 video driver, lavapipe and the given SDL audio driver.
    std::map<std::string, std::string> environment(const std::string& audio_driver = "dummy") const;
    // Waits until a window of that exact name is mapped; false after the
    // timeout, or as soon as `running` (when given) says the program that
    // would show it has ended.
    bool wait_for_window(const std::string& name, std::chrono::milliseconds timeout,
                         const std::function<bool()>& running = {}) const;
    // Focuses the named window and types the key (an xdotool key name such as "Escape").
    bool press_key(const std::string& window_name, const std::string& key) const;
    RgbImage screenshot() const;

private:
    std::string display_;
    std::unique_ptr<Process> server_;
};

} // namespace testsupport

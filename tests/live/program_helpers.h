// Small waits and look-ups for tests that run the demo's programs: a loopback
// port nobody listens on, and the wait for the first picture on a private X
// server. Header-only, for the live tests and the program shell test alike.
#pragma once

#include "support/xvfb.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace testsupport {

// A loopback port nobody listens on at the moment, so no editor is found
// unless a test starts one there.
inline uint16_t free_port()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    close(s);
    return ntohs(address.sin_port);
}

// Waits until the screen shows something: the first frames come after the
// assets load, which takes longer on a busy machine.
inline bool wait_for_picture(const Xvfb& xvfb, std::chrono::seconds limit = std::chrono::seconds(60))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (xvfb.screenshot().lit_fraction() == 0.0) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return true;
}

} // namespace testsupport

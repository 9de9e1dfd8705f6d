// pixora-live's command line: the window, where to start, the stretch of rows
// to play over and over, and the editor's address. The text forms ("A:B",
// "HOST:PORT") parse without SDL or a GPU. Main thread.
#pragma once

#include "demo_content.h"

#include <cstdint>
#include <optional>
#include <string>

// Declared only, so what includes this header without parsing a command line
// does not compile the whole command-line library.
namespace CLI {
class App;
}

struct RowLoop {
    int32_t from = 0;
    int32_t to = 0; // exclusive: on reaching it the row goes back to from
};

struct TrackerAddress {
    std::string host;
    uint16_t port = 0;
};

struct LiveOptions {
    uint32_t width = 1280;
    uint32_t height = 720;
    bool fullscreen = false;
    int32_t row = 0;
    std::optional<RowLoop> loop;
    TrackerAddress tracker{demo_content::TRACKER_HOST, demo_content::TRACKER_PORT};
};

// "A:B" with 0 <= A < B; nothing otherwise.
std::optional<RowLoop> parse_loop(const std::string& text);
// "HOST:PORT" with a non-empty host and a port from 1 to 65535 (the last ':'
// splits, so "[::1]:1338" and "::1:1338" both name ::1); nothing otherwise.
std::optional<TrackerAddress> parse_tracker_address(const std::string& text);

// Adds every option to the app, writing into options as they parse.
void add_live_options(CLI::App& app, LiveOptions& options);

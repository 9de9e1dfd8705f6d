// The command line of pixora-capture, parsed and checked. Parsing never exits:
// a mistake comes back as an error text for the caller to print with the usage.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CaptureMoment {
    double seconds;    // the demo time of the frame
    std::string label; // as written on the command line, for the file name
};

struct CaptureOptions {
    uint32_t rate = 60;
    uint32_t width = 1920;
    uint32_t height = 1080;
    std::string video;                  // empty: no video
    std::vector<CaptureMoment> moments; // --at: single frames as PNG
    std::string frames_folder = "out";  // where the --at frames go
    std::string contact_sheet;          // empty: none
    uint32_t sheet_columns = 6;
    uint32_t sheet_rows = 5;
    double max_seconds = 0.0; // 0: until the "exit" track ends the demo
    bool help = false;
};

// A video goes to this file when no output at all is named.
inline constexpr const char* DEFAULT_VIDEO = "out/pixora.mp4";

std::optional<CaptureOptions> parse_capture_options(const std::vector<std::string>& arguments, std::string& error);

extern const char* const CAPTURE_USAGE;

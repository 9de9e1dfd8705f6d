// The command line of pixora-capture: its options described on a CLI11 app and
// checked there, so a mistake is a usage error (status 2) before anything is
// written. parse_capture_options is the same parse without printing or exiting,
// for tests. Main thread.
#pragma once

#include "frame_ranges.h"
#include "video_pipe.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Declared only, so what includes this header without parsing a command line
// does not compile the whole command-line library.
namespace CLI {
class App;
}

struct CaptureMoment {
    double seconds;    // the demo time of the frame
    std::string label; // as written on the command line, for the file name
};

struct CaptureOptions {
    uint32_t rate = 60;
    uint32_t width = 1920;
    uint32_t height = 1080;
    std::string video; // empty: no video
    VideoEncoding encoding = VideoEncoding::Preview;
    std::optional<FrameRange> frames;   // --frames: only this part of the video, without the music
    uint32_t jobs = 1;                  // worker processes the video is spread over
    std::vector<std::string> join;      // --join: parts to join into the video instead of rendering
    bool count = false;                 // --count: print the video's frames and stop
    std::vector<CaptureMoment> moments; // --at: single frames as PNG
    std::string stills_folder = "out";  // where the --at frames go
    std::string contact_sheet;          // empty: none
    uint32_t sheet_columns = 6;
    uint32_t sheet_rows = 5;
    double max_seconds = 0.0; // 0: until the "exit" track ends the demo
    uint32_t supersample = 0; // drawn this many times as wide and high; 0 until settled from --upload
};

// What the upload encoding draws at unless told otherwise: twice the size,
// filtered down, smooths the edges for the time it costs (see the README).
inline constexpr uint32_t UPLOAD_SUPERSAMPLE = 2;
// The largest picture drawn, in either direction: what any Vulkan device takes.
inline constexpr uint32_t MAX_DRAWN_SIZE = 16384;

// A video goes to this file when no output at all is named.
inline constexpr const char* DEFAULT_VIDEO = "out/pixora.mp4";

// Adds every option to the app, each writing into options as it is parsed.
void add_capture_options(CLI::App& app, CaptureOptions& options);
// The factor the frames are drawn at: as given, else what the encoding calls for.
uint32_t supersample_of(const CaptureOptions& options);
// After a parse: the default video when neither a video, a still nor a sheet
// was asked for, and the supersampling the encoding calls for when none was.
void settle_capture_options(CaptureOptions& options);

// The arguments (without the program's name) parsed and settled; nothing, with
// the mistake in error, when they are not a valid command line.
std::optional<CaptureOptions> parse_capture_options(const std::vector<std::string>& arguments, std::string& error);

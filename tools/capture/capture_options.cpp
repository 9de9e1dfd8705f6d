#include "capture_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

const char* const CAPTURE_USAGE =
    "usage: pixora-capture [options]\n"
    "Renders the demo offscreen from its track files, frame by frame at a fixed rate,\n"
    "and writes a video with the music, single frames, or a contact sheet.\n"
    "\n"
    "  --rate FPS          frames per second of demo time, 1 to 240 (default 60)\n"
    "  --size WxH          frame size in pixels, even, 16 to 8192 (default 1920x1080)\n"
    "  --video FILE        the video, H.264 and AAC in MP4; written to out/pixora.mp4\n"
    "                      when neither --at nor --contact-sheet is given\n"
    "  --at TIME           write the frame at TIME as PNG; TIME is seconds with 's'\n"
    "                      (12.5s) or a row with 'r' (200r, 4 rows a second); repeatable\n"
    "  --frames DIR        folder for the --at frames (default out)\n"
    "  --contact-sheet FILE\n"
    "                      a PNG grid of frames at even intervals over the whole demo\n"
    "  --grid CxR          columns and rows of the contact sheet, at most 400 cells (default 6x5)\n"
    "  --duration SECONDS  stop after this much demo time (default: when \"exit\" reaches 1.0)\n"
    "  --help              this text\n"
    "\n"
    "Run from the repository root. Needs an X display (xvfb-run serves) and, for video, ffmpeg.\n";

namespace {

template <typename T>
bool parse_number(const std::string& text, T& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

bool parse_pair(const std::string& text, uint32_t& first, uint32_t& second)
{
    const size_t x = text.find('x');
    return x != std::string::npos && parse_number(text.substr(0, x), first) && parse_number(text.substr(x + 1), second);
}

// "12.5s" in seconds or "200r" in rows of the demo's clock.
bool parse_moment(const std::string& text, double& seconds)
{
    if (text.size() < 2) {
        return false;
    }
    const char unit = text.back();
    double value = 0.0;
    if ((unit != 's' && unit != 'r') || !parse_number(text.substr(0, text.size() - 1), value) ||
        !std::isfinite(value) || value < 0.0) {
        return false;
    }
    seconds = unit == 's' ? value : value / 4.0;
    return true;
}

} // namespace

std::optional<CaptureOptions> parse_capture_options(const std::vector<std::string>& arguments, std::string& error)
{
    CaptureOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--help") {
            options.help = true;
            continue;
        }
        static const char* const WITH_VALUE[] = {"--rate",   "--size",          "--video", "--at",
                                                 "--frames", "--contact-sheet", "--grid",  "--duration"};
        if (std::find(std::begin(WITH_VALUE), std::end(WITH_VALUE), option) == std::end(WITH_VALUE)) {
            error = "unknown option '" + option + "'";
            return std::nullopt;
        }
        if (i + 1 >= arguments.size()) {
            error = option + " needs a value";
            return std::nullopt;
        }
        const std::string& value = arguments[++i];
        bool ok = true;
        if (option == "--rate") {
            ok = parse_number(value, options.rate) && options.rate >= 1 && options.rate <= 240;
        } else if (option == "--size") {
            ok = parse_pair(value, options.width, options.height) && options.width >= 16 && options.height >= 16 &&
                options.width <= 8192 && options.height <= 8192 && options.width % 2 == 0 && options.height % 2 == 0;
        } else if (option == "--video") {
            options.video = value;
            ok = !value.empty();
        } else if (option == "--at") {
            CaptureMoment moment{0.0, value};
            ok = parse_moment(value, moment.seconds);
            options.moments.push_back(moment);
        } else if (option == "--frames") {
            options.frames_folder = value;
            ok = !value.empty();
        } else if (option == "--contact-sheet") {
            options.contact_sheet = value;
            ok = !value.empty();
        } else if (option == "--grid") {
            ok = parse_pair(value, options.sheet_columns, options.sheet_rows) && options.sheet_columns >= 1 &&
                options.sheet_rows >= 1 && options.sheet_columns <= 400 && options.sheet_rows <= 400 &&
                options.sheet_columns * options.sheet_rows <= 400;
        } else if (option == "--duration") {
            // Up to a day, so counting the frames always ends.
            ok =
                parse_number(value, options.max_seconds) && options.max_seconds > 0.0 && options.max_seconds <= 86400.0;
        }
        if (!ok) {
            error = "bad value '" + value + "' for " + option;
            return std::nullopt;
        }
    }
    if (options.video.empty() && options.moments.empty() && options.contact_sheet.empty()) {
        options.video = DEFAULT_VIDEO;
    }
    return options;
}

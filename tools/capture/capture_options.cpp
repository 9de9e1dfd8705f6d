/*
 * Describes the command line to CLI11 and turns its text into CaptureOptions. Each option with a
 * syntax of its own pairs a check with a callback that parses the same text again, so the callback
 * can rely on the parse succeeding. Rules between options are given as needs and excludes, and the
 * one that depends on several values waits for the final callback. Defaults that depend on what
 * was left out are filled in by settle_capture_options, which has to run after the parse.
 */
#include "capture_options.h"

#include "cli.h"
#include "demo_content.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <thread>

namespace {

// "12.5s" in seconds or "200r" in rows of the demo's clock.
std::optional<double> parse_moment(const std::string& text)
{
    // The shortest moment is one digit and its unit. A bare number is refused, since it could mean
    // either.
    if (text.size() < 2 || (text.back() != 's' && text.back() != 'r')) {
        return std::nullopt;
    }
    double value = 0.0;
    // The unit stays outside the parsed text, and the number has to reach right up to it: "12.5xs"
    // stops at the x and is refused. from_chars also reads "inf" and "nan", which the finite check
    // turns away.
    const char* end = text.data() + text.size() - 1;
    const auto [parsed_end, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || parsed_end != end || !std::isfinite(value) || value < 0.0) {
        return std::nullopt;
    }
    // Both units leave here as seconds, so callers need not know which was typed.
    return text.back() == 's' ? value : value / demo_content::ROWS_PER_SECOND;
}

// A check that accepts only what the parse function accepts.
template <typename Parse>
CLI::Validator accepts(Parse parse)
{
    // CLI11 takes an empty string as success and anything else as the error message.
    return CLI::Validator([parse](std::string& text) { return parse(text) ? std::string() : "bad value " + text; }, "");
}

// "A:B", frames A up to B, with A below B.
std::optional<FrameRange> parse_range(const std::string& text)
{
    // Only the first colon splits; a second one is left over after the end number and fails the
    // last_end test.
    const size_t colon = text.find(':');
    if (colon == std::string::npos) {
        return std::nullopt;
    }
    FrameRange range{};
    const char* middle = text.data() + colon;
    const char* end = text.data() + text.size();
    const auto [first_end, first_error] = std::from_chars(text.data(), middle, range.first);
    const auto [last_end, last_error] = std::from_chars(middle + 1, end, range.end);
    // Both numbers must fill their side completely, and from_chars skips no leading spaces, so
    // "10: 20" is refused. "10:20" means frames 10 to 19, while "10:10" holds no frame and is
    // refused too.
    if (first_error != std::errc() || first_end != middle || last_error != std::errc() || last_end != end ||
        range.first >= range.end) {
        return std::nullopt;
    }
    return range;
}

// A file or folder name: anything but empty.
CLI::Validator named()
{
    return CLI::Validator([](std::string& text) { return text.empty() ? "an empty name" : ""; }, "");
}

} // namespace

// The app keeps references to options in its bindings and callbacks, so options must stay alive
// and in place until the parse is over.
void add_capture_options(CLI::App& app, CaptureOptions& options)
{
    app.add_option("--rate", options.rate, "frames per second of demo time")
        ->check(CLI::Range(1u, 240u))
        ->capture_default_str();
    app.add_option_function<std::string>(
           "--size",
           [&options](const std::string& text) {
               // CLI11 runs the check before this callback, so the parse has a value to
               // dereference.
               const cli::Size size = *cli::parse_size(text);
               options.width = size.width;
               options.height = size.height;
           },
           "frame size in pixels, even, 16 to 8192 (default 1920x1080)")
        ->type_name("WxH")
        ->check(accepts([](const std::string& text) {
            const auto size = cli::parse_size(text);
            return size && size->width >= 16 && size->height >= 16 && size->width <= 8192 && size->height <= 8192 &&
                size->width % 2 == 0 && size->height % 2 == 0;
        }));
    auto* video = app.add_option("--video", options.video,
                                 std::string("the video, H.264 and AAC in MP4; written to ") + DEFAULT_VIDEO +
                                     " when neither --at nor --contact-sheet is given")
                      ->type_name("FILE")
                      ->check(named())
                      ->transform(cli::caller_path());
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of one. This
    // replaces the struct's default of 1 and stands unless --jobs is given.
    options.jobs = std::max(1u, std::thread::hardware_concurrency());
    auto* jobs = app.add_option("--jobs", options.jobs,
                                "worker processes the video's frames are spread over "
                                "(default: the machine's cores)")
                     ->check(CLI::Range(1u, 64u));
    auto* frames = app.add_option_function<std::string>(
                          "--frames", [&options](const std::string& text) { options.frames = *parse_range(text); },
                          "render only frames A to B-1 of the video, without the music, as a part for --join")
                       ->type_name("A:B")
                       ->check(accepts(parse_range));
    auto* join = app.add_option("--join", options.join,
                                "join parts made with --frames, in order, into the --video with the music")
                     ->type_name("PART")
                     ->check(named())
                     ->transform(cli::caller_path());
    auto* count = app.add_flag("--count", options.count, "print how many frames the video has, and stop");
    // These rules look at what was typed, not at the values: the default number of jobs does not
    // clash with --frames. For the same reason --frames and --join need --video spelled out,
    // because the default file name is filled in only after parsing. An exclusion works in both
    // directions, so each pair is stated once.
    frames->needs(video)->excludes(jobs)->excludes(join);
    join->needs(video)->excludes(jobs);
    count->excludes(video)->excludes(frames)->excludes(join)->excludes(jobs);
    app.add_flag_function(
        "--upload", [&options](int64_t) { options.encoding = VideoEncoding::Upload; },
        "encode the video as upload sites ask: H.264 High, a closed GOP of 30 frames at 12 Mbit/s, "
        "AAC-LC 48 kHz stereo at 320 kbit/s");
    // A typed 0 is out of range, which keeps 0 free to mean "not given" until supersample_of
    // decides.
    app.add_option("--supersample", options.supersample,
                   "draw each frame N times as wide and high and filter it down on the GPU, for smooth edges "
                   "(default 1, and " +
                       std::to_string(UPLOAD_SUPERSAMPLE) + " with --upload)")
        ->type_name("N")
        ->check(CLI::Range(1u, 4u));
    app.add_option_function<std::vector<std::string>>(
           "--at",
           [&options](const std::vector<std::string>& texts) {
               // Moments keep the order they were given in, and repeated ones are kept. The typed
               // text is stored beside the seconds because the conversion loses the unit.
               for (const std::string& text : texts) {
                   options.moments.push_back(CaptureMoment{*parse_moment(text), text});
               }
           },
           "write the frame at TIME as PNG: seconds with 's' (12.5s) or a row with 'r' (200r); repeatable")
        ->type_name("TIME")
        ->check(accepts(parse_moment));
    app.add_option("--stills", options.stills_folder, "folder for the --at frames")
        ->capture_default_str()
        ->type_name("DIR")
        ->check(named())
        ->transform(cli::caller_path());
    app.add_option("--contact-sheet", options.contact_sheet, "a PNG grid of frames at even intervals over the demo")
        ->type_name("FILE")
        ->check(named())
        ->transform(cli::caller_path());
    app.add_option_function<std::string>(
           "--grid",
           [&options](const std::string& text) {
               const cli::Size grid = *cli::parse_size(text);
               options.sheet_columns = grid.width;
               options.sheet_rows = grid.height;
           },
           "columns and rows of the contact sheet, at most 400 cells (default 6x5)")
        ->type_name("CxR")
        ->check(accepts([](const std::string& text) {
            const auto grid = cli::parse_size(text);
            // Each side is limited before the two are multiplied, so the product stays at or below
            // 160000 and cannot wrap round to a small number that would pass.
            return grid && grid->width <= 400 && grid->height <= 400 && grid->width * grid->height <= 400;
        }));
    // Up to a day, so counting the frames always ends.
    app.add_option("--duration", options.max_seconds,
                   "stop after this much demo time in seconds (default: when \"exit\" reaches 1.0)")
        ->type_name("SECONDS")
        ->check(accepts([](const std::string& text) {
            double seconds = 0.0;
            const char* end = text.data() + text.size();
            const auto [parsed_end, error] = std::from_chars(text.data(), end, seconds);
            // Zero is refused because max_seconds uses it for "no limit".
            return error == std::errc() && parsed_end == end && std::isfinite(seconds) && seconds > 0.0 &&
                seconds <= 86400.0;
        }));
    // The largest picture is drawn at the size times the factor.
    app.final_callback([&options] {
        // This runs once every option has been read, so --size, --supersample and --upload may
        // come in any order. A width of 8192 at factor 2 gives 16384 and passes; at factor 3 it
        // gives 24576 and is refused. The exception reaches the caller as an ordinary parse error.
        const uint32_t factor = supersample_of(options);
        if (std::max(options.width, options.height) * factor > MAX_DRAWN_SIZE) {
            throw CLI::ValidationError("--supersample",
                                       std::to_string(factor) + " draws " + std::to_string(options.width * factor) +
                                           "x" + std::to_string(options.height * factor) + ", more than the " +
                                           std::to_string(MAX_DRAWN_SIZE) + " pixels a side a GPU is sure to take");
        }
    });
    // A part, a join and a count are videos alone (or no picture at all).
    for (const char* still : {"--at", "--contact-sheet"}) {
        // get_option throws for a name that has not been added, so this loop has to follow the
        // definitions of both options.
        frames->excludes(app.get_option(still));
        join->excludes(app.get_option(still));
        count->excludes(app.get_option(still));
    }
    app.footer("Run from the repository root (or through the installed launcher). Needs an X display "
               "(xvfb-run serves) and, for video, ffmpeg.");
}

// Both the size check during the parse and the settling after it ask here, so the factor that was
// checked is the factor that is used.
uint32_t supersample_of(const CaptureOptions& options)
{
    if (options.supersample > 0) {
        return options.supersample;
    }
    return options.encoding == VideoEncoding::Upload ? UPLOAD_SUPERSAMPLE : 1;
}

void settle_capture_options(CaptureOptions& options)
{
    // --count produces no picture, so it must not bring in the default video. Options such as
    // --upload or --jobs name no output and still get it.
    if (options.video.empty() && options.moments.empty() && options.contact_sheet.empty() && !options.count) {
        options.video = DEFAULT_VIDEO;
    }
    // From here on the factor is at least 1. Settling a second time changes nothing.
    options.supersample = supersample_of(options);
}

std::optional<CaptureOptions> parse_capture_options(const std::vector<std::string>& arguments, std::string& error)
{
    CaptureOptions options;
    CLI::App app{"pixora-capture", "pixora-capture"};
    add_capture_options(app, options);
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    // Every CLI11 parse failure derives from ParseError, including the final callback's. A request
    // for help is thrown the same way, so it also returns nothing.
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& mistake) {
        error = mistake.what();
        return std::nullopt;
    }
    // Reached only after a successful parse, so a refused command line never gets defaults.
    settle_capture_options(options);
    return options;
}

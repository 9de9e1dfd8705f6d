/*
 * Turns command-line text into LiveOptions. The two parsers split at a colon, hand the pieces to
 * one strict number reader and return nothing on bad input, without a message. The option
 * callbacks turn that into a validation error naming the expected form, and write the parsed
 * result into the caller's options.
 */
#include "live_options.h"

#include "cli.h"

#include <charconv>
#include <limits>

namespace {

// Accepts text only if it is a number from its first character to its last, within low and high.
// from_chars skips no spaces and stops at the first foreign character, so "12x" leaves end short
// of the text's end and is refused; a value too large for T comes back as an error.
template <typename T>
std::optional<T> parse_number(std::string_view text, T low, T high)
{
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<RowLoop> parse_loop(const std::string& text)
{
    // Splits at the first colon. In "10:20:30" the second part is "20:30", which the number reader
    // refuses.
    const size_t colon = text.find(':');
    if (colon == std::string::npos) {
        return std::nullopt;
    }
    const int32_t most = std::numeric_limits<int32_t>::max();
    const auto from = parse_number<int32_t>(std::string_view(text).substr(0, colon), 0, most);
    const auto to = parse_number<int32_t>(std::string_view(text).substr(colon + 1), 0, most);
    // The end row is exclusive, so "8:8" would hold no row and is refused, while "8:9" is one row.
    if (!from || !to || *from >= *to) {
        return std::nullopt;
    }
    return RowLoop{*from, *to};
}

std::optional<TrackerAddress> parse_tracker_address(const std::string& text)
{
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos) {
        return std::nullopt;
    }
    std::string host = text.substr(0, colon);
    // The size test comes first because front() and back() need a non-empty string. "[]" becomes
    // an empty host and is refused below.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    // "0" fails the lower bound, and "70000" does not fit uint16_t, so neither gives a port.
    const auto port = parse_number<uint16_t>(std::string_view(text).substr(colon + 1), 1, 65535);
    if (host.empty() || !port) {
        return std::nullopt;
    }
    return TrackerAddress{host, *port};
}

// The options are held by reference and filled during parsing, so they must outlive it. The
// default_str texts only feed the help; the real defaults are the initialisers in LiveOptions, and
// the two have to be changed together.
void add_live_options(CLI::App& app, LiveOptions& options)
{
    app.add_option_function<std::string>(
           "--size",
           [&options](const std::string& text) {
               const auto size = cli::parse_size(text);
               if (!size) {
                   throw CLI::ValidationError("--size", "expected WxH, such as 1280x720, not " + text);
               }
               options.width = size->width;
               options.height = size->height;
           },
           "window size; the window can be resized and the picture follows it")
        ->type_name("WxH")
        ->default_str("1280x720");
    app.add_flag("--fullscreen", options.fullscreen, "fullscreen, as pixora plays");
    app.add_option("--row", options.row, "start at this row (4 rows a second)")
        ->type_name("R")
        ->check(CLI::Range(0, std::numeric_limits<int32_t>::max()));
    app.add_option_function<std::string>(
           "--loop",
           [&options](const std::string& text) {
               options.loop = parse_loop(text);
               if (!options.loop) {
                   throw CLI::ValidationError("--loop", "expected A:B with 0 <= A < B, not " + text);
               }
           },
           "play rows A to B over and over, music included")
        ->type_name("A:B");
    app.add_option_function<std::string>(
           "--tracker",
           [&options](const std::string& text) {
               const auto address = parse_tracker_address(text);
               if (!address) {
                   throw CLI::ValidationError("--tracker", "expected HOST:PORT, such as localhost:1338, not " + text);
               }
               options.tracker = *address;
           },
           "the editor's address")
        ->type_name("HOST:PORT")
        ->default_str(std::string(demo_content::TRACKER_HOST) + ":" + std::to_string(demo_content::TRACKER_PORT));
}

/*
 * Wraps CLI11 so that a tool's main only has to exit when it is handed a status. parse turns the
 * library's exceptions into printed text and a status, and sends mistakes through usage_error,
 * which a tool can also call itself after parsing. caller_path and parse_size turn the text of
 * single options into usable values.
 */
#include "cli.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace cli {

const char* version()
{
    return PIXORA_VERSION;
}

void add_version(CLI::App& app)
{
    app.set_version_flag("--version", app.get_name() + " " + version(), "print the version and exit");
}

std::optional<int> parse(CLI::App& app, int argc, char** argv)
{
    // The help and version requests derive from ParseError too, so its handler has to come last;
    // otherwise --help would end with status 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help().c_str(), stdout);
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        std::fputs(app.help("", CLI::AppFormatMode::All).c_str(), stdout);
        return 0;
    } catch (const CLI::CallForVersion& version_text) {
        std::printf("%s\n", version_text.what());
        return 0;
    } catch (const CLI::ParseError& error) {
        return usage_error(app, error.what());
    }
    return std::nullopt;
}

int usage_error(const CLI::App& app, const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n\n%s", app.get_name().c_str(), message.c_str(), app.help().c_str());
    return USAGE_ERROR;
}

CLI::Validator caller_path()
{
    return CLI::Validator(
        [](std::string& path) {
            const char* caller = std::getenv(CALLER_DIR_VARIABLE);
            if (caller && *caller && !path.empty() && std::filesystem::path(path).is_relative()) {
                path = (std::filesystem::path(caller) / path).string();
            }
            // CLI11 takes an empty string as success; the new path goes back through the
            // reference.
            return std::string();
        },
        "", "caller_path");
}

std::optional<Size> parse_size(const std::string& text)
{
    const size_t x = text.find('x');
    if (x == std::string::npos) {
        return std::nullopt;
    }
    Size size;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // from_chars stops quietly at the first character that is no digit, so both end pointers are
    // checked as well: "640x480x2" reads 480, stops at the second 'x' and is refused.
    const auto [width_end, width_error] = std::from_chars(begin, begin + x, size.width);
    const auto [height_end, height_error] = std::from_chars(begin + x + 1, end, size.height);
    if (width_error != std::errc() || width_end != begin + x || height_error != std::errc() || height_end != end ||
        size.width == 0 || size.height == 0) {
        return std::nullopt;
    }
    return size;
}

} // namespace cli

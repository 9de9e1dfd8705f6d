#include "cli.h"

#include <charconv>
#include <cstdio>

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
        std::fprintf(stderr, "%s: %s\n\n%s", app.get_name().c_str(), error.what(), app.help().c_str());
        return USAGE_ERROR;
    }
    return std::nullopt;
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
    const auto [width_end, width_error] = std::from_chars(begin, begin + x, size.width);
    const auto [height_end, height_error] = std::from_chars(begin + x + 1, end, size.height);
    if (width_error != std::errc() || width_end != begin + x || height_error != std::errc() || height_end != end ||
        size.width == 0 || size.height == 0) {
        return std::nullopt;
    }
    return size;
}

} // namespace cli

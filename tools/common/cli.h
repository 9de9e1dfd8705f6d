// The command line of every pixora tool, parsed one way (CLI11): --help to
// standard output with status 0, --version with the project's version, and a
// mistake (an unknown option, a bad value) as a message and the usage on
// standard error with status 2, before the tool has done or written anything.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

namespace cli {

// What to do when the shader programs, assets or track files are not found.
inline constexpr const char* MISSING_DATA_ADVICE =
    "run from the repository root after a build, or install with cmake --install";

// The status a tool exits with after a mistake on its command line.
inline constexpr int USAGE_ERROR = 2;

// Gives the app (made as CLI::App app{description, program}) the --version flag.
void add_version(CLI::App& app);

// Parses the command line into the app's options. Nothing when the tool goes on;
// otherwise the status to exit with, after the help, the version or the mistake was printed.
std::optional<int> parse(CLI::App& app, int argc, char** argv);

// A mistake found after parsing (options that only make sense together): the
// message and the usage on standard error, and the status to exit with.
int usage_error(const CLI::App& app, const std::string& message);

// The project's version, as --version prints it.
const char* version();

// A transform for options naming files: the installed launcher starts each tool
// in the data folder and passes the caller's folder in PIXORA_CALLER_DIR, so a
// relative path is made absolute against that folder. Unchanged otherwise.
CLI::Validator caller_path();
inline constexpr const char* CALLER_DIR_VARIABLE = "PIXORA_CALLER_DIR";

// "WxH" with both numbers positive, for options like --size.
struct Size {
    uint32_t width = 0;
    uint32_t height = 0;
};
// Parses "WxH"; nothing when the text is not two positive integers joined by 'x'.
std::optional<Size> parse_size(const std::string& text);

} // namespace cli

// Every tool's command line, driven from one table: --help, --version, an
// unknown option and a bad value, each run in a fresh empty folder without a
// display. Checks the exit status, which stream got the text, and that the
// tool wrote no file. A new tool is one more row.
#include "support/process.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

struct Tool {
    const char* program;
    std::vector<std::string> bad_value; // a command line with one option given a value it refuses
    bool optional = false;              // built by another part of the project, tested when present
};

const Tool TOOLS[] = {
    {"pixora-assetgen", {"assets", "sounds"}},
    {"pixora-trackgen", {"--export=maybe"}},
    {"pixora-glbview", {"--views", "2x", "-o", "sheet.png", "model.glb"}},
    {"pixora-capture", {"--size", "2x"}},
    {"pixora-bench", {"--frames", "2x"}},
    {"bench_assets", {"--benchmark_repetitions=x"}},
    {"pixora-tracker", {"--port", "x"}, true},
    {"pixora-live", {"--size", "2x"}, true},
};

// Test names and failure messages show the tool by name.
void PrintTo(const Tool& tool, std::ostream* out)
{
    *out << tool.program;
}

enum class Case { HELP, VERSION, UNKNOWN_OPTION, BAD_VALUE };

struct ToolRun {
    testsupport::ExitStatus status;
    std::string out;
    std::string err;
    std::vector<fs::path> written;
};

std::string text_of(const fs::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs the tool in a fresh folder; its two streams go to files outside that folder.
ToolRun run_tool(const std::string& program, const std::vector<std::string>& arguments)
{
    const fs::path base = fs::temp_directory_path() / ("pixora-cli-" + std::to_string(getpid()) + "-" + program);
    fs::remove_all(base);
    const fs::path folder = base / "run";
    fs::create_directories(folder);
    std::vector<std::string> argv = {"/bin/sh", "-c", R"(exec "$0" "$@" >"$OUT_FILE" 2>"$ERR_FILE")",
                                     std::string(PIXORA_BINARY_DIR "/") + program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // No display: a tool that reached its GPU start-up would fail there, not wait.
    testsupport::Process process(
        argv, {{"OUT_FILE", (base / "out").string()}, {"ERR_FILE", (base / "err").string()}, {"DISPLAY", ""}},
        folder.string());
    ToolRun run;
    run.status = process.wait(60s).value_or(testsupport::ExitStatus{});
    run.out = text_of(base / "out");
    run.err = text_of(base / "err");
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        run.written.push_back(entry.path().lexically_relative(folder));
    }
    fs::remove_all(base);
    return run;
}

class CommandLine : public testing::TestWithParam<std::tuple<Tool, Case>> { };

TEST_P(CommandLine, AnswersAsAWellMadeTool)
{
    const auto& [tool, which] = GetParam();
    if (!fs::exists(fs::path(PIXORA_BINARY_DIR) / tool.program)) {
        if (tool.optional) {
            GTEST_SKIP() << tool.program << " is not built here";
        }
        FAIL() << tool.program << " is not built";
    }
    std::vector<std::string> arguments;
    switch (which) {
    case Case::HELP:
        arguments = {"--help"};
        break;
    case Case::VERSION:
        arguments = {"--version"};
        break;
    case Case::UNKNOWN_OPTION:
        arguments = {"--no-such-option"};
        break;
    case Case::BAD_VALUE:
        arguments = tool.bad_value;
        break;
    }
    const ToolRun run = run_tool(tool.program, arguments);
    ASSERT_TRUE(run.status.exited) << "ended by signal " << run.status.signal << "\n" << run.err;
    EXPECT_TRUE(run.written.empty()) << "wrote " << run.written.front();
    if (which == Case::HELP || which == Case::VERSION) {
        EXPECT_EQ(run.status.code, 0) << run.err;
        EXPECT_EQ(run.err, "");
        if (which == Case::HELP) {
            EXPECT_NE(run.out.find("Usage: " + std::string(tool.program)), std::string::npos) << run.out;
        } else {
            EXPECT_EQ(run.out, std::string(tool.program) + " " + PIXORA_VERSION + "\n");
        }
    } else {
        EXPECT_EQ(run.status.code, 2) << run.err;
        EXPECT_EQ(run.out, "");
        // The mistake on a line with the tool's prefix, then the usage.
        EXPECT_TRUE(run.err.starts_with(std::string(tool.program) + ": ") ||
                    run.err.find("\n" + std::string(tool.program) + ": ") != std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("Usage: " + std::string(tool.program)), std::string::npos) << run.err;
    }
}

std::string case_name(const testing::TestParamInfo<CommandLine::ParamType>& info)
{
    static const char* const CASES[] = {"help", "version", "unknown_option", "bad_value"};
    std::string name =
        std::string(std::get<0>(info.param).program) + "_" + CASES[static_cast<int>(std::get<1>(info.param))];
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryTool, CommandLine,
                         testing::Combine(testing::ValuesIn(TOOLS),
                                          testing::Values(Case::HELP, Case::VERSION, Case::UNKNOWN_OPTION,
                                                          Case::BAD_VALUE)),
                         case_name);

} // namespace

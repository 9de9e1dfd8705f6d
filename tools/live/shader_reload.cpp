#include "shader_reload.h"

#include "shader_programs.h"

#include <SDL3/SDL_log.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::vector<char> read_bytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Runs the command through the shell; its exit status, with stdout and stderr in output.
int run_capturing(const std::string& command, std::string& output)
{
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        output = "cannot start the compiler";
        return -1;
    }
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, n);
    }
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string shell_quoted(const std::string& text)
{
    std::string result = "'";
    for (const char c : text) {
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return result + "'";
}

// The build's SPIR-V of a source.
std::string spirv_of(const std::string& source)
{
    return source + ".spv";
}

} // namespace

ShaderReload::ShaderReload(Gfx& gfx, std::string glslc) : gfx_(gfx), glslc_(std::move(glslc))
{
    for (const std::string& source : sources()) {
        drawing_[source] = read_bytes(spirv_of(source));
    }
}

std::vector<std::string> ShaderReload::sources()
{
    // The pipeline's programs, by their GLSL sources beside the SPIR-V.
    std::vector<std::string> sources;
    for (const std::string spirv : {shader_programs::BASIC_VERT, shader_programs::BASIC_FRAG}) {
        sources.push_back(spirv.substr(0, spirv.size() - std::string_view(".spv").size()));
    }
    return sources;
}

bool ShaderReload::rebuild(const std::string& source)
{
    std::string compiled = (std::filesystem::temp_directory_path() / "pixora-live-XXXXXX").string();
    const int handle = mkstemp(compiled.data());
    if (handle < 0) {
        SDL_Log("cannot make a temporary file to compile %s into: %s", source.c_str(), std::strerror(errno));
        return false;
    }
    close(handle);
    std::string output;
    // The build's own flags, so what works here builds there.
    const int status = run_capturing(shell_quoted(glslc_) + " " PIXORA_GLSLC_FLAGS " " + shell_quoted(source) + " -o " +
                                         shell_quoted(compiled),
                                     output);
    std::vector<char> fresh = status == 0 ? read_bytes(compiled) : std::vector<char>();
    std::filesystem::remove(compiled);
    if (status != 0) {
        SDL_Log("%s did not compile; the last good pipeline keeps drawing:\n%s", source.c_str(), output.c_str());
        return false;
    }
    std::map<std::string, std::vector<char>> programs = drawing_;
    programs[source] = std::move(fresh);
    const std::vector<std::string> both = sources();
    SDL_GPUGraphicsPipeline* pipeline = gfx_.create_basic_pipeline(programs[both[0]], programs[both[1]]);
    if (!pipeline) {
        SDL_Log("%s compiled, but the device refused the pipeline; the last good one keeps drawing", source.c_str());
        return false;
    }
    SDL_ReleaseGPUGraphicsPipeline(gfx_.device, gfx_.pipeline);
    gfx_.pipeline = pipeline;
    drawing_ = std::move(programs);
    SDL_Log("Rebuilt the pipeline with %s", source.c_str());
    return true;
}

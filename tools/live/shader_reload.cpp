#include "shader_reload.h"

#include "shader_programs.h"

#include <SDL3/SDL_log.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

namespace {

std::string read_bytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool write_bytes(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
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

} // namespace

ShaderReload::ShaderReload(Gfx& gfx, std::string glslc) : gfx_(gfx), glslc_(std::move(glslc))
{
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
    const std::string spirv = source + ".spv";
    const std::string fresh = spirv + ".live";
    std::string output;
    // The build's own flags, so what works here builds there.
    const int status = run_capturing(shell_quoted(glslc_) + " " PIXORA_GLSLC_FLAGS " " + shell_quoted(source) + " -o " +
                                         shell_quoted(fresh),
                                     output);
    if (status != 0) {
        std::filesystem::remove(fresh);
        SDL_Log("%s did not compile; the last good pipeline keeps drawing:\n%s", source.c_str(), output.c_str());
        return false;
    }
    const std::string good = read_bytes(spirv);
    std::error_code error;
    std::filesystem::rename(fresh, spirv, error);
    if (error) {
        SDL_Log("cannot replace %s: %s", spirv.c_str(), error.message().c_str());
        return false;
    }
    SDL_GPUGraphicsPipeline* pipeline = nullptr;
    try {
        pipeline = gfx_.create_basic_pipeline();
    } catch (const std::exception& failure) {
        SDL_Log("%s", failure.what());
    }
    if (!pipeline) {
        // Back to the program that works, so the next start draws too.
        write_bytes(spirv, good);
        SDL_Log("%s compiled, but the device refused the pipeline; the last good one keeps drawing", source.c_str());
        return false;
    }
    SDL_ReleaseGPUGraphicsPipeline(gfx_.device, gfx_.pipeline);
    gfx_.pipeline = pipeline;
    SDL_Log("Rebuilt the pipeline with %s", source.c_str());
    return true;
}

/*
 * Turns an edited shader source into a new graphics pipeline while the old one goes on drawing.
 * rebuild() runs the compiler into a fresh temporary folder, reads the result back, and joins it
 * with the other stage's bytes kept in drawing_. The Gfx's pipeline and drawing_ change together,
 * and only after the device has accepted the new pair. Each earlier failure returns with both as
 * they were.
 */
#include "shader_reload.h"

#include "shader_programs.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_process.h>
#include <SDL3/SDL_properties.h>
#include <SDL3/SDL_stdinc.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <system_error>

namespace {

// A file that cannot be opened gives an empty vector, not an error.
std::vector<char> read_bytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Runs the compiler on the arguments, with no shell between; its exit
// status with what it printed (stdout and stderr) in output, or -1 when it
// could not be started at all (output then says why).
int run_capturing(const std::vector<std::string>& words, std::string& output)
{
    // The pointers lead into words, so words must stay unchanged until the process is created; the
    // null entry marks the end of the list.
    std::vector<const char*> args;
    for (const std::string& word : words) {
        args.push_back(word.c_str());
    }
    args.push_back(nullptr);
    const SDL_PropertiesID properties = SDL_CreateProperties();
    SDL_SetPointerProperty(properties, SDL_PROP_PROCESS_CREATE_ARGS_POINTER, args.data());
    SDL_SetNumberProperty(properties, SDL_PROP_PROCESS_CREATE_STDIN_NUMBER, SDL_PROCESS_STDIO_NULL);
    // Output goes to a pipe this program reads, and stderr joins it, so the compiler's errors
    // arrive in the one text that is logged.
    SDL_SetNumberProperty(properties, SDL_PROP_PROCESS_CREATE_STDOUT_NUMBER, SDL_PROCESS_STDIO_APP);
    SDL_SetBooleanProperty(properties, SDL_PROP_PROCESS_CREATE_STDERR_TO_STDOUT_BOOLEAN, true);
    SDL_Process* process = SDL_CreateProcessWithProperties(properties);
    SDL_DestroyProperties(properties);
    if (!process) {
        output = SDL_GetError();
        return -1;
    }
    size_t size = 0;
    int status = -1;
    // Reads until the compiler has ended and fills in its exit status, so the calling thread waits
    // for the whole compilation.
    if (void* printed = SDL_ReadProcess(process, &size, &status)) {
        output.assign(static_cast<const char*>(printed), size);
        SDL_free(printed);
    }
    SDL_DestroyProcess(process);
    return status;
}

// A folder of this process's own in the temporary folder, for the
// compiler's output: made new, so no file anyone else made is written.
std::filesystem::path private_folder(std::error_code& error)
{
    static unsigned made = 0;
    std::random_device random;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    for (int attempt = 0; !error && attempt < 16; ++attempt) {
        const std::filesystem::path folder =
            temporary / ("pixora-live-" + std::to_string(random()) + "-" + std::to_string(made++));
        // create_directory gives false without an error when the name is already taken, and the
        // loop then tries another; a real error ends the loop.
        if (std::filesystem::create_directory(folder, error)) {
            return folder;
        }
    }
    // All 16 names were taken: an error is set here so the caller has a reason to print beside the
    // empty path.
    if (!error) {
        error = std::make_error_code(std::errc::file_exists);
    }
    return {};
}

// The build's SPIR-V of a source.
std::string spirv_of(const std::string& source)
{
    return source + ".spv";
}

} // namespace

ShaderReload::ShaderReload(Gfx& gfx, std::string glslc) : gfx_(gfx), glslc_(std::move(glslc))
{
    // Both stages are loaded at the start, because the first edit of one needs the other's bytes
    // to make a pipeline.
    for (const std::string& source : sources()) {
        drawing_[source] = read_bytes(spirv_of(source));
    }
}

std::vector<std::string> ShaderReload::sources()
{
    // The pipeline's programs, by their GLSL sources beside the SPIR-V.
    std::vector<std::string> sources;
    // Cuts the ending off, so a path "a.vert.spv" becomes "a.vert"; spirv_of() puts it back. The
    // vertex program comes first, and rebuild() relies on that order.
    for (const std::string spirv : {shader_programs::BASIC_VERT, shader_programs::BASIC_FRAG}) {
        sources.push_back(spirv.substr(0, spirv.size() - std::string_view(".spv").size()));
    }
    return sources;
}

bool ShaderReload::rebuild(const std::string& source)
{
    if (!compiler_found_) {
        return false;
    }
    std::error_code error;
    const std::filesystem::path folder = private_folder(error);
    if (folder.empty()) {
        SDL_Log("cannot make a temporary folder to compile %s in: %s", source.c_str(), error.message().c_str());
        return false;
    }
    const std::string compiled = (folder / "program.spv").string();
    // The build's own flags, so what works here builds there.
    std::vector<std::string> words{glslc_};
    // The flags are split at white space alone, so a flag with a space inside it would arrive as
    // two arguments.
    std::istringstream flags(PIXORA_GLSLC_FLAGS);
    for (std::string flag; flags >> flag;) {
        words.push_back(flag);
    }
    words.insert(words.end(), {source, "-o", compiled});
    std::string output;
    const int status = run_capturing(words, output);
    // Read before the folder is removed on the next line, since the compiled file goes with it.
    std::vector<char> fresh = status == 0 ? read_bytes(compiled) : std::vector<char>();
    std::filesystem::remove_all(folder, error);
    if (status < 0) {
        compiler_found_ = false;
        SDL_Log("cannot start the shader compiler %s (%s): edited shaders are not rebuilt; put glslc (from the "
                "Vulkan SDK) on the PATH to have them",
                glslc_.c_str(), output.c_str());
        return false;
    }
    if (status != 0) {
        SDL_Log("%s did not compile; the last good pipeline keeps drawing:\n%s", source.c_str(), output.c_str());
        return false;
    }
    // Works on a copy, so a pipeline the device refuses leaves drawing_ matching what is on
    // screen.
    std::map<std::string, std::vector<char>> programs = drawing_;
    programs[source] = std::move(fresh);
    const std::vector<std::string> both = sources();
    SDL_GPUGraphicsPipeline* pipeline = gfx_.create_basic_pipeline(programs[both[0]], programs[both[1]]);
    if (!pipeline) {
        SDL_Log("%s compiled, but the device refused the pipeline; the last good one keeps drawing", source.c_str());
        return false;
    }
    // The old pipeline is given up only now that its successor exists; SDL puts off the actual
    // freeing until the GPU no longer uses it.
    SDL_ReleaseGPUGraphicsPipeline(gfx_.device, gfx_.pipeline);
    gfx_.pipeline = pipeline;
    drawing_ = std::move(programs);
    SDL_Log("Rebuilt the pipeline with %s", source.c_str());
    return true;
}

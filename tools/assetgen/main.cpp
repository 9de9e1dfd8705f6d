// pixora-assetgen: writes the demo's models, textures and music into a folder.
//   pixora-assetgen <assets-folder> [models] [textures] [music] [--bake-cache <folder>]
// With no part named, every part is written. Output is the same bytes on every
// run. The models' light is baked, or taken from the cache folder where it was
// baked from the same meshes by the same baker before (bake/bake_cache.h). A file in the folder that no run of the generator wrote (an author's
// own model or texture) stops it before it writes anything (generated_files.h).
#include "models/models.h"
#include "music/music.h"

#include "cli.h"
#include "generated_files.h"
#include "log.h"

#include <SDL3/SDL_log.h>

#include <exception>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

int main(int argc, char** argv)
{
    tool_log::install("pixora-assetgen");
    CLI::App app{"Writes the demo's models, textures and music into a folder, the same bytes on every run.",
                 "pixora-assetgen"};
    cli::add_version(app);
    std::string folder;
    std::vector<std::string> part_names;
    app.add_option("folder", folder, "the folder to write into (the build uses assets/)")
        ->required()
        ->transform(cli::caller_path());
    app.add_option("parts", part_names, "models, textures or music; every part when none is named")
        ->check(CLI::IsMember({"models", "textures", "music"}));
    std::string bake_cache;
    app.add_option("--bake-cache", bake_cache,
                   "a folder to keep the models' baked light in, so the next run bakes only what changed")
        ->transform(cli::caller_path());
    if (auto status = cli::parse(app, argc, argv)) {
        return *status;
    }

    const std::set<std::string> parts(part_names.begin(), part_names.end());
    const auto wanted = [&](const char* part) { return parts.empty() || parts.contains(part); };
    std::vector<GeneratedFile> files;
    try {
        const BakeCache cache(bake_cache);
        using Make = std::function<std::vector<GeneratedFile>()>;
        const std::pair<const char*, Make> makers[] = {
            {"models", [&] { return model_files(cache); }}, {"textures", texture_files}, {"music", music_files}};
        for (const auto& [part, make] : makers) {
            if (wanted(part)) {
                std::vector<GeneratedFile> made = make();
                files.insert(files.end(), std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
            }
        }
    } catch (const std::exception& error) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "cannot make the assets: %s", error.what());
        return 1;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    GeneratedFiles written(folder);
    const std::vector<std::string> foreign = written.foreign(files);
    for (const std::string& name : foreign) {
        const std::string path = (std::filesystem::path(folder) / name).string();
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                     "%s is not what a build wrote there (a model, texture or sound put in its place, or a copy), "
                     "so the build stops before writing any asset. To keep it, move it out of the folder, where "
                     "the build writes its own; to let the build replace it, delete it.",
                     path.c_str());
    }
    if (!foreign.empty()) {
        return 1;
    }
    const std::vector<GeneratedFiles::Failure> failures = written.write(files);
    for (const GeneratedFiles::Failure& failure : failures) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s; choose a folder you may write to", failure.message.c_str());
    }
    return failures.empty() ? 0 : 1;
}

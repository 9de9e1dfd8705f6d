// pixora-assetgen: writes the demo's models, textures and music into a folder.
//   pixora-assetgen <assets-folder> [models] [textures] [music]
// With no part named, every part is written. Output is the same bytes on every run.
#include "models/models.h"
#include "music/music.h"

#include "cli.h"
#include "log.h"

#include <SDL3/SDL_log.h>

#include <exception>
#include <filesystem>
#include <set>
#include <string>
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
    if (auto status = cli::parse(app, argc, argv)) {
        return *status;
    }

    const std::set<std::string> parts(part_names.begin(), part_names.end());
    const auto wanted = [&](const char* part) { return parts.empty() || parts.contains(part); };
    try {
        std::filesystem::create_directories(folder);
        if (wanted("models")) {
            write_models(folder);
        }
        if (wanted("textures")) {
            write_textures(folder);
        }
        if (wanted("music")) {
            write_music(folder);
        }
    } catch (const std::exception& error) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "cannot write into %s: %s; choose a folder you may write to",
                     folder.c_str(), error.what());
        return 1;
    }
    return 0;
}

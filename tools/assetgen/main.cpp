// pixora-assetgen: writes the demo's models, textures and music into a folder.
//   pixora-assetgen <assets-folder> [models] [textures] [music]
// With no part named, every part is written. Output is the same bytes on every run.
#include "models/models.h"
#include "music/music.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <set>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <assets-folder> [models] [textures] [music]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::set<std::string> parts;
    for (int i = 2; i < argc; ++i) {
        const std::string part = argv[i];
        if (part != "models" && part != "textures" && part != "music") {
            std::fprintf(stderr, "unknown part '%s': expected models, textures or music\n", argv[i]);
            return 2;
        }
        parts.insert(part);
    }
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
        std::fprintf(stderr, "pixora-assetgen: %s\n", error.what());
        return 1;
    }
    return 0;
}

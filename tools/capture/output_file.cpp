/*
 * Stages an output under a temporary name beside its destination and renames it into place once
 * finished. create comes first, the caller then writes to path(), and commit ends it; a file never
 * committed is deleted with its object. PNGs are instead encoded in memory and handed over whole.
 */
#include "output_file.h"

#include "base/explained_error.h"
#include "base/platform_files.h"

#include <SDL3/SDL_log.h>
#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

StagedFile::~StagedFile()
{
    if (!path_.empty()) {
        std::remove(path_.c_str());
    }
}

void StagedFile::create(const std::string& output)
{
    // Hidden, and named after the output, so a glance at the folder tells what it is.
    const fs::path target(output);
    const std::string extension = target.extension().string();
    // out/pixora.mp4 gives out/.pixora.partial-XXXXXX.mp4: the shared folder keeps the later
    // rename within one filesystem, and mkstemps needs the extension's length to find the X's
    // before it.
    std::string name = (target.parent_path() / ("." + target.stem().string() + ".partial-XXXXXX" + extension)).string();
    const int descriptor = mkstemps(name.data(), static_cast<int>(extension.size()));
    if (descriptor < 0) {
        throw ExplainedError("cannot write beside " + output + ": " + std::strerror(errno));
    }
    close(descriptor);
    output_ = output;
    path_ = name;
}

bool StagedFile::commit()
{
    if (std::rename(path_.c_str(), output_.c_str()) != 0) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "cannot put the finished %s in its place: %s", output_.c_str(),
                     std::strerror(errno));
        return false;
    }
    // Empty tells the destructor nothing is left to remove; after a failed rename path_ stays set,
    // so the temporary file still goes.
    path_.clear();
    return true;
}

bool write_png_file(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba)
{
    std::vector<uint8_t> png;
    const auto append = [](void* to, void* bytes, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(to);
        out->insert(out->end(), static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + size);
    };
    // A failed encoding short-circuits before replace_file, leaving the path untouched.
    return stbi_write_png_to_func(append, &png, static_cast<int>(width), static_cast<int>(height), 4, rgba.data(),
                                  static_cast<int>(width * 4)) != 0 &&
        replace_file(path.c_str(), png.data(), png.size()) == 0;
}

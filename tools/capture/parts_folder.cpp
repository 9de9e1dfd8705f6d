/*
 * Makes a uniquely named folder next to the video, names the part files inside it, and deletes it
 * with its contents on destruction.
 */
#include "parts_folder.h"

#include <SDL3/SDL_log.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

PartsFolder::~PartsFolder()
{
    if (!path_.empty()) {
        std::error_code ignored;
        // The error_code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::filesystem::remove_all(path_, ignored);
    }
}

bool PartsFolder::create(const std::string& video)
{
    std::string name = video + ".parts-XXXXXX";
    if (!mkdtemp(name.data())) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "cannot create a folder for the video's parts beside %s: %s",
                     video.c_str(), std::strerror(errno));
        return false;
    }
    path_ = name;
    return true;
}

std::string PartsFolder::part(size_t i) const
{
    return (path_ / ("part" + std::to_string(i) + ".mp4")).string();
}

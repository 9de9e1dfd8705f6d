/*
 * Makes a uniquely named folder beside the video, names the part files in it, and deletes it with
 * its contents on destruction.
 */
#include "parts_folder.h"

#include "base/explained_error.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

PartsFolder::~PartsFolder()
{
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

void PartsFolder::create(const std::string& video)
{
    std::string name = video + ".parts-XXXXXX";
    // mkdtemp fills in the six X in name's own buffer, so name then holds the real path.
    if (!mkdtemp(name.data())) {
        throw ExplainedError("cannot create a folder for the video's parts beside " + video + ": " +
                             std::strerror(errno));
    }
    path_ = name;
}

std::string PartsFolder::part(size_t i) const
{
    return (path_ / ("part" + std::to_string(i) + ".mp4")).string();
}

// Replaces the demo's models and textures when their files change: the new
// file is read and checked first (the GLB reader, the PNG decode), and only a
// file whose every mesh the demo draws is accepted replaces what is on the
// GPU; a refused file leaves the last good one drawing and says why. The old
// GPU objects are released (SDL frees them once the frame in flight is done).
// Works on the resource manager; owns nothing. Main thread.
#pragma once

#include "resman/resman.h"

#include <string>
#include <vector>

class AssetReload {
public:
    explicit AssetReload(Resman& resman);

    // The model and texture files the demo loads.
    static std::vector<std::string> files();
    // Reloads one of files(); false after a message when the file was refused.
    bool reload(const std::string& path);

private:
    bool reload_model(const std::string& path);
    bool reload_texture(const std::string& path);

    Resman& resman_;
};

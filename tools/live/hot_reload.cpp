/*
 * Polls three file watches at a limited pace and passes each changed path to the shader, asset or
 * track reload. A watch remembers the new state as it reports it, so a file that was refused is
 * tried again only after its next change.
 */
#include "hot_reload.h"

#include "demo_content.h"
#include "demo_tracks.h"

#include <SDL3/SDL_log.h>

HotReload::HotReload(Gfx& gfx, Resman& resman, std::string glslc)
    : shaders_(gfx, std::move(glslc)), shader_files_(ShaderReload::sources()), assets_(resman),
      asset_files_(AssetReload::files()), track_files_(track_files())
{
}

std::vector<std::string> HotReload::track_files()
{
    std::vector<std::string> files;
    for (const char* name : demo_content::TRACK_NAMES) {
        files.emplace_back(track_file_name(demo_content::TRACK_BASE, name));
    }
    return files;
}

void HotReload::check(SyncTimer& timer, Clock::time_point now)
{
    if (now - last_ < INTERVAL) {
        return;
    }
    last_ = now;
    for (const std::string& source : shader_files_.changed()) {
        shaders_.rebuild(source);
    }
    for (const std::string& path : asset_files_.changed()) {
        assets_.reload(path);
    }
    // Seen even while the editor holds the tracks, so a save of its own is not read back later.
    for (const std::string& path : track_files_.changed()) {
        if (!timer.device->ctxt) {
            reload_track(timer, path);
        }
    }
}

void HotReload::reload_track(SyncTimer& timer, const std::string& path)
{
    // The list is built in the order of TRACK_NAMES, so the index of the matching path also gives
    // the track's name.
    const std::vector<std::string> files = track_files();
    for (size_t i = 0; i < files.size(); ++i) {
        if (files[i] != path) {
            continue;
        }
        SyncTrack* track = get_track(timer.device, demo_content::TRACK_NAMES[i]);
        // Starts empty so that the message below can tell whether the reader gave a reason; with
        // no track, or no reason given, the fixed words are used.
        char reason[160] = "";
        if (track && read_track_file(&timer.device->file_functions, path.c_str(), track, reason, sizeof reason) == 0) {
            SDL_Log("Read %s again", path.c_str());
        } else {
            SDL_Log("%s %s; the last good keys stay", path.c_str(), reason[0] ? reason : "cannot be read");
        }
    }
}

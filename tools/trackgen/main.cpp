// pixora-trackgen: writes the demo's track files from its choreography, or
// prints the track files as choreography text (to carry a tracker's edits back
// into the choreography).
//   pixora-trackgen <choreography.txt>
//   pixora-trackgen --export
// Run from the folder that holds the files (the repository root): each track
// is naytos_<name>.track, read and written through the sync library.
#include "choreography.h"

#include "cli.h"
#include "log.h"
#include "sync/device.h"

#include <SDL3/SDL_log.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using demo_content::TRACK_BASE;

int export_tracks()
{
    // A missing file would read as an empty track and print as one, hiding the mistake.
    std::string missing;
    for (const char* name : DEMO_TRACK_NAMES) {
        const std::string file = track_file_name(TRACK_BASE, name);
        if (!std::filesystem::is_regular_file(file)) {
            missing += (missing.empty() ? "" : ", ") + file;
        }
    }
    if (!missing.empty()) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                     "no track file %s in %s: run from the repository root after a build, or write them with "
                     "pixora-trackgen tools/trackgen/choreography.txt",
                     missing.c_str(), std::filesystem::current_path().c_str());
        return 1;
    }
    SyncDevice* device = create_sync_device(TRACK_BASE);
    if (!device) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "cannot create the sync device");
        return 1;
    }
    std::vector<ChoreographyTrack> tracks;
    for (const char* name : DEMO_TRACK_NAMES) {
        const SyncTrack* track = get_track(device, name);
        if (!track) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "cannot read %s: is it a track file?",
                         track_file_name(TRACK_BASE, name));
            destroy_sync_device(device);
            return 1;
        }
        tracks.push_back({name, std::vector<TrackKey>(track->keys, track->keys + track->key_count)});
    }
    destroy_sync_device(device);
    std::fputs(format_choreography(tracks).c_str(), stdout);
    return 0;
}

int write_tracks(const std::string& path)
{
    std::ifstream file(path);
    if (!file) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                     "cannot read %s: name a choreography file, such as tools/trackgen/choreography.txt", path.c_str());
        return 1;
    }
    std::stringstream text;
    text << file.rdbuf();
    const Choreography choreography = parse_choreography(text.str());
    for (const std::string& error : choreography.errors) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s:%s", path.c_str(), error.c_str());
    }
    // A misspelt name would write a file that the demo never reads.
    const std::set<std::string> DEMO_TRACKS(std::begin(DEMO_TRACK_NAMES), std::end(DEMO_TRACK_NAMES));
    std::string demo_reads;
    for (const char* name : DEMO_TRACK_NAMES) {
        demo_reads += (demo_reads.empty() ? "" : ", ") + std::string(name);
    }
    bool known = true;
    for (const ChoreographyTrack& track : choreography.tracks) {
        if (!DEMO_TRACKS.contains(track.name)) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s: unknown track '%s'; the demo reads %s", path.c_str(),
                         track.name.c_str(), demo_reads.c_str());
            known = false;
        }
    }
    if (!choreography.errors.empty() || !known) {
        return 1;
    }

    SyncDevice* device = create_sync_device(TRACK_BASE);
    if (!device) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "cannot create the sync device");
        return 1;
    }
    int result = 0;
    for (const ChoreographyTrack& track : choreography.tracks) {
        // A fresh track, not one read from an older file, so no stale key survives.
        const int32_t index = add_track(device, track.name.c_str());
        for (const TrackKey& key : track.keys) {
            if (index < 0 || put_key(device->tracks[index], key) != 0) {
                result = 1;
            }
        }
    }
    if (result != 0 || save_all_tracks(device) != 0) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "cannot write the track files into %s: run where you may write",
                     std::filesystem::current_path().c_str());
        result = 1;
    }
    destroy_sync_device(device);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    tool_log::install("pixora-trackgen");
    CLI::App app{"Writes the demo's track files (naytos_<track>.track) in the working folder from a choreography, "
                 "or prints the track files as choreography text.",
                 "pixora-trackgen"};
    cli::add_version(app);
    std::string choreography;
    bool export_text = false;
    auto* file_option = app.add_option("choreography", choreography, "the choreography text to write the tracks from")
                            ->transform(cli::caller_path());
    auto* export_option =
        app.add_flag("--export", export_text, "print the track files of the working folder as choreography text");
    file_option->excludes(export_option);
    if (auto status = cli::parse(app, argc, argv)) {
        return *status;
    }
    if (choreography.empty() && !export_text) {
        return cli::usage_error(app, "name a choreography file, or ask for --export");
    }
    return export_text ? export_tracks() : write_tracks(choreography);
}

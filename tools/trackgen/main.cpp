// pixora-trackgen: writes the demo's track files from its choreography, or
// prints the track files as choreography text (to carry a tracker's edits back
// into the choreography).
//   pixora-trackgen <choreography.txt>
//   pixora-trackgen --export
// Run from the folder that holds the files (the repository root): each track
// is naytos_<name>.track, read and written through the sync library.
#include "choreography.h"

#include "sync/device.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

int export_tracks()
{
    SyncDevice* device = create_sync_device("naytos");
    if (!device) {
        std::fprintf(stderr, "cannot create the sync device\n");
        return 1;
    }
    std::vector<ChoreographyTrack> tracks;
    for (const char* name : DEMO_TRACK_NAMES) {
        const SyncTrack* track = get_track(device, name);
        if (!track) {
            std::fprintf(stderr, "cannot read the track %s\n", name);
            destroy_sync_device(device);
            return 1;
        }
        tracks.push_back({name, std::vector<TrackKey>(track->keys, track->keys + track->key_count)});
    }
    destroy_sync_device(device);
    std::fputs(format_choreography(tracks).c_str(), stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <choreography.txt>\n       %s --export\n", argv[0], argv[0]);
        return 2;
    }
    if (std::string(argv[1]) == "--export") {
        return export_tracks();
    }
    std::ifstream file(argv[1]);
    if (!file) {
        std::fprintf(stderr, "%s: cannot read the file\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << file.rdbuf();
    const Choreography choreography = parse_choreography(text.str());
    for (const std::string& error : choreography.errors) {
        std::fprintf(stderr, "%s:%s\n", argv[1], error.c_str());
    }
    // A misspelt name would write a file that the demo never reads.
    const std::set<std::string> DEMO_TRACKS(std::begin(DEMO_TRACK_NAMES), std::end(DEMO_TRACK_NAMES));
    bool known = true;
    for (const ChoreographyTrack& track : choreography.tracks) {
        if (!DEMO_TRACKS.contains(track.name)) {
            std::fprintf(stderr,
                         "%s: unknown track '%s'; the demo reads exit, phase, shake_intensity, uliuli, "
                         "cam.y, cam.x and luukku_rot\n",
                         argv[1], track.name.c_str());
            known = false;
        }
    }
    if (!choreography.errors.empty() || !known) {
        return 1;
    }

    SyncDevice* device = create_sync_device("naytos");
    if (!device) {
        std::fprintf(stderr, "cannot create the sync device\n");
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
        std::fprintf(stderr, "cannot write the track files\n");
        result = 1;
    }
    destroy_sync_device(device);
    return result;
}

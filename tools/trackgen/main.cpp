// pixora-trackgen: writes the demo's track files from its choreography, or
// prints a folder of track files as choreography text (for a demo whose keys
// live in track files alone).
//   pixora-trackgen <choreography.txt>
//   pixora-trackgen --export
// Run from the folder that holds the files (the repository root): each track
// is naytos_<name>.track, read and written through the sync library. The build
// runs the first form, which writes a track file only while it holds what a
// build last wrote there (generated_files.h): a demo's save or a copied file
// stops it before it writes anything.
#include "choreography.h"

#include "cli.h"
#include "demo_tracks.h"
#include "generated_files.h"
#include "log.h"
#include "sync/track_file.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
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
using demo_content::TRACK_NAMES;

int export_tracks()
{
    // A missing file would read as an empty track and print as one, hiding the mistake.
    std::string missing;
    for (const char* name : TRACK_NAMES) {
        const std::string file = track_file_name(TRACK_BASE, name);
        if (!std::filesystem::is_regular_file(file)) {
            missing += (missing.empty() ? "" : ", ") + file;
        }
    }
    if (!missing.empty()) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                     "no track file %s in %s: run from the repository root after a build, or write them with "
                     "pixora-trackgen %s",
                     missing.c_str(), std::filesystem::current_path().c_str(), CHOREOGRAPHY_PATH);
        return 1;
    }
    // A refused file would print as an empty track, as a missing one would.
    std::vector<ChoreographyTrack> tracks;
    bool refused = false;
    for (const char* name : TRACK_NAMES) {
        SyncTrack* track = create_sync_track(name);
        char reason[160] = "";
        if (!track ||
            read_track_file(&stdio_track_files, track_file_name(TRACK_BASE, name), track, reason, sizeof reason) != 0) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s %s", track_file_name(TRACK_BASE, name),
                         reason[0] ? reason : "cannot be read");
            refused = true;
        } else {
            tracks.push_back({name, std::vector<TrackKey>(track->keys, track->keys + track->key_count)});
        }
        if (track) {
            destroy_sync_track(track);
        }
    }
    if (refused) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "nothing was printed: mend or delete the files named above");
        return 1;
    }
    std::fputs(ChoreographyText().render(tracks).c_str(), stdout);
    return 0;
}

int write_tracks(const std::string& path)
{
    std::ifstream file(path);
    if (!file) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                     "cannot read %s: name a choreography file, such as %s", path.c_str(), CHOREOGRAPHY_PATH);
        return 1;
    }
    std::stringstream text;
    text << file.rdbuf();
    const ChoreographyText choreography(text.str());
    for (const std::string& error : choreography.errors()) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s:%s", path.c_str(), error.c_str());
    }
    // A misspelt name would write a file that the demo never reads.
    const std::set<std::string> DEMO_TRACKS(std::begin(TRACK_NAMES), std::end(TRACK_NAMES));
    std::string demo_reads;
    for (const char* name : TRACK_NAMES) {
        demo_reads += (demo_reads.empty() ? "" : ", ") + std::string(name);
    }
    bool known = true;
    for (const ChoreographyTrack& track : choreography.tracks()) {
        if (!DEMO_TRACKS.contains(track.name)) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s: unknown track '%s'; the demo reads %s", path.c_str(),
                         track.name.c_str(), demo_reads.c_str());
            known = false;
        }
    }
    if (!choreography.errors().empty() || !known) {
        return 1;
    }

    // Every track the demo reads gets its file, an empty one when the text
    // has no key for it, so no older file outlives its keys.
    std::vector<ChoreographyTrack> tracks;
    for (const char* name : TRACK_NAMES) {
        const auto& read = choreography.tracks();
        const auto found =
            std::find_if(read.begin(), read.end(), [&](const ChoreographyTrack& t) { return t.name == name; });
        tracks.push_back(found != read.end() ? *found : ChoreographyTrack{name, {}});
    }
    const std::vector<GeneratedFile> files = track_files(tracks, TRACK_BASE);
    GeneratedFiles written(".");
    const std::vector<std::string> foreign = written.foreign(files);
    for (const std::string& name : foreign) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                     "%s holds keys that no build wrote (the demo's save, or a copied file), so the build stops "
                     "before writing any track file. To keep them, open them in the editor and save: "
                     "build/pixora-tracker, started at the repository root, takes them into %s, and Ctrl-S writes "
                     "it. To drop them, delete %s.",
                     name.c_str(), CHOREOGRAPHY_PATH, name.c_str());
    }
    if (!foreign.empty()) {
        return 1;
    }
    const std::vector<GeneratedFiles::Failure> failures = written.write(files);
    for (const GeneratedFiles::Failure& failure : failures) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s in %s: run where you may write", failure.message.c_str(),
                     std::filesystem::current_path().c_str());
    }
    return failures.empty() ? 0 : 1;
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

// Test helpers for the editor model: key sequences written as text, and a
// demo channel that records what the editor sends as readable lines.
#pragma once

#include "demo_channel.h"
#include "editor.h"

#include <string>
#include <vector>

// Presses the keys of a sequence such as "1.5 Enter Down v Right y": words
// name special keys (Enter Esc Del Ins BS Up Down Left Right PgUp PgDn Home
// End Space ^R ^S ^C F1), any other word is typed character by character. False as
// soon as the editor asks to quit.
bool press_keys(Editor& editor, const std::string& sequence);

// "put a 4 1.5 1", "remove a 4", "seek 3", "pause 1", "save".
class RecordingChannel : public DemoChannel {
public:
    void put_key(const std::string& track, const TrackKey& key) override;
    void remove_key(const std::string& track, int32_t row) override;
    void seek(int32_t row) override;
    void pause(bool paused) override;
    void save_all() override;

    std::vector<std::string> sent;
};

// "row:value:interpolation" for every key of the track, separated by spaces.
std::string keys_text(const SyncTrack* track);

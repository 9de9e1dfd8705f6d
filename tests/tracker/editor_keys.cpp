/*
 * Drives an editor from readable key sequences and turns what it does back into text that tests
 * can compare. press_keys feeds the editor one key at a time; the editor calls the recording
 * channel where a demo would be told, and each call adds one line to sent, in order. keys_text
 * shows the resulting track in the same number format as the channel's lines.
 */
#include "editor_keys.h"

#include "cell_text.h"

#include <map>
#include <sstream>

bool press_keys(Editor& editor, const std::string& sequence)
{
    static const std::map<std::string, KeyPress::Kind> special = {
        {"Enter", KeyPress::Enter},   {"Esc", KeyPress::Escape},  {"Del", KeyPress::Delete},
        {"BS", KeyPress::Backspace},  {"Up", KeyPress::Up},       {"Down", KeyPress::Down},
        {"Left", KeyPress::Left},     {"Right", KeyPress::Right}, {"PgUp", KeyPress::PageUp},
        {"PgDn", KeyPress::PageDown}, {"Home", KeyPress::Home},   {"End", KeyPress::End},
        {"^R", KeyPress::CtrlR},      {"^S", KeyPress::CtrlS},    {"^C", KeyPress::CtrlC},
        {"Ins", KeyPress::Insert},    {"F1", KeyPress::F1},
    };
    std::istringstream words(sequence);
    std::string word;
    while (words >> word) {
        // Reading by words drops whitespace, so the space key needs a name and a branch of its
        // own.
        if (word == "Space") {
            if (!editor.press({KeyPress::Char, ' '})) {
                return false;
            }
        } else if (const auto found = special.find(word); found != special.end()) {
            if (!editor.press({found->second, 0})) {
                return false;
            }
        } else {
            // A misspelt key name is not an error: "Entr" would be typed as four characters.
            for (const char c : word) {
                if (!editor.press({KeyPress::Char, c})) {
                    return false;
                }
            }
        }
    }
    return true;
}

void RecordingChannel::put_key(const std::string& track, const TrackKey& key)
{
    sent.push_back("put " + track + " " + std::to_string(key.row) + " " + format_value(key.value) + " " +
                   std::to_string(key.interpolation));
}

void RecordingChannel::remove_key(const std::string& track, int32_t row)
{
    sent.push_back("remove " + track + " " + std::to_string(row));
}

void RecordingChannel::seek(int32_t row)
{
    sent.push_back("seek " + std::to_string(row));
}

void RecordingChannel::pause(bool paused)
{
    sent.push_back(paused ? "pause 1" : "pause 0");
}

void RecordingChannel::save_all()
{
    sent.push_back("save");
}

std::string keys_text(const SyncTrack* track)
{
    std::string text;
    // The separator goes before every key but the first, so a track without keys gives an empty
    // string.
    for (int32_t i = 0; i < track->key_count; ++i) {
        const TrackKey& k = track->keys[i];
        text += (i ? " " : "") + std::to_string(k.row) + ":" + format_value(k.value) + ":" +
            std::to_string(k.interpolation);
    }
    return text;
}

// Fuzzes the choreography text, the author's document: the input is the whole
// text. A text that reads without mistakes must come back byte for byte when
// its keys are written back unchanged, and an edit of its keys (values
// changed, keys moved a row, removed and added) written into it must read
// back as exactly the edited keys, bit for bit.
#include "choreography.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace {

// The same keys in each track of the same name; a track that loses its
// first line may come later in the text, so the order of tracks is free.
bool same_keys(const std::vector<ChoreographyTrack>& a, const std::vector<ChoreographyTrack>& b)
{
    std::map<std::string, const ChoreographyTrack*> by_name;
    for (const ChoreographyTrack& track : b) {
        by_name[track.name] = &track;
    }
    if (a.size() != b.size() || by_name.size() != b.size()) {
        return false;
    }
    for (const ChoreographyTrack& x : a) {
        const auto found = by_name.find(x.name);
        if (found == by_name.end() || found->second->keys.size() != x.keys.size()) {
            return false;
        }
        for (size_t k = 0; k < x.keys.size(); ++k) {
            const TrackKey& p = x.keys[k];
            const TrackKey& q = found->second->keys[k];
            if (p.row != q.row || std::bit_cast<uint32_t>(p.value) != std::bit_cast<uint32_t>(q.value) ||
                p.interpolation != q.interpolation) {
                return false;
            }
        }
    }
    return true;
}

// Every third key gets a new value, every third moves a row later where
// that row is free, every sixth goes; a new key follows the last.
ChoreographyTrack edited(const ChoreographyTrack& track)
{
    std::set<int32_t> taken;
    for (const TrackKey& key : track.keys) {
        taken.insert(key.row);
    }
    ChoreographyTrack out{track.name, {}, {}};
    for (size_t i = 0; i < track.keys.size(); ++i) {
        TrackKey key = track.keys[i];
        const int32_t origin = key.row;
        if (i % 6 == 5) {
            continue;
        }
        if (i % 3 == 0 && std::abs(key.value) < 1e30f) {
            key.value += 1.0f;
        } else if (i % 3 == 1 && key.row < LAST_ROW && !taken.contains(key.row + 1)) {
            taken.erase(key.row);
            key.row += 1;
            taken.insert(key.row);
        }
        out.keys.push_back(key);
        out.origins.push_back(origin);
    }
    const int32_t last = track.keys.empty() ? 0 : track.keys.back().row;
    if (last + 3 <= LAST_ROW && !taken.contains(last + 3)) {
        out.keys.push_back({last + 3, 0.25f, Linear});
        out.origins.push_back(std::nullopt);
    }
    // Sorted by row, as the writer takes them; a key moved a row stays in its place.
    for (size_t i = 1; i < out.keys.size(); ++i) {
        for (size_t j = i; j > 0 && out.keys[j - 1].row > out.keys[j].row; --j) {
            std::swap(out.keys[j - 1], out.keys[j]);
            std::swap(out.origins[j - 1], out.origins[j]);
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ChoreographyText read(text);
    if (!read.errors().empty()) {
        return 0;
    }
    if (read.render(read.tracks(), read.bookmarks()) != text) {
        std::abort(); // unchanged keys changed the text
    }
    std::vector<ChoreographyTrack> edits;
    for (const ChoreographyTrack& track : read.tracks()) {
        edits.push_back(edited(track));
    }
    const ChoreographyText again(read.render(edits, read.bookmarks()));
    if (!again.errors().empty()) {
        std::abort(); // the writer wrote a text its reader refuses
    }
    std::vector<ChoreographyTrack> with_keys;
    for (const ChoreographyTrack& track : edits) {
        if (!track.keys.empty()) {
            with_keys.push_back(track);
        }
    }
    if (!same_keys(again.tracks(), with_keys)) {
        std::abort(); // the edited keys did not come back as written
    }
    return 0;
}

// Undo and redo for the editor: each step is the list of key changes one
// action made (one for a typed key, many for a paste), each with the key
// before and after, so a step can be replayed either way. Main thread only.
#pragma once

#include "sync/track.h"

#include <optional>
#include <string>
#include <vector>

// One key's change on a track; an empty side means no key at that row. Each
// side's origin is the row of the document's text the key came from (none:
// new to the text), so a key an edit moves keeps its line.
struct KeyEdit {
    std::string track;
    int32_t row = 0;
    std::optional<TrackKey> before;
    std::optional<TrackKey> after;
    std::optional<int32_t> origin_before;
    std::optional<int32_t> origin_after;
};

using EditStep = std::vector<KeyEdit>;

class EditHistory {
public:
    // A new step; whatever could be redone is forgotten.
    void record(EditStep step);
    // Folds the step into the last one recorded, so that both undo as one: a
    // key both change keeps the last one's "before" and this one's "after".
    void amend(EditStep step);
    // The step to take back (its edits are to be reverted last to first), or nothing.
    std::optional<EditStep> undo();
    // The step to do again, or nothing.
    std::optional<EditStep> redo();

private:
    std::vector<EditStep> done_;
    std::vector<EditStep> undone_;
};

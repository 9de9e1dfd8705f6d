// The editor's document: every track of one folder, in the editor's column
// order, with the marks the author needs (changed since saved; file refused
// at start). The tracks themselves live in a sync device that is never
// connected, so they are read and written by the project's own track-file
// reader and atomic writer. Paths are relative to the working directory,
// which the editor makes the document's folder. Main thread only.
#pragma once

#include "sync/device.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Column {
    SyncTrack* track = nullptr; // owned by the document's device
    bool requested = false;     // the demo has asked for it since the editor started
    bool refused = false;       // its file was refused; left alone unless edited and saved
    bool dirty = false;         // edited since it was last written
};

class Document {
public:
    // Reads every "<base>_<name>.track" file of the working directory. A
    // refused file opens as an empty, marked column and is named in messages().
    explicit Document(const std::string& base);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // False when the base name cannot make a sync device (empty, or starting with '/').
    bool valid() const { return device_ != nullptr; }
    const std::vector<Column>& columns() const { return columns_; }
    const SyncTrack* track(size_t column) const { return columns_[column].track; }
    // The column of the named track, or -1.
    int column_of(std::string_view name) const;
    // The track file of a column, as the writer names it.
    std::string file_of(size_t column) const;

    // The demo asked for the track. A new track gets a column (read from its
    // file when there is one); a track the demo had not asked for yet moves
    // after the ones it has. Its column, or -1 when memory runs out.
    int request(const std::string& name);

    std::optional<TrackKey> key_at(size_t column, int32_t row) const;
    // Sets or replaces the key at its row; false (nothing changed) when memory runs out.
    bool set_key(size_t column, const TrackKey& key);
    // Removes the key at the row; false when there is none.
    bool remove_key(size_t column, int32_t row);

    bool unsaved() const;
    // Writes the file of every changed column, each atomically; a message for
    // each file that could not be written (those columns stay changed).
    std::vector<std::string> save();
    // What reading the folder found worth telling the author.
    const std::vector<std::string>& messages() const { return messages_; }

private:
    // Registers the track and fills it from its file when there is one.
    int add_column(const std::string& name, size_t position);

    SyncDevice* device_ = nullptr;
    std::vector<Column> columns_;
    std::vector<std::string> messages_;
};

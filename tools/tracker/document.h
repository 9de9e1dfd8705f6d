// The editor's document, in the editor's column order, with the marks the
// author needs (changed since saved; file refused at start). It is one of two:
//  - a choreography text (the demo's tools/trackgen/choreography.txt): saving
//    writes the text back with the author's layout kept, then the track files
//    the demo reads, from the same keys, so the two never disagree. Track files
//    that no build or save of the text wrote (the demo's own save, a copy) are
//    taken in at opening, so their keys reach the text at the next save;
//  - a folder of track files, for a demo without a choreography: saving writes
//    the file of every changed track.
// Either keeps the author's bookmarks and which groups of tracks the editor
// shows folded (a view: folding changes no key and leaves nothing unsaved,
// and the next save writes it).
// The document owns its tracks, read and written by the sync library's
// track-file reader and whole-or-nothing writer (sync/track_file.h). Paths
// are relative to the working directory, which holds the track files. Main
// thread only.
#pragma once

#include "choreography.h"
#include "sync/track_file.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct Column {
    SyncTrack* track = nullptr; // owned by the document
    bool requested = false;     // the demo has asked for it since the editor started
    bool refused = false;       // its file was refused; left alone unless edited and saved
    bool dirty = false;         // its keys differ from what was last read or written
    // The keys as last read or written, which an edit compares with: undone
    // back to them, the column is saved again. None when no file holds its
    // keys (taken in from elsewhere, or a write failed).
    std::optional<std::vector<TrackKey>> on_disk = std::vector<TrackKey>{};
    // For a choreography: the row each key (by the row it is at now) stood at
    // in the text as last read or saved, so a key an edit moves keeps its line.
    // A key without one is new to the text.
    std::map<int32_t, int32_t> origins;
};

class Document {
public:
    // The "<base>_<name>.track" files of the working directory. A refused file
    // opens as an empty, marked column and is named in messages().
    explicit Document(const std::string& base);
    // The choreography text at the path; its track files are "<base>_<name>.track"
    // in the working directory. A text that cannot be read, or has mistakes,
    // leaves the document invalid, with messages() saying why.
    Document(const std::string& base, const std::string& choreography_path);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // False when the base name cannot name track files (empty, or starting
    // with '/', as the demo's sync device refuses it), or the choreography
    // cannot be read.
    bool valid() const { return !base_.empty(); }
    // What is open, for the status line.
    std::string source() const;
    const std::vector<Column>& columns() const { return columns_; }
    const SyncTrack* track(size_t column) const { return columns_[column].track; }
    // The column of the named track, or -1.
    int column_of(std::string_view name) const;
    // The track file of a column, as the writer names it.
    std::string file_of(size_t column) const;

    // The demo asked for the track. A new track gets a column (read from its
    // file when the document is a folder); a track the demo had not asked for
    // yet moves after the ones it has. Its column, or -1 when memory runs out.
    int request(const std::string& name);
    // The column of the named track, a new empty one at the end when there is
    // none; -1 when memory runs out.
    int column_for(const std::string& name);

    std::optional<TrackKey> key_at(size_t column, int32_t row) const;
    // The row of the text the key at this row came from, if it came from there.
    std::optional<int32_t> origin_at(size_t column, int32_t row) const;
    // Sets or replaces the key at its row, from the text's row `origin` (none:
    // a key new to the text); false (nothing changed) when memory runs out.
    bool set_key(size_t column, const TrackKey& key, std::optional<int32_t> origin = std::nullopt);
    // Removes the key at the row; false when there is none.
    bool remove_key(size_t column, int32_t row);

    // Rows the author marked, saved with the document (in the text, or in
    // "<base>.bookmarks" beside a folder's track files).
    const std::set<int32_t>& bookmarks() const { return bookmarks_; }
    // Sets the bookmark at the row, or clears it; whether it is set now.
    bool toggle_bookmark(int32_t row);
    // Puts these bookmarks in place of the ones there.
    void set_bookmarks(std::set<int32_t> rows);
    bool bookmarks_changed() const { return bookmarks_dirty_; }

    // The groups of tracks shown folded (in the text's "fold" lines, or in
    // "<base>.folds" beside a folder's track files).
    const std::set<std::string>& folds() const { return folds_; }
    void set_folded(const std::string& group, bool folded);
    void set_folds(std::set<std::string> groups) { folds_ = std::move(groups); }

    bool unsaved() const;
    // Counts every change of keys or bookmarks, and every save, so a watcher
    // knows when it has seen the latest.
    uint64_t revision() const { return revision_; }
    // Where unsaved work is kept (recovery.h): beside the choreography, or
    // "<base>.recovery" beside a folder's track files.
    std::string recovery_file() const;
    // The FNV-1a fingerprint of the choreography text as last read or
    // written, which the keys' origins refer to; nothing for a folder.
    std::optional<uint64_t> text_fingerprint() const;
    // Whether the choreography text on disk is no longer the one opened or
    // last saved (edited beside the editor, or checked out anew).
    bool text_changed_on_disk() const;
    // Writes the document, each file whole or not at all; a message for each
    // file that could not be written (a column whose keys are not written
    // stays changed).
    std::vector<std::string> save();
    // What opening the document found worth telling the author.
    const std::vector<std::string>& messages() const { return messages_; }

private:
    // Registers the track and, from_file, fills it from its file when there is one.
    int add_column(const std::string& name, size_t position, bool from_file);
    // Opening a choreography: its tracks, then the track files no build wrote.
    bool open_choreography();
    std::vector<std::string> save_choreography();
    std::vector<std::string> save_folder();
    std::string bookmarks_file() const;
    std::string folds_file() const;

    // Puts a column at the position, keeping the index of names right.
    void place_column(Column column, size_t position);
    // After an edit: whether the column's keys still match its file.
    static void compare_with_disk(Column& column);
    // After a read or a write: its keys are on disk.
    static void mark_written(Column& column);

    struct ReleaseTrack {
        void operator()(SyncTrack* track) const { destroy_sync_track(track); }
    };
    // The escaped base of every track file name; empty while invalid.
    std::string base_;
    std::vector<std::unique_ptr<SyncTrack, ReleaseTrack>> tracks_;
    std::vector<Column> columns_;
    // Each column's position by its track's name, and how many columns (the
    // first ones) the demo has asked for: a flood of requests stays linear.
    std::unordered_map<std::string, size_t> positions_;
    size_t requested_ = 0;
    std::vector<std::string> messages_;
    std::set<int32_t> bookmarks_;
    // The bookmarks as last read or written, and whether they differ.
    std::set<int32_t> bookmarks_on_disk_;
    bool bookmarks_dirty_ = false;
    std::set<std::string> folds_;
    std::set<std::string> folds_on_disk_;
    uint64_t revision_ = 0;
    // Set for a choreography: its path, as read, and its text as last read or written.
    std::optional<std::string> choreography_path_;
    ChoreographyText text_;
    std::string text_on_disk_;
};

// A file's whole bytes; nullopt when it is missing or cannot be read.
std::optional<std::string> read_text(const std::string& path);

/*
 * Holds the editor's tracks as columns of keys, opened either from a folder's track files or from
 * one choreography text, and saves them back to where they came from. Both constructors fill the
 * columns through add_column, and choreography_path_ later decides which kind of save runs. Each
 * column keeps a copy of its keys as last read or written, and edits compare against that copy to
 * tell whether the column is unsaved. positions_ finds a column by name and must follow whenever
 * columns shift. For a choreography, origins ties a key to the row of the text line it came from,
 * until a save rewrites the text.
 */
#include "document.h"

#include "base/fnv1a.h"
#include "generated_files.h"
#include "base/platform_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Takes upper case alone, so an escape written with lower-case digits gives -1 and its file name
// is refused.
int hex_digit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The same keys, each value to the bit: a value typed again is no change.
bool same_keys(const std::vector<TrackKey>& keys, const SyncTrack* track)
{
    // With both ends given, lists of different length compare unequal without reading past the
    // shorter one.
    return std::equal(keys.begin(), keys.end(), track->keys, track->keys + track->key_count,
                      [](const TrackKey& a, const TrackKey& b) {
                          // Comparing the bytes makes 0 and -0 differ and lets a NaN equal itself,
                          // which == on the values would not.
                          return a.row == b.row && a.interpolation == b.interpolation &&
                              std::memcmp(&a.value, &b.value, sizeof a.value) == 0;
                      });
}

// The track name a file name stands for under the prefix "<base>_", or
// nothing when the file is not one the writer would have named so.
std::optional<std::string> track_name_of(const std::string& file, const std::string& prefix)
{
    static const std::string suffix = ".track";
    // Asking for more than prefix and suffix together demands a name of at least one character,
    // and keeps the subtraction below from wrapping when the two would overlap.
    if (file.size() <= prefix.size() + suffix.size() || !file.starts_with(prefix) || !file.ends_with(suffix)) {
        return std::nullopt;
    }
    const std::string escaped = file.substr(prefix.size(), file.size() - prefix.size() - suffix.size());
    std::string name;
    for (size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '-') {
            name += escaped[i];
            continue;
        }
        // An escape is '-' and two digits: "-2F" gives high 2 and low 15, so 2 << 4 | 15 = 47, the
        // character '/'. One cut short by the end of the name leaves high at -1, which makes low
        // -1 too.
        const int high = i + 2 < escaped.size() ? hex_digit(escaped[i + 1]) : -1;
        const int low = high >= 0 ? hex_digit(escaped[i + 2]) : -1;
        if (low < 0) {
            return std::nullopt;
        }
        name += static_cast<char>(high << 4 | low);
        i += 2;
    }
    // Only names that escape back to the same text: anything else is not ours.
    if (name.find('\0') != std::string::npos || escape_name(name.c_str()) != escaped) {
        return std::nullopt;
    }
    return name;
}

// The names of the tracks whose files the folder of the escaped base holds, sorted.
std::vector<std::string> track_files_in_folder(const std::string& base)
{
    // The base may name a subfolder, as the demo's device allows.
    const fs::path escaped_base = base;
    const fs::path folder = escaped_base.has_parent_path() ? escaped_base.parent_path() : fs::path(".");
    const std::string prefix = escaped_base.filename().string() + "_";
    std::vector<std::string> names;
    std::error_code error;
    // The error code keeps a missing or unreadable folder from throwing: the loop ends, and the
    // names found so far are returned.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error)) {
            if (auto name = track_name_of(it->path().filename().string(), prefix)) {
                names.push_back(std::move(*name));
            }
        }
    }
    // A folder is listed in no particular order; sorting gives the columns the same order at each
    // opening.
    std::sort(names.begin(), names.end());
    return names;
}

// An error of 0 reads as "unknown error". The callers clear errno before they write, so that a
// code left by an earlier call is not blamed for this failure.
std::string cannot_write(const std::string& path, int error)
{
    return "cannot write " + path + " (" + (error ? std::strerror(error) : "unknown error") +
        "): check that it is writable and the disk not full";
}

// The escaped base of a document's track files, as the demo's sync device
// makes it; empty for a base that names none (empty, or starting with '/').
std::string escaped_base(const std::string& base)
{
    return base.empty() || base[0] == '/' ? std::string() : std::string(escape_name(base.c_str()));
}

} // namespace

std::optional<std::string> read_text(const std::string& path)
{
    // Binary, so that the text holds the file's exact bytes: text_changed_on_disk and
    // text_fingerprint depend on them.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::stringstream text;
    text << file.rdbuf();
    // Streaming an empty file sets the fail bit of text, not of file, so an empty file gives an
    // empty string rather than nothing.
    if (file.bad()) {
        return std::nullopt;
    }
    return text.str();
}

Document::Document(const std::string& base) : base_(escaped_base(base))
{
    if (base_.empty()) {
        return;
    }
    for (const std::string& name : track_files_in_folder(base_)) {
        add_column(name, columns_.size(), true);
    }
    if (const auto text = read_text(bookmarks_file())) {
        std::istringstream rows(*text);
        for (int32_t row = 0; rows >> row;) {
            bookmarks_.insert(row);
        }
        // Reading stops at the first thing that is no row. At a clean end that is the end of the
        // file; for "5 x" it is the x, so 5 is kept and the message is added. The bookmarks still
        // count as unchanged, so a save leaves the file as it is until they are edited.
        if (!rows.eof()) {
            messages_.push_back(bookmarks_file() + " holds something other than rows: the rows before it are read");
        }
        bookmarks_on_disk_ = bookmarks_;
    }
    if (const auto text = read_text(folds_file())) {
        std::istringstream groups(*text);
        for (std::string group; std::getline(groups, group);) {
            if (!group.empty()) {
                folds_.insert(group);
            }
        }
        folds_on_disk_ = folds_;
    }
}

Document::Document(const std::string& base, const std::string& choreography_path)
    : base_(escaped_base(base)), choreography_path_(choreography_path)
{
    // A choreography that fails to open leaves no tracks and an empty base, while messages_ keeps
    // the reason. The columns go before tracks_, since they point at the tracks entered there.
    if (!base_.empty() && !open_choreography()) {
        base_.clear();
        columns_.clear();
        positions_.clear();
        tracks_.clear();
    }
}

// Reads the text into columns first, then takes in keys from track files beside it. False means
// that the text could not be read or parsed, or that memory ran out; a bad track file alone gives
// a message and the opening goes on.
bool Document::open_choreography()
{
    const auto text = read_text(*choreography_path_);
    if (!text) {
        messages_.push_back("cannot read " + *choreography_path_ + ": " + std::strerror(errno));
        return false;
    }
    text_on_disk_ = *text;
    text_ = ChoreographyText(*text);
    bookmarks_ = text_.bookmarks();
    bookmarks_on_disk_ = bookmarks_;
    folds_ = text_.folds();
    if (!text_.errors().empty()) {
        for (const std::string& error : text_.errors()) {
            messages_.push_back(*choreography_path_ + ":" + error);
        }
        return false;
    }
    for (const ChoreographyTrack& track : text_.tracks()) {
        const int column = add_column(track.name, columns_.size(), false);
        if (column < 0) {
            return false;
        }
        for (const TrackKey& key : track.keys) {
            if (put_key(columns_[static_cast<size_t>(column)].track, key) != 0) {
                messages_.push_back("out of memory for the keys of " + track.name);
                return false;
            }
            // A key fresh from the text stands on the line of its own row. Later edits may give it
            // another row while its origin still names this line.
            columns_[static_cast<size_t>(column)].origins[key.row] = key.row;
        }
        mark_written(columns_[static_cast<size_t>(column)]);
    }
    // A track file that neither the build nor a save of this text wrote holds
    // keys someone wants (the demo's save, a copy): they are taken in, to be
    // written into the text at the next save, rather than lost to the next build.
    const GeneratedFiles written(".");
    for (const std::string& name : track_files_in_folder(base_)) {
        const std::string file = track_file_name(base_.c_str(), name.c_str());
        if (written.as_written(file)) {
            continue;
        }
        int column = column_of(name);
        if (column < 0) {
            column = add_column(name, columns_.size(), true);
            if (column >= 0 && columns_[static_cast<size_t>(column)].track->key_count > 0) {
                columns_[static_cast<size_t>(column)].dirty = true;
                // With no copy to compare against, compare_with_disk keeps the column unsaved
                // whatever is edited, even if its keys are all deleted again, until a save writes
                // it.
                columns_[static_cast<size_t>(column)].on_disk.reset();
                messages_.push_back("took the keys of " + file + ", a track the text does not have: Ctrl-S writes "
                                    "them into it");
            }
            continue;
        }
        Column& taken = columns_[static_cast<size_t>(column)];
        // The file is read into the same track, so the text's keys are copied out first for the
        // comparison below.
        const std::vector<TrackKey> from_text(taken.track->keys, taken.track->keys + taken.track->key_count);
        char reason[160] = "";
        if (read_track_file(&stdio_track_files, file.c_str(), taken.track, reason, sizeof reason) != 0) {
            messages_.push_back(file + " " + (reason[0] ? reason : "cannot be read") +
                                ": the text's keys are open, and the build stops at it until it is deleted");
            continue;
        }
        if (!same_keys(from_text, taken.track)) {
            // Keys from elsewhere: each goes to the line of its row, if there is one.
            taken.origins.clear();
            taken.dirty = true;
            // Editing the keys back to those of the text must not make the column look saved,
            // because the track file would still differ from it.
            taken.on_disk.reset();
            messages_.push_back("took the keys of " + file + ", which differ from the text (the demo's save?): "
                                "Ctrl-S writes them into it; to drop them, quit without saving and delete the file");
        }
    }
    return true;
}

Document::~Document() = default;

int Document::column_of(std::string_view name) const
{
    const auto found = positions_.find(std::string(name));
    return found == positions_.end() ? -1 : static_cast<int>(found->second);
}

// Inserting shifts each column from position on, so their entries in positions_ are written anew;
// those before it keep their index. A caller that erased a column must have erased it at or after
// position, or the columns in between would keep stale entries.
void Document::place_column(Column column, size_t position)
{
    columns_.insert(columns_.begin() + static_cast<std::ptrdiff_t>(position), std::move(column));
    for (size_t i = position; i < columns_.size(); ++i) {
        positions_[columns_[i].track->name] = i;
    }
}

std::string Document::file_of(size_t column) const
{
    return track_file_name(base_.c_str(), columns_[column].track->name);
}

// Gives the new column's index, or -1 when memory runs out. A missing file is no error and opens
// an empty column; a refused one is reported and still gets its column.
int Document::add_column(const std::string& name, size_t position, bool from_file)
{
    SyncTrack* track = create_sync_track(name.c_str());
    if (!track) {
        messages_.push_back("out of memory for track " + name);
        return -1;
    }
    tracks_.emplace_back(track);
    Column column;
    column.track = track;
    const std::string file = track_file_name(base_.c_str(), name.c_str());
    std::error_code error;
    char reason[160] = "";
    if (from_file && fs::exists(file, error) &&
        read_track_file(&stdio_track_files, file.c_str(), column.track, reason, sizeof reason) != 0) {
        column.refused = true;
        messages_.push_back(file + " " + (reason[0] ? reason : "cannot be read") +
                            ": its column opens empty, and the file is kept unless you edit that column and save");
    }
    // What was loaded counts as the state on disk, so a refused file's column starts unchanged and
    // save_folder passes it over until it is edited.
    mark_written(column);
    place_column(std::move(column), position);
    return static_cast<int>(position);
}

// With columns a, b, c, asking for c gives c, a, b and index 0; asking for b then gives c, b, a
// and index 1. Asking again for either returns its index and moves nothing. Since columns shift,
// an index held from before a request may name another track afterwards.
int Document::request(const std::string& name)
{
    // The columns asked for come first, in the order asked; the others follow.
    const size_t after_requested = requested_;
    const int found = column_of(name);
    int at;
    if (found < 0) {
        // A choreography's tracks are its own: a track file beside it is no part of it.
        at = add_column(name, after_requested, !choreography_path_);
    } else if (columns_[static_cast<size_t>(found)].requested) {
        return found;
    } else {
        // A column not yet requested lies at or after after_requested, so erasing it leaves the
        // insertion point valid, and place_column renumbers everything the move touched.
        Column moved = std::move(columns_[static_cast<size_t>(found)]);
        columns_.erase(columns_.begin() + found);
        place_column(std::move(moved), after_requested);
        at = static_cast<int>(after_requested);
    }
    if (at >= 0) {
        columns_[static_cast<size_t>(at)].requested = true;
        ++requested_;
    }
    return at;
}

std::optional<TrackKey> Document::key_at(size_t column, int32_t row) const
{
    const SyncTrack* t = columns_[column].track;
    const int32_t i = search_key(t, row);
    if (i < 0) {
        return std::nullopt;
    }
    return t->keys[i];
}

std::optional<int32_t> Document::origin_at(size_t column, int32_t row) const
{
    const auto found = columns_[column].origins.find(row);
    return found == columns_[column].origins.end() ? std::nullopt : std::optional<int32_t>(found->second);
}

// A new column goes last, which keeps the requested ones together at the front. It opens empty
// even if a track file of that name exists, and counts as unchanged until a key is set.
int Document::column_for(const std::string& name)
{
    const int found = column_of(name);
    return found >= 0 ? found : add_column(name, columns_.size(), false);
}

bool Document::set_key(size_t column, const TrackKey& key, std::optional<int32_t> origin)
{
    // When the key cannot be stored, the revision, the origins and the unsaved mark stay as they
    // were.
    if (put_key(columns_[column].track, key) != 0) {
        return false;
    }
    ++revision_;
    if (origin) {
        columns_[column].origins[key.row] = *origin;
    } else {
        // Without an origin the entry for this row must go, or the new key would claim the text
        // line of the one that stood here before.
        columns_[column].origins.erase(key.row);
    }
    compare_with_disk(columns_[column]);
    return true;
}

bool Document::remove_key(size_t column, int32_t row)
{
    // The leading :: reaches the track library's function; the plain name would find this method.
    if (::remove_key(columns_[column].track, row) != 0) {
        return false;
    }
    ++revision_;
    columns_[column].origins.erase(row);
    compare_with_disk(columns_[column]);
    return true;
}

// Judges by the keys themselves, not by whether an edit happened: a value changed from 1 to 2 and
// back to 1 leaves the column saved again.
void Document::compare_with_disk(Column& column)
{
    column.dirty = !column.on_disk || !same_keys(*column.on_disk, column.track);
}

void Document::mark_written(Column& column)
{
    column.on_disk.emplace(column.track->keys, column.track->keys + column.track->key_count);
    column.dirty = false;
}

bool Document::toggle_bookmark(int32_t row)
{
    ++revision_;
    // erase returns how many rows it removed, so 0 means the row had no bookmark and gets one now.
    // The result tells whether the row is bookmarked afterwards.
    const bool set = bookmarks_.erase(row) == 0;
    if (set) {
        bookmarks_.insert(row);
    }
    bookmarks_dirty_ = bookmarks_ != bookmarks_on_disk_;
    return set;
}

void Document::set_bookmarks(std::set<int32_t> rows)
{
    // Setting the same rows again leaves the revision alone, so nothing appears to have changed.
    if (rows != bookmarks_) {
        bookmarks_ = std::move(rows);
        bookmarks_dirty_ = bookmarks_ != bookmarks_on_disk_;
        ++revision_;
    }
}

std::string Document::recovery_file() const
{
    return (choreography_path_ ? *choreography_path_ : base_) + ".recovery";
}

std::optional<uint64_t> Document::text_fingerprint() const
{
    // Taken from the text as last read or saved, not from the open keys or from what the file
    // holds now.
    return choreography_path_ ? std::optional<uint64_t>(fnv1a_64(text_on_disk_)) : std::nullopt;
}

bool Document::unsaved() const
{
    // Folds are left out: folding a group alone does not make the document unsaved, though
    // save_folder still writes folds that differ from the disk.
    return bookmarks_dirty_ || std::any_of(columns_.begin(), columns_.end(), [](const Column& c) { return c.dirty; });
}

std::string Document::bookmarks_file() const
{
    return base_ + ".bookmarks";
}

std::string Document::folds_file() const
{
    return base_ + ".folds";
}

void Document::set_folded(const std::string& group, bool folded)
{
    if (folded) {
        folds_.insert(group);
    } else {
        folds_.erase(group);
    }
}

bool Document::text_changed_on_disk() const
{
    // A file that can no longer be read gives nothing, which differs from any text, so a deleted
    // choreography counts as changed.
    return choreography_path_ && read_text(*choreography_path_) != text_on_disk_;
}

std::string Document::source() const
{
    if (choreography_path_) {
        return *choreography_path_;
    }
    return base_ + "_*.track";
}

std::vector<std::string> Document::save()
{
    // Counts up even when the save fails or finds nothing to write.
    ++revision_;
    return choreography_path_ ? save_choreography() : save_folder();
}

// Each file is saved on its own: one that fails adds a message and stays marked for the next save,
// while the rest are still written. An empty result means that nothing failed.
std::vector<std::string> Document::save_folder()
{
    std::vector<std::string> failures;
    for (size_t i = 0; i < columns_.size(); ++i) {
        Column& column = columns_[i];
        if (!column.dirty) {
            continue;
        }
        const std::string file = file_of(i);
        errno = 0;
        if (write_track_file(column.track, file.c_str()) != 0) {
            failures.push_back(cannot_write(file, errno));
            continue;
        }
        mark_written(column);
        // The column's own keys have replaced the file that was refused.
        column.refused = false;
    }
    if (bookmarks_dirty_) {
        std::string text;
        for (const int32_t row : bookmarks_) {
            // One row a line, as the constructor reads them back.
            text += std::to_string(row) + "\n";
        }
        const std::string file = bookmarks_file();
        errno = 0;
        if (replace_file_making_folders(file.c_str(), text.data(), text.size()) != 0) {
            failures.push_back(cannot_write(file, errno));
        } else {
            bookmarks_on_disk_ = bookmarks_;
            bookmarks_dirty_ = false;
        }
    }
    if (folds_ != folds_on_disk_) {
        std::string text;
        for (const std::string& group : folds_) {
            text += group + "\n";
        }
        const std::string file = folds_file();
        errno = 0;
        if (replace_file_making_folders(file.c_str(), text.data(), text.size()) != 0) {
            failures.push_back(cannot_write(file, errno));
        } else {
            folds_on_disk_ = folds_;
        }
    }
    return failures;
}

// Checks each track before anything is written, so a refusal leaves the file, the columns and
// their unsaved marks untouched. Once the text is replaced the save stands, and failures after
// that concern the track files alone.
std::vector<std::string> Document::save_choreography()
{
    std::vector<ChoreographyTrack> tracks;
    for (const Column& column : columns_) {
        const SyncTrack* t = column.track;
        // A track without keys passes whatever its name, so an empty column the demo asked for
        // does not block the save.
        if (t->key_count > 0 && !ChoreographyText::writable_name(t->name)) {
            return {"the choreography cannot hold the track \"" + std::string(t->name) +
                    "\" (a name of one word without '#'): nothing was saved"};
        }
        // A key from a track file may stand where the text cannot name it, and
        // the text would then be refused at its next reading.
        for (int32_t i = 0; i < t->key_count; ++i) {
            if (t->keys[i].row < -LAST_ROW || t->keys[i].row > LAST_ROW) {
                return {"the choreography cannot hold the key at row " + std::to_string(t->keys[i].row) + " of " +
                        t->name + " (rows " + std::to_string(-LAST_ROW) + " to " + std::to_string(LAST_ROW) +
                        "): delete it, then save; nothing was saved"};
            }
        }
        ChoreographyTrack track{t->name, std::vector<TrackKey>(t->keys, t->keys + t->key_count), {}};
        // Origins run parallel to the keys, one entry for each, empty where a key has no line in
        // the old text.
        for (const TrackKey& key : track.keys) {
            const auto origin = column.origins.find(key.row);
            track.origins.push_back(origin == column.origins.end() ? std::nullopt
                                                                   : std::optional<int32_t>(origin->second));
        }
        tracks.push_back(std::move(track));
    }
    // Rendering starts from the text as last read or saved, whose rows the origins name. So text_
    // and the origins change together, and not before the file has been replaced; after a failed
    // write the next save can render from the same pair.
    const std::string text = text_.render(tracks, bookmarks_, folds_);
    errno = 0;
    if (replace_file(choreography_path_->c_str(), text.data(), text.size()) != 0) {
        return {cannot_write(*choreography_path_, errno) + ": nothing was saved"};
    }
    text_on_disk_ = text;
    text_ = ChoreographyText(text);
    // The text now has every key on a line of its own row.
    for (Column& column : columns_) {
        mark_written(column);
        column.origins.clear();
        for (int32_t i = 0; i < column.track->key_count; ++i) {
            column.origins[column.track->keys[i].row] = column.track->keys[i].row;
        }
    }
    bookmarks_on_disk_ = bookmarks_;
    bookmarks_dirty_ = false;
    // The demo's track files, from the same keys, recorded as made from the
    // text, so the build rewrites them (the same bytes) without a word. A
    // track whose file is not written stays unsaved, so the next save (or
    // the recovery file) still has it.
    GeneratedFiles written(".");
    std::vector<std::string> failures;
    for (const GeneratedFiles::Failure& failure : written.write(track_files(tracks, base_.c_str()))) {
        failures.push_back("saved " + *choreography_path_ + ", but " + failure.message +
                           ": the demo plays its old keys until a save writes it");
        for (size_t i = 0; i < columns_.size(); ++i) {
            // file_of builds the same path that track_files was given the base for, so the
            // failure's name finds its column. The loop above had marked that column written; this
            // takes it back, and without a copy on disk no later edit can clear the mark.
            if (file_of(i) == failure.name) {
                columns_[i].dirty = true;
                columns_[i].on_disk.reset();
            }
        }
    }
    return failures;
}

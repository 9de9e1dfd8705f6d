// Unsaved work that outlives a closed terminal, a kill or a crash. While the
// document has edits this session made and did not save, a recovery file
// beside it (Document::recovery_file) holds every changed track, each key
// with the row of the text it came from, and the bookmarks: written a few
// seconds after an edit, and at once when asked (a hang-up), each time whole
// or not at all. It never touches the text or the track files. A save, or a
// quit without saving, removes it. At the next start over the same
// document, a file left there is offered back: taken back, its keys are one
// undoable edit of the document; thrown away, it is removed. A file the
// editor cannot read is moved aside, never lost. Two things are told apart
// throughout: the offer, what an earlier session left and the author is asked
// about, and what this session has written. Main thread only.
#pragma once

#include "document.h"
#include "edit_history.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>
#include <set>
#include <string>
#include <vector>

class Recovery {
public:
    using Clock = std::chrono::steady_clock;
    // How long after the first edit the file does not hold yet it is written.
    static constexpr std::chrono::seconds DELAY{2};

    // Looks for a file an earlier session left beside the document: one it
    // cannot read is moved aside, one it reads is offered unless the document
    // holds all it holds already (then it is removed).
    explicit Recovery(Document& document);

    // What a file left by an earlier session holds, told against the
    // document as it is now: what is offered to the author.
    struct Offer {
        std::time_t saved = 0;           // when it was written
        size_t keys = 0;                 // keys it has otherwise than the document
        std::vector<std::string> tracks; // the tracks of those keys
        bool bookmarks = false;          // whether its bookmarks differ
        bool text_changed = false;       // the text is not the one its keys' lines refer to
    };
    // A file waiting for the author's word; nothing once taken back or thrown away.
    const std::optional<Offer>& offer() const { return offer_; }
    // The offer as the author reads it: when, how many keys, in which tracks.
    std::string describe() const;
    // What makes the document hold what the offered file holds: the key edits
    // (columns it lacks are added first) and the bookmarks. The file is this
    // session's from then on.
    struct TakeBack {
        EditStep edits;
        std::optional<std::set<int32_t>> bookmarks;
    };
    TakeBack take_back();
    // Removes the offered file.
    void throw_away();

    // Once a turn of the editor's loop: writes the file DELAY after the first
    // edit it does not hold, removes it once nothing is unsaved. Something to
    // tell the author (a file that could not be written, or moved aside at
    // opening), or an empty string.
    std::string update(Clock::time_point now);
    // When update() next writes the file, if it is waiting to.
    std::optional<Clock::time_point> due() const;
    // Writes the file now if the document has edits it does not hold; false
    // (errno saying why) when it could not be written.
    bool write_now();
    // The author quit without saving: the file of this session goes.
    void forget();
    // Whether a file of this session's is on disk.
    bool has_file() const { return written_; }

    // The file's text for this document, as written; read back by read().
    static std::string render(const Document& document, std::time_t saved);

private:
    struct Track {
        std::string name;
        std::vector<TrackKey> keys;
        std::vector<std::optional<int32_t>> origins;
    };
    struct Contents {
        std::time_t saved = 0;
        std::optional<uint64_t> text;
        std::optional<std::set<int32_t>> bookmarks;
        std::vector<Track> tracks;
    };
    static std::optional<Contents> read(const std::string& text);
    // An unreadable file, perhaps a later editor's, perhaps damaged: moved
    // where this editor never writes, or, where it cannot be, left standing
    // in the way (blocked_). Either is told.
    void move_aside();
    // What the contents offer the document as it is now; nothing when the
    // document holds all they hold.
    std::optional<Offer> offer_of(const Contents& contents) const;
    // The edits from the document to the contents.
    EditStep edits_to(const Contents& contents, bool keep_origins) const;
    void remove_file();

    Document& document_;
    std::string path_;
    std::optional<Offer> offer_;
    // The offered file's contents, while it is offered.
    std::optional<Contents> contents_;
    std::string notice_;
    // The file on disk is this session's.
    bool written_ = false;
    // The document's revision this session's file on disk holds (or the one
    // opened), and the one update() last looked at.
    uint64_t written_revision_;
    uint64_t seen_revision_;
    // When update() first saw an edit the file does not hold yet.
    std::optional<Clock::time_point> first_unwritten_;
    // A file it cannot read nor move aside stands where it would write.
    bool blocked_ = false;
    bool told_failure_ = false;
};

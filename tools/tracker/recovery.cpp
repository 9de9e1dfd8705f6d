/*
 * Turns the document's unsaved tracks and bookmarks into lines of text, parses such text back
 * strictly, and works out how it differs from the document, first as an offer and then as edits.
 * The constructor reads what is on disk and settles whether there is an offer. After that update()
 * keeps the time: it compares revisions, starts a clock at the first edit not yet on disk, and
 * calls write_now() once DELAY has passed. While offer_ is set or blocked_ is true nothing is
 * written, because the path holds a file this session must not replace. written_ marks the file as
 * this session's, which update() and forget() require before they remove it.
 */
#include "recovery.h"

#include "base/platform_files.h"

#include <bit>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

// The first line of every recovery file; a later form would say 2.
constexpr const char* HEADER = "pixora-tracker recovery 1";

// Values are compared by their bits, so a NaN equals the same NaN and 0.0 differs from -0.0, just
// as the file stores them. Two absent keys are the same; an absent and a present one are not.
bool same(const std::optional<TrackKey>& a, const std::optional<TrackKey>& b)
{
    if (!a || !b) {
        return a.has_value() == b.has_value();
    }
    return a->row == b->row && a->interpolation == b->interpolation &&
        std::bit_cast<uint32_t>(a->value) == std::bit_cast<uint32_t>(b->value);
}

// Reads the file's text field by field; every read checks what it takes.
class Reader {
public:
    // Keeps a reference, so the text must outlive the reader. at_ never passes the end of the
    // text, which the subtraction in bytes() relies on.
    explicit Reader(const std::string& text) : text_(text) { }

    bool line(const std::string& expected)
    {
        // The newline is part of the match, so a longer first line that merely begins with the
        // expected text, such as one ending in 12 instead of 1, is refused.
        if (text_.compare(at_, expected.size(), expected) != 0 || !at(expected.size(), '\n')) {
            return false;
        }
        at_ += expected.size() + 1;
        return true;
    }
    // The next word, up to a space or the end of the line (not taken).
    std::string word()
    {
        // At the end of the text this gives an empty word and moves nothing, so a caller has to
        // check what follows; read() does so with space() or end_of_line().
        const size_t end = text_.find_first_of(" \n", at_);
        const std::string word = text_.substr(at_, end == std::string::npos ? std::string::npos : end - at_);
        at_ = end == std::string::npos ? text_.size() : end;
        return word;
    }
    bool space() { return take(' '); }
    bool end_of_line() { return take('\n'); }
    template <typename T>
    bool number(T& value, int base = 10)
    {
        const std::string text = word();
        // The whole word must be the number: "12x" fails because parsing stops at the x, and
        // 3000000000 fails for an int32_t because it is out of range.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
        return !text.empty() && error == std::errc() && end == text.data() + text.size();
    }
    // Exactly length bytes, whatever they are.
    bool bytes(size_t length, std::string& out)
    {
        // Compared with what is left rather than added to at_, so a huge length from the file
        // cannot overflow the sum.
        if (length > text_.size() - at_) {
            return false;
        }
        out = text_.substr(at_, length);
        at_ += length;
        return true;
    }
    bool done() const { return at_ == text_.size(); }

private:
    bool at(size_t offset, char c) const { return at_ + offset < text_.size() && text_[at_ + offset] == c; }
    bool take(char c)
    {
        if (!at(0, c)) {
            return false;
        }
        ++at_;
        return true;
    }

    const std::string& text_;
    size_t at_ = 0;
};

// For example "21:05 on 03 Mar" in local time; a time that localtime cannot convert gives an empty
// string.
std::string clock_time(std::time_t when)
{
    char text[64] = "";
    // std::localtime's shared result is safe here: the editor has one thread.
    if (const std::tm* local = std::localtime(&when)) {
        std::strftime(text, sizeof text, "%H:%M on %d %b", local);
    }
    return text;
}

} // namespace

// The revision at opening counts as already written, so a document nobody edits starts no clock in
// update().
Recovery::Recovery(Document& document)
    : document_(document), path_(document.recovery_file()), written_revision_(document.revision()),
      seen_revision_(written_revision_)
{
    const std::optional<std::string> text = read_text(path_);
    if (!text) {
        return;
    }
    contents_ = read(*text);
    // A file that does not parse is kept under another name rather than removed, since it may
    // still hold work.
    if (!contents_) {
        move_aside();
        return;
    }
    offer_ = offer_of(*contents_);
    if (!offer_) {
        // Everything it holds is in the document already (a save that wrote
        // the text but not every track file): nothing to offer.
        remove_file();
        contents_.reset();
    }
}

void Recovery::move_aside()
{
    // The time in the name keeps files set aside at different seconds apart. The message waits in
    // notice_ until the first update() hands it out.
    const std::string aside = path_ + ".unreadable-" + std::to_string(std::time(nullptr));
    if (std::rename(path_.c_str(), aside.c_str()) == 0) {
        notice_ = path_ + " is not a recovery file this editor reads: it was moved to " + aside;
    } else {
        notice_ = path_ + " is not a recovery file this editor reads, and cannot be moved aside (" +
            std::strerror(errno) + "): no unsaved edits are kept until it is gone";
        // From here on update() and write_now() leave the path alone, so the file that could not
        // be moved is not overwritten.
        blocked_ = true;
    }
}

std::optional<Recovery::Offer> Recovery::offer_of(const Contents& contents) const
{
    // Two missing fingerprints also count as the same text.
    const bool text_same = contents.text == document_.text_fingerprint();
    Offer offer;
    offer.saved = contents.saved;
    offer.text_changed = !text_same;
    // Keys as the author counts them: one that moved is one key, not a key
    // gone and one new.
    for (const Track& track : contents.tracks) {
        const int column = document_.column_of(track.name);
        // The rows the file's keys stand at, and those they came from.
        std::set<int32_t> file_rows;
        size_t changed = 0;
        for (size_t k = 0; k < track.keys.size(); ++k) {
            file_rows.insert(track.keys[k].row);
            // A key moved from row 8 to 12 shows why origins count: the document lacks it at 12,
            // which adds one, and its old key at 8 is in file_rows, which adds none, so the total
            // is 1. With a changed text the origins refer to other rows and are left out.
            if (text_same && track.origins[k]) {
                file_rows.insert(*track.origins[k]);
            }
            // A track the document has no column for gives no key here, so each of its keys counts
            // as changed.
            const std::optional<TrackKey> now =
                column >= 0 ? document_.key_at(static_cast<size_t>(column), track.keys[k].row) : std::nullopt;
            changed += same(now, track.keys[k]) ? 0 : 1;
        }
        const SyncTrack* t = column >= 0 ? document_.track(static_cast<size_t>(column)) : nullptr;
        // What is left are the document's keys that the file neither holds nor moved, which means
        // they were deleted in the earlier session.
        for (int32_t i = 0; t && i < t->key_count; ++i) {
            changed += file_rows.contains(t->keys[i].row) ? 0 : 1;
        }
        if (changed > 0) {
            offer.keys += changed;
            offer.tracks.push_back(track.name);
        }
    }
    // No bookmarks in the file means they were unchanged when it was written, so they are not
    // compared.
    offer.bookmarks = contents.bookmarks && *contents.bookmarks != document_.bookmarks();
    // A changed text alone makes no offer, as the file holds no text to give back.
    if (offer.keys == 0 && !offer.bookmarks) {
        return std::nullopt;
    }
    return offer;
}

std::string Recovery::describe() const
{
    if (!offer_) {
        return {};
    }
    std::string text = "unsaved edits from " + clock_time(offer_->saved) + " were kept: ";
    std::string what;
    if (offer_->keys > 0) {
        what = std::to_string(offer_->keys) + (offer_->keys == 1 ? " key in " : " keys in ");
        // Three names at most: five tracks read as the first three, then "and 2 more".
        for (size_t i = 0; i < offer_->tracks.size() && i < 3; ++i) {
            what += (i > 0 ? ", " : "") + offer_->tracks[i];
        }
        if (offer_->tracks.size() > 3) {
            what += " and " + std::to_string(offer_->tracks.size() - 3) + " more";
        }
    }
    if (offer_->bookmarks) {
        what += what.empty() ? "bookmarks" : ", and bookmarks";
    }
    text += what;
    if (offer_->text_changed) {
        text += " (the text changed since)";
    }
    return text + ". r takes them back, x throws them away";
}

// Compares only the tracks the contents name; other tracks get no edits. Both sides are laid out
// by row as a key with its origin, and each row that differs becomes one edit holding its old and
// new state, which is what lets it be undone.
EditStep Recovery::edits_to(const Contents& contents, bool keep_origins) const
{
    EditStep edits;
    for (const Track& track : contents.tracks) {
        const int column = document_.column_of(track.name);
        std::map<int32_t, std::pair<std::optional<TrackKey>, std::optional<int32_t>>> after;
        for (size_t k = 0; k < track.keys.size(); ++k) {
            after[track.keys[k].row] = {track.keys[k], keep_origins ? track.origins[k] : std::nullopt};
        }
        std::map<int32_t, std::pair<std::optional<TrackKey>, std::optional<int32_t>>> before;
        if (column >= 0) {
            const SyncTrack* t = document_.track(static_cast<size_t>(column));
            for (int32_t i = 0; i < t->key_count; ++i) {
                before[t->keys[i].row] = {t->keys[i], document_.origin_at(static_cast<size_t>(column), t->keys[i].row)};
            }
        }
        // Keys that go first, then those that come: a key moved to a row
        // another key leaves never meets it.
        for (const auto& [row, key] : before) {
            if (!after.contains(row)) {
                edits.push_back({track.name, row, key.first, std::nullopt, key.second, std::nullopt});
            }
        }
        for (const auto& [row, key] : after) {
            const auto was = before.find(row);
            const std::optional<TrackKey> old = was == before.end() ? std::nullopt : was->second.first;
            const std::optional<int32_t> old_origin = was == before.end() ? std::nullopt : was->second.second;
            // An equal key with another origin still makes an edit, so the origins end up as the
            // contents have them too.
            if (!same(old, key.first) || old_origin != key.second) {
                edits.push_back({track.name, row, old, key.first, old_origin, key.second});
            }
        }
    }
    return edits;
}

Recovery::TakeBack Recovery::take_back()
{
    TakeBack back;
    if (!offer_ || !contents_) {
        return back;
    }
    for (const Track& track : contents_->tracks) {
        document_.column_for(track.name);
    }
    // Has to run before the resets below, as it reads both. Origins are dropped when the text
    // changed, because their rows no longer point at the lines they came from.
    back.edits = edits_to(*contents_, !offer_->text_changed);
    back.bookmarks = contents_->bookmarks;
    offer_.reset();
    contents_.reset();
    // The file stays on disk as this session's, so the edits survive a crash before the next
    // write, and a save or forget() removes it.
    written_ = true;
    return back;
}

void Recovery::throw_away()
{
    // Without an offer the file at the path may be this session's own, so it is left alone.
    if (offer_) {
        remove_file();
        offer_.reset();
        contents_.reset();
    }
}

std::string Recovery::render(const Document& document, std::time_t saved)
{
    std::string text = std::string(HEADER) + "\n";
    text += "saved " + std::to_string(static_cast<long long>(saved)) + "\n";
    if (const auto fingerprint = document.text_fingerprint()) {
        char hex[32];
        std::snprintf(hex, sizeof hex, "%016" PRIx64, *fingerprint);
        text += std::string("text ") + hex + "\n";
    }
    // Emptied bookmarks are written as "bookmarks 0", which read() keeps apart from no line at
    // all, meaning unchanged.
    if (document.bookmarks_changed()) {
        text += "bookmarks " + std::to_string(document.bookmarks().size());
        for (const int32_t row : document.bookmarks()) {
            text += ' ';
            text += std::to_string(row);
        }
        text += "\n";
    }
    for (size_t c = 0; c < document.columns().size(); ++c) {
        const Column& column = document.columns()[c];
        // A changed track is written with all its keys, not just the changed ones. One whose keys
        // were all deleted still gets its track line, and taking it back deletes them again.
        if (!column.dirty) {
            continue;
        }
        const std::string name = column.track->name;
        // The length in bytes comes first, so a name may hold spaces or even a newline and still
        // be read back exactly.
        text += "track " + std::to_string(name.size()) + " " + name + "\n";
        for (int32_t i = 0; i < column.track->key_count; ++i) {
            const TrackKey& key = column.track->keys[i];
            const auto origin = document.origin_at(c, key.row);
            char line[96];
            // The value goes out as its bits so that it comes back exactly: row 16, value 1.0,
            // interpolation 1 and origin 12 give "key 16 3f800000 1 12", and a key without an
            // origin ends in "-".
            std::snprintf(line, sizeof line, "key %" PRId32 " %08" PRIx32 " %" PRId32 " ", key.row,
                          std::bit_cast<uint32_t>(key.value), key.interpolation);
            text += line + (origin ? std::to_string(*origin) : std::string("-")) + "\n";
        }
    }
    return text + "end\n";
}

// Takes the form render() writes and refuses the whole text at the first departure from it, so no
// partial contents are offered.
std::optional<Recovery::Contents> Recovery::read(const std::string& text)
{
    Reader in(text);
    Contents contents;
    long long saved = 0;
    if (!in.line(HEADER) || in.word() != "saved" || !in.space() || !in.number(saved) || !in.end_of_line()) {
        return std::nullopt;
    }
    contents.saved = static_cast<std::time_t>(saved);
    for (;;) {
        const std::string word = in.word();
        if (word == "end") {
            // The end line must be there and be the last, so a file cut short or with something
            // appended is refused.
            if (!in.end_of_line() || !in.done()) {
                return std::nullopt;
            }
            return contents;
        }
        // Text that runs out gives an empty word with no space after it, so the loop stops here.
        if (!in.space()) {
            return std::nullopt;
        }
        // The fingerprint and the bookmarks may each come once, and only before the first track.
        if (word == "text" && !contents.text && contents.tracks.empty()) {
            uint64_t fingerprint = 0;
            if (!in.number(fingerprint, 16) || !in.end_of_line()) {
                return std::nullopt;
            }
            contents.text = fingerprint;
        } else if (word == "bookmarks" && !contents.bookmarks && contents.tracks.empty()) {
            size_t count = 0;
            if (!in.number(count)) {
                return std::nullopt;
            }
            std::set<int32_t> rows;
            // The count must match the rows exactly: one too many fails in this loop, one too few
            // at the end of the line below.
            for (size_t i = 0; i < count; ++i) {
                int32_t row = 0;
                if (!in.space() || !in.number(row)) {
                    return std::nullopt;
                }
                rows.insert(row);
            }
            if (!in.end_of_line()) {
                return std::nullopt;
            }
            contents.bookmarks = std::move(rows);
        } else if (word == "track") {
            size_t length = 0;
            Track track;
            if (!in.number(length) || length == 0 || !in.space() || !in.bytes(length, track.name) ||
                track.name.find('\0') != std::string::npos || !in.end_of_line()) {
                return std::nullopt;
            }
            contents.tracks.push_back(std::move(track));
        } else if (word == "key" && !contents.tracks.empty()) {
            TrackKey key{};
            uint32_t bits = 0;
            int32_t interpolation = 0;
            std::string origin;
            if (!in.number(key.row) || !in.space() || !in.number(bits, 16) || !in.space() ||
                !in.number(interpolation) || !in.space()) {
                return std::nullopt;
            }
            key.value = std::bit_cast<float>(bits);
            key.interpolation = static_cast<Interpolation>(interpolation);
            origin = in.word();
            int32_t from = 0;
            const bool none = origin == "-";
            const auto [end, error] = std::from_chars(origin.data(), origin.data() + origin.size(), from);
            Track& track = contents.tracks.back();
            // Rows must rise strictly within a track, so a second key at row 8 is refused and each
            // row holds one key, as the comparison by row expects.
            if ((!none && (origin.empty() || error != std::errc() || end != origin.data() + origin.size())) ||
                !in.end_of_line() || (!track.keys.empty() && track.keys.back().row >= key.row)) {
                return std::nullopt;
            }
            // Keys and origins grow together, because offer_of() and edits_to() use one index for
            // both.
            track.keys.push_back(key);
            track.origins.push_back(none ? std::nullopt : std::optional<int32_t>(from));
        } else {
            return std::nullopt;
        }
    }
}

std::string Recovery::update(Clock::time_point now)
{
    // Taken out and cleared, so a notice is told once, even when the next check returns early.
    std::string tell = std::move(notice_);
    notice_.clear();
    // Returns before seen_revision_ moves on, so edits made while an offer waits are noticed by
    // the first call after it is answered.
    if (offer_ || blocked_) {
        return tell;
    }
    // Only a change of the document is looked into, so an idle editor does
    // nothing here however many tracks it has.
    if (document_.revision() != seen_revision_) {
        seen_revision_ = document_.revision();
        if (!document_.unsaved()) {
            if (written_) {
                remove_file();
            }
            // What is saved needs no recovery file, so this revision counts as written and any
            // running clock stops.
            written_revision_ = seen_revision_;
            first_unwritten_.reset();
            return tell;
        }
        // Later edits do not restart the clock: with edits at 0, 1 and 1.9 seconds the file is
        // still due at 2, so steady typing cannot put it off. If write_now() was called directly
        // in between, the revisions match and no clock starts.
        if (!first_unwritten_ && seen_revision_ != written_revision_) {
            first_unwritten_ = now;
        }
    }
    if (!first_unwritten_ || now - *first_unwritten_ < DELAY) {
        return tell;
    }
    if (write_now()) {
        told_failure_ = false;
    } else {
        // Tried again after another DELAY; told once until it works.
        first_unwritten_ = now;
        // If a notice is already being told, the failure is not marked as told and gets its turn
        // at the next failed try.
        if (!told_failure_ && tell.empty()) {
            tell = "cannot keep the unsaved edits in " + path_ + " (" + std::strerror(errno) +
                "): they are lost if the editor ends before Ctrl-S";
            told_failure_ = true;
        }
    }
    return tell;
}

// Empty in the cases where update() would not write, so nobody waits for a write that will not
// come.
std::optional<Recovery::Clock::time_point> Recovery::due() const
{
    if (offer_ || blocked_ || !first_unwritten_) {
        return std::nullopt;
    }
    return *first_unwritten_ + DELAY;
}

bool Recovery::write_now()
{
    // True here means there was nothing to do. A write during an offer would replace the earlier
    // session's file before the author has answered.
    if (offer_ || blocked_ || document_.revision() == written_revision_ || !document_.unsaved()) {
        return true;
    }
    const std::string text = render(document_, std::time(nullptr));
    // Cleared first so that an older error is not reported as the reason for this one.
    errno = 0;
    if (replace_file(path_.c_str(), text.data(), text.size()) != 0) {
        return false;
    }
    // Recorded only after the file is in place; after a failure the edits still count as unwritten
    // and are tried again.
    written_ = true;
    written_revision_ = document_.revision();
    first_unwritten_.reset();
    return true;
}

void Recovery::forget()
{
    // An offer left unanswered is not this session's file, so it stays on disk for the next start.
    if (written_) {
        remove_file();
    }
}

void Recovery::remove_file()
{
    std::remove(path_.c_str());
    written_ = false;
}

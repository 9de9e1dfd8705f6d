/*
 * Sorts a stream of input units into keys and whole pastes. feed holds units back while they match
 * the beginning of a marker; when the match breaks, release_held lets them go as keys, or as text
 * inside a paste, while a full marker opens or closes a paste. Results queue in ready_ until take
 * fetches them, and ran_dry and give_up settle what is held when no more input comes.
 */
#include "paste_reader.h"

#include "line_ends.h"

#include <string_view>

namespace {

constexpr std::u32string_view START = U"\x1b[200~";
constexpr std::u32string_view END = U"\x1b[201~";

// Whether what is held so far is how the marker begins.
bool begins(const std::vector<PasteReader::Unit>& held, std::u32string_view marker)
{
    if (held.size() > marker.size()) {
        return false;
    }
    for (size_t i = 0; i < held.size(); ++i) {
        if (held[i].value != marker[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

bool PasteReader::extends_marker(Unit unit) const
{
    const auto extends = [&](std::u32string_view marker) {
        return !unit.code && held_.size() < marker.size() && begins(held_, marker) &&
            marker[held_.size()] == unit.value;
    };
    return extends(START) || extends(END);
}

void PasteReader::feed(Unit unit)
{
    if (!extends_marker(unit)) {
        release_held();
        // Asked again now that nothing is held, as the unit that broke one match may begin
        // another: of two Escapes before "[200~", the first goes out and the second starts the
        // marker.
        if (!extends_marker(unit)) {
            if (!in_paste_) {
                ready_.emplace_back(unit);
            } else if (!unit.code) {
                // A key the library decoded has no text, so inside a paste it is dropped.
                append(unit.value);
            }
            return;
        }
    }
    held_.push_back(unit);
    if (held_.size() == START.size() && begins(held_, START)) {
        // A start inside a paste is the same paste going on.
        held_.clear();
        in_paste_ = true;
    } else if (held_.size() == END.size() && begins(held_, END)) {
        // An end with no start has nothing to end, and is no keys either.
        held_.clear();
        if (in_paste_) {
            finish_paste();
        }
    }
}

void PasteReader::ran_dry()
{
    // Both markers begin with Escape, so a single held unit can only be that. Longer beginnings
    // stay held until more input or give_up.
    if (!in_paste_ && held_.size() == 1) {
        release_held();
    }
}

void PasteReader::give_up()
{
    if (in_paste_) {
        // What is held is the end marker's start, cut off: no text.
        held_.clear();
        finish_paste();
    } else {
        release_held();
    }
}

std::optional<PasteReader::Output> PasteReader::take()
{
    if (ready_.empty()) {
        return std::nullopt;
    }
    Output out = std::move(ready_.front());
    ready_.pop_front();
    return out;
}

void PasteReader::release_held()
{
    std::vector<Unit> held;
    held.swap(held_);
    for (const Unit& unit : held) {
        if (in_paste_) {
            append(unit.value);
        } else {
            ready_.emplace_back(unit);
        }
    }
}

void PasteReader::append(uint32_t ch)
{
    // Surrogates and values past U+10FFFF have no UTF-8 form; U+FFFD stands in for them.
    if (ch > 0x10FFFF || (ch >= 0xD800 && ch < 0xE000)) {
        ch = 0xFFFD;
    }
    char bytes[4];
    size_t length = 0;
    if (ch < 0x80) {
        bytes[length++] = static_cast<char>(ch);
    } else if (ch < 0x800) {
        bytes[length++] = static_cast<char>(0xC0 | (ch >> 6));
        bytes[length++] = static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        bytes[length++] = static_cast<char>(0xE0 | (ch >> 12));
        bytes[length++] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        bytes[length++] = static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        bytes[length++] = static_cast<char>(0xF0 | (ch >> 18));
        bytes[length++] = static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        bytes[length++] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        bytes[length++] = static_cast<char>(0x80 | (ch & 0x3F));
    }
    // Once one character is refused, all later ones are too, or a shorter one could still fit and
    // leave a gap in the text.
    if (cut_ || text_.size() + length > most_text_) {
        cut_ = true;
        return;
    }
    text_.append(bytes, length);
}

void PasteReader::finish_paste()
{
    in_paste_ = false;
    std::string text = with_newlines(text_);
    // A cut "ab\ncd" becomes "ab\n"; a cut text without a line end becomes empty.
    if (cut_) {
        const size_t last_line_end = text.rfind('\n');
        text.resize(last_line_end == std::string::npos ? 0 : last_line_end + 1);
    }
    text_.clear();
    cut_ = false;
    // An empty paste changes nothing.
    if (!text.empty()) {
        ready_.emplace_back(std::move(text));
    }
}

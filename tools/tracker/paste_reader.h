// Pasted text among the keys. A terminal in bracketed-paste mode wraps what
// the author pastes in ESC [ 200 ~ and ESC [ 201 ~; the terminal library,
// whose key table knows neither, hands both over a character at a time, in
// as many reads as the text takes. Fed that input as it comes, this gives
// back the keys in their order and each paste whole, as UTF-8 with "\n"
// line ends. Knows no terminal, so tests feed it; main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class PasteReader {
public:
    // One piece of input: a character, or a key the library decoded itself, by its code.
    struct Unit {
        bool code = false;
        uint32_t value = 0;
        bool operator==(const Unit&) const = default;
    };
    // A key to take as the author's, or the text of a paste.
    using Output = std::variant<Unit, std::string>;

    // A paste longer than most_text bytes is cut back to its last whole
    // line, so no key is set from half a line; the rest is dropped.
    explicit PasteReader(size_t most_text = size_t{1} << 20) : most_text_(most_text) { }

    void feed(Unit unit);
    // The input ran dry for now. The library hands over an Escape alone only
    // once nothing followed it in time, so an Escape held for a marker is
    // the Escape key after all.
    void ran_dry();
    // Whether part of a marker or a paste is held for the rest to come.
    bool waiting() const { return in_paste_ || !held_.empty(); }
    // The rest never came: a paste goes out with what it had, part of a marker as keys.
    void give_up();
    // What is ready, oldest first.
    std::optional<Output> take();

private:
    bool extends_marker(Unit unit) const;
    void release_held();
    void append(uint32_t ch);
    void finish_paste();

    size_t most_text_;
    std::vector<Unit> held_; // the start of a marker so far
    bool in_paste_ = false;
    bool cut_ = false; // the paste outgrew most_text_
    std::string text_;
    std::deque<Output> ready_;
};

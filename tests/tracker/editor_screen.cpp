/*
 * Finds things on a captured terminal screen by searching its text, and steers the editor by them.
 * The status line is recognised by its " | row " part, and the row and track are cut out of it
 * with regular expressions. The two movers repeat one round: read the screen, compare, send one
 * arrow key, wait for the redraw. They choose the direction anew each time, so a step too far
 * corrects itself, and they give up with false after a fixed number of rounds.
 */
#include "editor_screen.h"

#include "demo_tracks.h"

#include <algorithm>
#include <chrono>
#include <regex>
#include <thread>

using namespace std::chrono_literals;

std::string line_with(const std::string& screen, const std::string& text)
{
    size_t at = screen.find(text);
    if (at == std::string::npos) {
        return {};
    }
    const size_t begin = screen.rfind('\n', at);
    const size_t end = screen.find('\n', at);
    // On the screen's first line begin is npos, and the unsigned sum wraps to the right length:
    // with end at 2, 2 - npos - 1 is 2.
    return screen.substr(begin == std::string::npos ? 0 : begin + 1,
                         end == std::string::npos ? std::string::npos : end - begin - 1);
}

int status_row(const std::string& screen)
{
    std::smatch match;
    // The match points into this string, so it needs a name that outlives the search; a temporary
    // would leave the match dangling.
    const std::string status = line_with(screen, " | row ");
    return std::regex_search(status, match, std::regex(" \\| row (\\d+) \\|")) ? std::stoi(match[1]) : -1;
}

std::string status_track(const std::string& screen)
{
    std::smatch match;
    const std::string status = line_with(screen, " | row ");
    return std::regex_search(status, match, std::regex("\\| ([^ |]+) = ")) ? std::string(match[1]) : std::string();
}

bool go_to_track(const TmuxSession& editor, const std::string& name)
{
    const auto& names = demo_content::TRACK_NAMES;
    const auto target = std::find(names.begin(), names.end(), name) - names.begin();
    for (int step = 0; step < 40; ++step) {
        const std::string now = status_track(editor.screen());
        if (now == name) {
            return true;
        }
        // A track name not on the list, such as an empty one, counts as past the end and so sends
        // Left.
        const auto at = std::find(names.begin(), names.end(), now) - names.begin();
        editor.send_keys({at < target ? "Right" : "Left"});
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

bool columns_in_demo_order(const std::string& screen)
{
    const std::string header = screen.substr(0, screen.find('\n'));
    size_t at = 0;
    // Each search starts where the last name was found, so a name that stands only further left
    // fails the check.
    for (const char* name : demo_content::TRACK_NAMES) {
        // Column headers are cut to their width.
        at = header.find(std::string(name).substr(0, 10), at);
        if (at == std::string::npos) {
            return false;
        }
    }
    return true;
}

bool go_to_row(const TmuxSession& editor, int row)
{
    for (int step = 0; step < 200; ++step) {
        // An unreadable status line gives -1, which is below any row and so sends Down.
        const int now = status_row(editor.screen());
        if (now == row) {
            return true;
        }
        editor.send_keys({now < row ? "Down" : "Up"});
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

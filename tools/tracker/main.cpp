// pixora-tracker: the tracker editor authors drive the demo with. Listens for
// the demo on 127.0.0.1, shows its document as a grid in the terminal, and
// sends every edit, pause and seek to the demo as it happens. The document is
// the demo's choreography text when started at the repository root (or named
// with --choreography), else the track files of a folder (--dir).
//   pixora-tracker [--port N] [--choreography FILE | --dir DIR] [--base NAME] [--music FILE]
//                  [--rows-per-beat N] [--keys]
#include "choreography.h"
#include "cli.h"
#include "demo_content.h"
#include "document.h"
#include "editor.h"
#include "end_signals.h"
#include "music_levels.h"
#include "recovery.h"
#include "session.h"
#include "terminal_view.h"
#include "tracker_server.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// The longest the editor sleeps when neither the author nor the demo does
// anything: the network's stall limits, and an end from outside that slips
// in just before the wait, are seen within it.
constexpr std::chrono::milliseconds LONGEST_WAIT{250};

} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"The tracker editor: edit the demo's sync tracks live, in the terminal", "pixora-tracker"};
    cli::add_version(app);
    uint16_t port = demo_content::TRACKER_PORT;
    std::string dir;
    std::string choreography;
    std::string base = demo_content::TRACK_BASE;
    int32_t rows_per_beat = demo_content::ROWS_PER_BEAT;
    app.add_option("--port", port, "the port the demo connects to")->capture_default_str();
    auto* dir_option = app.add_option("--dir", dir, "a folder of track files to edit instead of a choreography")
                           ->transform(cli::caller_path());
    app.add_option("--choreography", choreography,
                   std::string("the choreography text to edit; its track files are written in the working folder "
                               "(default: ") +
                       CHOREOGRAPHY_PATH + " when there is one, else the track files of the working folder)")
        ->transform(cli::caller_path())
        ->excludes(dir_option);
    app.add_option("--base", base, "the base name of the track files (<base>_<track>.track)")->capture_default_str();
    std::string music;
    app.add_option("--music", music,
                   std::string("a WAV file whose loudness is shown beside the rows (default: ") +
                       demo_content::MUSIC_FILE + " when there is one)")
        ->transform(cli::caller_path());
    app.add_option("--rows-per-beat", rows_per_beat, "rows per beat, for the beat and bar lines")
        ->check(CLI::Range(1, 64))
        ->capture_default_str();
    bool print_keys = false;
    app.add_flag("--keys", print_keys, "print every key and what it does, as a Markdown table, and end");
    if (auto status = cli::parse(app, argc, argv)) {
        return *status;
    }
    if (print_keys) {
        std::fputs(Editor::key_reference().c_str(), stdout);
        return 0;
    }

    if (!Terminal::present()) {
        std::fprintf(stderr, "pixora-tracker: needs a terminal: run it in one (or in tmux over SSH)\n");
        return 1;
    }
    // The music, from the folder the editor was started in, and before the
    // screen is taken, so a slow read shows nothing half-drawn.
    std::string music_error;
    std::optional<std::vector<float>> levels;
    std::error_code missing;
    if (!music.empty() || std::filesystem::exists(demo_content::MUSIC_FILE, missing)) {
        levels = load_row_levels(music.empty() ? demo_content::MUSIC_FILE : music, demo_content::ROWS_PER_SECOND,
                                 &music_error);
    }
    // Track files are named relative to the folder, as the demo names them relative to its own.
    if (!dir.empty()) {
        std::error_code failed;
        std::filesystem::current_path(dir, failed);
        if (failed) {
            std::fprintf(stderr,
                         "pixora-tracker: cannot open the folder %s: %s: give --dir the folder of the track files\n",
                         dir.c_str(), failed.message().c_str());
            return 1;
        }
    }
    if (dir.empty() && choreography.empty() && std::filesystem::exists(CHOREOGRAPHY_PATH, missing)) {
        choreography = CHOREOGRAPHY_PATH;
    }
    const std::unique_ptr<Document> document =
        choreography.empty() ? std::make_unique<Document>(base) : std::make_unique<Document>(base, choreography);
    if (!document->valid()) {
        if (document->messages().empty()) {
            std::fprintf(stderr,
                         "pixora-tracker: the base name \"%s\" cannot name track files: give --base a name that "
                         "is not empty and does not start with '/'\n",
                         base.c_str());
            return 1;
        }
        for (const std::string& message : document->messages()) {
            std::fprintf(stderr, "pixora-tracker: %s\n", message.c_str());
        }
        std::fprintf(stderr, "pixora-tracker: nothing is open: mend the text, or give --dir a folder of track files\n");
        return 1;
    }
    std::string error;
    const auto server = TrackerServer::listen(port, &error);
    if (!server) {
        std::fprintf(stderr, "pixora-tracker: %s\n", error.c_str());
        return 1;
    }

    // Before the screen is taken, so the terminal library leaves these signals to the editor.
    end_signals::install();
    Recovery recovery(*document);
    Editor editor(*document, *server, rows_per_beat);
    editor.offer_kept_edits(recovery);
    std::optional<TerminalView> view(std::in_place);
    if (levels) {
        view->show_music(std::move(*levels));
    } else if (!music_error.empty() && !editor.offering_kept_edits()) {
        editor.tell(music_error + ": the rows are shown without it");
    }
    // The screen is drawn again only when something changed: a key, the
    // mouse, the terminal's size, a message from the demo (which, while it
    // plays, reports its row) or from the recovery file, so an idle editor
    // costs nothing however many columns it has.
    for (bool running = true, changed = true; running && !end_signals::ended();) {
        changed = serve_demo(*server, editor) || changed;
        if (const std::string tell = recovery.update(Recovery::Clock::now()); !tell.empty()) {
            editor.tell(tell);
            changed = true;
        }
        if (changed) {
            view->draw(editor, server->port());
            changed = false;
        }
        // Asleep until the author or the demo does something, or the recovery file is due.
        std::chrono::milliseconds wait = LONGEST_WAIT;
        if (const auto due = recovery.due()) {
            wait = std::clamp(std::chrono::ceil<std::chrono::milliseconds>(*due - Recovery::Clock::now()),
                              std::chrono::milliseconds{0}, LONGEST_WAIT);
        }
        if (const auto input = view->read_input(server->interests(), wait)) {
            changed = true;
            if (input->key) {
                running = editor.press(*input->key);
            } else if (input->mouse) {
                editor.mouse(*input->mouse);
            } else if (input->paste) {
                editor.paste_text(*input->paste);
            }
            // A copied block goes to the system's clipboard too, as text.
            if (const auto copied = editor.take_copied_text(); copied && !view->set_clipboard(*copied)) {
                editor.tell(editor.message() + "; this terminal has no clipboard to put it on");
            }
        }
    }
    const char* const ended = end_signals::ended();
    if (!ended) {
        // The author chose to quit: what was not saved was meant to go.
        recovery.forget();
        return 0;
    }
    const bool kept = recovery.write_now();
    const int why = errno; // before the terminal is given back, which may set it again
    view.reset();
    if (!kept) {
        std::fprintf(stderr, "pixora-tracker: %s: the unsaved edits could not be kept in %s (%s)\n", ended,
                     document->recovery_file().c_str(), std::strerror(why));
    } else if (recovery.has_file()) {
        std::fprintf(stderr,
                     "pixora-tracker: %s: the unsaved edits are kept in %s; start the editor again to take them "
                     "back\n",
                     ended, document->recovery_file().c_str());
    }
    return end_signals::finish();
}

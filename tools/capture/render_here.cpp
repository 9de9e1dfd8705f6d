/*
 * Draws the stills, then the contact sheet, then the part, one after another on a single Renderer,
 * as each run replaces the renderer's ring. One Progress and one done count span all three, so the
 * total is worked out before anything is drawn. A picture that cannot be written is logged and
 * clears pictures_ok while the drawing goes on; part_ok carries the part's result apart from it.
 */
#include "render_here.h"

#include "contact_sheet.h"
#include "output_file.h"
#include "progress.h"
#include "renderer.h"

#include "demo_content.h"

#include <SDL3/SDL_log.h>

#include <filesystem>

namespace {

using demo_content::ROWS_PER_SECOND;

std::string still_path(const CaptureOptions& options, const CaptureMoment& moment)
{
    return (std::filesystem::path(options.stills_folder) / ("pixora-" + moment.label + ".png")).string();
}

} // namespace

DrawnHere render_here(const CaptureOptions& options, std::unique_ptr<SyncTimer> timer, double demo_seconds,
                      const std::optional<PartHere>& part)
{
    const std::unique_ptr<Renderer> renderer = Renderer::create(options, std::move(timer));
    DrawnHere drawn;
    const uint32_t cells = options.contact_sheet.empty() ? 0 : options.sheet_columns * options.sheet_rows;
    // end is one past the last frame. With 3 stills, a sheet of 4 by 2 and a part from 0 to 100,
    // the total is 3 + 8 + 100 = 111 steps.
    const uint64_t part_frames = part ? part->frames.end - part->frames.first : 0;
    Progress progress(options.moments.size() + cells + part_frames);
    uint64_t done = 0;

    // Stills are drawn at their rows: everything drawn is a function of
    // the row, so they match the video's frames at those moments.
    std::vector<double> rows;
    for (const CaptureMoment& moment : options.moments) {
        rows.push_back(moment.seconds * ROWS_PER_SECOND);
    }
    // A picture written is listed; one that could not be is named, and marks the pictures failed.
    const auto note = [&](const std::string& path, bool written) {
        if (!written) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "cannot write %s: choose a folder you may write to",
                         path.c_str());
            drawn.pictures_ok = false;
        } else {
            drawn.written.push_back(path);
        }
    };
    size_t still = 0;
    // The sink is given pixels alone, so still counts the calls to find the moment they belong to;
    // this relies on frames arriving in the order of rows.
    renderer->run(rows, 1, OffscreenRing::Order::Rgba, true, [&](std::vector<uint8_t> rgba) {
        const std::string path = still_path(options, options.moments[still++]);
        note(path, write_png_file(path, options.width, options.height, rgba));
        progress.update(++done);
    });
    if (cells > 0) {
        ContactSheet sheet(options.sheet_columns, options.sheet_rows, options.width, options.height);
        const std::vector<double> times = ContactSheet::cell_times(cells, demo_seconds);
        std::vector<double> cell_rows;
        for (const double time : times) {
            cell_rows.push_back(time * ROWS_PER_SECOND);
        }
        uint32_t cell = 0;
        renderer->run(cell_rows, 1, OffscreenRing::Order::Rgba, true, [&](std::vector<uint8_t> pixels) {
            sheet.place(cell, pixels, times[cell]);
            ++cell;
            progress.update(++done);
        });
        note(options.contact_sheet, sheet.write_png(options.contact_sheet));
    }
    // Without a part the test stops at once and counts as success. render_part takes done by
    // reference and counts on from the pictures.
    drawn.part_ok = !part || render_part(*renderer, options, part->ffmpeg, part->frames, part->file, progress, done);
    progress.finish();
    return drawn;
}

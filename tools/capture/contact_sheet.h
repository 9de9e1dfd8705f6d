// A contact sheet: frames scaled down into a grid, each with its demo time
// written under it in a small pixel font. RGBA throughout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ContactSheet {
public:
    // A grid of columns x rows cells, each at most 320 pixels wide with the frame's aspect.
    ContactSheet(uint32_t columns, uint32_t rows, uint32_t frame_width, uint32_t frame_height);

    uint32_t width() const { return columns_ * cell_width_; }
    uint32_t height() const { return rows_ * (cell_height_ + LABEL_HEIGHT); }
    // The demo times of the cells over a demo of the given length: the middle of each equal share.
    static std::vector<double> cell_times(uint32_t cells, double demo_seconds);

    // Places a frame (frame_width x frame_height RGBA) into cell `index`, with its time under it.
    void place(uint32_t index, const std::vector<uint8_t>& frame, double seconds);
    bool write_png(const std::string& path) const;

    static constexpr uint32_t LABEL_HEIGHT = 20;

private:
    // Writes text from (x, y), clipped at the column `right`.
    void draw_text(uint32_t x, uint32_t y, uint32_t right, const std::string& text);

    uint32_t columns_, rows_, frame_width_, frame_height_, cell_width_, cell_height_;
    std::vector<uint8_t> pixels_;
};

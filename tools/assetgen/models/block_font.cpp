#include "models/block_font.h"

#include "models/shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace {

constexpr int GLYPH_WIDTH = 5;
constexpr int GLYPH_HEIGHT = 7;
constexpr int LINE_GAP = 2;

struct Glyph {
    char character;
    std::array<const char*, GLYPH_HEIGHT> rows; // top row first, '#' lit
};

constexpr Glyph GLYPHS[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."}},
    {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
    {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
    {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".....", "..#.."}},
    {',', {".....", ".....", ".....", ".....", ".....", "..#..", ".#..."}},
    {'-', {".....", ".....", ".....", ".###.", ".....", ".....", "....."}},
    {'\'', {"..#..", "..#..", ".#...", ".....", ".....", ".....", "....."}},
    {':', {".....", "..#..", ".....", ".....", ".....", "..#..", "....."}},
};

const Glyph& glyph_of(char character)
{
    for (const Glyph& glyph : GLYPHS) {
        if (glyph.character == character) {
            return glyph;
        }
    }
    throw std::runtime_error(std::string("block font has no character '") + character + "'");
}

int line_columns(const std::string& line)
{
    return line.empty() ? 0 : static_cast<int>(line.size()) * (GLYPH_WIDTH + 1) - 1;
}

} // namespace

int block_text_columns(const std::vector<std::string>& lines)
{
    int widest = 0;
    for (const std::string& line : lines) {
        widest = std::max(widest, line_columns(line));
    }
    return widest;
}

Mesh block_text(const std::vector<std::string>& lines, const BlockTextStyle& style)
{
    Mesh text;
    const int rows = static_cast<int>(lines.size()) * (GLYPH_HEIGHT + LINE_GAP) - LINE_GAP;
    const float top = 0.5f * static_cast<float>(rows) * style.pixel;
    for (size_t l = 0; l < lines.size(); ++l) {
        const std::string& line = lines[l];
        const float left = -0.5f * static_cast<float>(line_columns(line)) * style.pixel;
        for (size_t c = 0; c < line.size(); ++c) {
            const Glyph& glyph = glyph_of(line[c]);
            for (int row = 0; row < GLYPH_HEIGHT; ++row) {
                const char* pixels = glyph.rows[static_cast<size_t>(row)];
                const float z =
                    top - static_cast<float>(static_cast<int>(l) * (GLYPH_HEIGHT + LINE_GAP) + row + 1) * style.pixel;
                // One block per run of lit pixels: a CPU rasteriser draws every
                // stream object many times a frame, so few triangles count.
                for (int column = 0; column < GLYPH_WIDTH;) {
                    if (pixels[column] != '#') {
                        ++column;
                        continue;
                    }
                    const int start = column;
                    while (column < GLYPH_WIDTH && pixels[column] == '#') {
                        ++column;
                    }
                    const float x0 =
                        left + static_cast<float>(static_cast<int>(c) * (GLYPH_WIDTH + 1) + start) * style.pixel;
                    const float x1 = x0 + static_cast<float>(column - start) * style.pixel;
                    text.append(shapes::box({x0, -0.5f * style.depth, z}, {x1, 0.5f * style.depth, z + style.pixel},
                                            style.top_color));
                }
            }
        }
    }
    // Fronts fade from the top colour to the bottom colour; sides are darker
    // so the letters read as solid blocks from any angle.
    const float height = std::max(2.0f * top, 1e-6f);
    text.paint([&](const MeshVertex& vertex) {
        const float t = std::clamp((top - vertex.position.z) / height, 0.0f, 1.0f);
        const glm::vec4 front = style.top_color + (style.bottom_color - style.top_color) * t;
        const float facing = std::abs(vertex.normal.y);
        const float shade = 0.55f + 0.45f * facing;
        return glm::vec4(glm::vec3(front) * shade, 1.0f);
    });
    return text;
}

// Block letters: a 5 x 7 pixel font defined in code, a text builder that turns
// the lit pixels into blocks, for the greetings and the signs on other models,
// and a plate that sets such text off from whatever lies behind it. Pure
// functions, called on the generator's one thread.
#pragma once

#include "models/mesh.h"
#include "models/shapes.h"

#include <string>
#include <vector>

#include <glm/vec4.hpp>

struct BlockTextStyle {
    float pixel;            // edge of one pixel block
    float depth;            // thickness along y
    glm::vec4 top_color;    // front colour at the top of the text, fading to
    glm::vec4 bottom_color; // this colour at its bottom
    unsigned faces = shapes::ALL_FACES; // the blocks' faces to make (shapes::box)
};

// The lines, each centred, stacked downwards, the whole text centred on the
// origin in the x-z plane and facing -y. Lit pixels that meet share one front
// where they form a rectangle, so a stroke is one face however long, and each
// straight run of the outline is one side.
// Throws std::runtime_error for a character the font does not have (it has
// A-Z, 0-9, space and ! ? . , - ' :).
Mesh block_text(const std::vector<std::string>& lines, const BlockTextStyle& style);

// A plate to set the same lines on, reaching `margin` pixels beyond them on
// every side, its corners cut: a flat rectangle in the x-z plane at y 0
// facing -y.
Mesh block_text_plate(const std::vector<std::string>& lines, float pixel, int margin, glm::vec4 color);

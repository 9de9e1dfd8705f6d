// Block letters: a 5 x 7 pixel font defined in code and a text builder that
// turns every lit pixel into a bevelled block, for the greetings and the signs
// on other models. Pure functions, called on the generator's one thread.
#pragma once

#include "models/mesh.h"

#include <string>
#include <vector>

#include <glm/vec4.hpp>

struct BlockTextStyle {
    float pixel;            // edge of one pixel block
    float depth;            // thickness along y
    glm::vec4 top_color;    // front colour at the top of the text, fading to
    glm::vec4 bottom_color; // this colour at its bottom
};

// The lines, each centred, stacked downwards, the whole text centred on the
// origin in the x-z plane and facing -y. Throws std::runtime_error for a
// character the font does not have (it has A-Z, 0-9, space and ! ? . , - ' :).
Mesh block_text(const std::vector<std::string>& lines, const BlockTextStyle& style);

// Width in pixels of the widest line, for fitting text to a size.
int block_text_columns(const std::vector<std::string>& lines);

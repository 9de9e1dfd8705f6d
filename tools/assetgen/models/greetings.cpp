// The greetings: short messages to generic groups of the demo scene, each a
// mesh of block letters that flies in the object stream, named by its text.
// Their surfaces face the camera (the shaders turn them), and all share one
// letter height, large enough to read as they pass the camera. Dark letters on
// a light plate read against the sky, the garden, the house and the stream
// alike, to a viewer and to an OCR engine, and each greeting hovers a little in
// front of its place in the stream, towards the eye, so the objects flying
// beside it pass behind.
#include "models/block_font.h"
#include "models/catalogue.h"

#include <glm/gtc/matrix_transform.hpp>

#include <string>

namespace catalogue {

namespace {

struct Greeting {
    std::vector<std::string> lines;
    glm::vec4 top;
    glm::vec4 bottom;
};

// A glyph is seven pixels tall.
constexpr float PIXEL = demo_content::GREETING_LETTER_HEIGHT / 7.0f;
// The letters stand a little out of the plate, which reaches this many pixels beyond them.
constexpr float DEPTH = PIXEL * 0.5f;
constexpr int PLATE_MARGIN = 3;
constexpr glm::vec4 PLATE = rgb(0xfff6e0);
// How far in front of its object's origin a greeting stands (the mesh's -y
// turns towards the eye): beyond the reach of the objects next to it in the
// stream, which are at most 0.4 across.
constexpr float HOVER = 1.0f;

} // namespace

std::vector<NamedMesh> greetings()
{
    // Short lines, so that letters large enough to read from the camera's
    // path make greetings no wider than the stream's spiral.
    const std::vector<Greeting> all = {
        {{"HELLO", "CODERS"}, rgb(0xc2410c), rgb(0x7c1d06)},
        {{"HI", "MUSIC", "MAKERS"}, rgb(0x1d5fbf), rgb(0x0b2f75)},
        {{"GREETS", "TO ALL", "SCENERS"}, rgb(0xb8195a), rgb(0x6a0a35)},
        {{"PIXEL", "ARTISTS"}, rgb(0x237a38), rgb(0x0f4020)},
        {{"TRACKER", "FANS"}, rgb(0xc0202a), rgb(0x6e0c10)},
        {{"THANKS", "ORGAS"}, rgb(0x5b36c9), rgb(0x2c1478)},
        {{"LATE", "NIGHT", "HACKERS"}, rgb(0x0b6e80), rgb(0x053a45)},
        {{"PARTY", "PEOPLE"}, rgb(0xb8420c), rgb(0x6e2585)},
        {{"FIRST", "TIMERS"}, rgb(0xa81d52), rgb(0x5a0b28)},
        {{"OLD", "SCHOOL", "CREWS"}, rgb(0x2f4bc0), rgb(0x15226a)},
        {{"LAUNDRY", "LOVERS"}, rgb(0x0d7a8c), rgb(0x2f47b0)},
        {{"SPIN", "CYCLE", "FANS"}, rgb(0x9232b0), rgb(0x4c1060)},
    };
    std::vector<NamedMesh> meshes;
    for (const Greeting& greeting : all) {
        std::string name;
        for (const std::string& line : greeting.lines) {
            name += (name.empty() ? "" : " ") + line;
        }
        // Turned to the eye, a greeting never shows its back: its letters have none,
        // and the plate lies flat where their backs would be.
        Mesh text = block_text(greeting.lines,
                               {PIXEL, DEPTH, greeting.top, greeting.bottom, shapes::ALL_FACES & ~shapes::FACE_POS_Y});
        text.append(block_text_plate(greeting.lines, PIXEL, PLATE_MARGIN, PLATE),
                    glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.5f * DEPTH, 0.0f)));
        Mesh hovering;
        hovering.append(text, glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, -HOVER, 0.0f)));
        hovering.mark(SurfaceKind::FACING);
        meshes.push_back({name, std::move(hovering)});
    }
    return meshes;
}

} // namespace catalogue

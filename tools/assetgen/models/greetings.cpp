// The greetings: short messages to generic groups of the demo scene, each a
// mesh of block letters that flies in the object stream, named by its text.
// Their surfaces face the camera (the shaders turn them), and all share one
// letter height, large enough to read as they pass the camera.
#include "models/block_font.h"
#include "models/catalogue.h"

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

} // namespace

std::vector<NamedMesh> greetings()
{
    // Short lines, so that letters large enough to read from the camera's
    // path make greetings no wider than the stream's spiral.
    const std::vector<Greeting> all = {
        {{"HELLO", "CODERS"}, rgb(0xffe14d), rgb(0xff7b1c)},
        {{"HI", "MUSIC", "MAKERS"}, rgb(0x7df0ff), rgb(0x2f6bff)},
        {{"GREETS", "TO ALL", "SCENERS"}, rgb(0xff9de2), rgb(0xc2185b)},
        {{"PIXEL", "ARTISTS"}, rgb(0xb6ff7a), rgb(0x1e9e4a)},
        {{"TRACKER", "FANS"}, rgb(0xffd27f), rgb(0xe0452b)},
        {{"THANKS", "ORGAS"}, rgb(0xe3c4ff), rgb(0x7a3cff)},
        {{"LATE", "NIGHT", "HACKERS"}, rgb(0x9effd8), rgb(0x129a8a)},
        {{"PARTY", "PEOPLE"}, rgb(0xfff59d), rgb(0xf57f17)},
        {{"FIRST", "TIMERS"}, rgb(0xffb3b3), rgb(0xd32f2f)},
        {{"OLD", "SCHOOL", "CREWS"}, rgb(0xc5e1ff), rgb(0x3a6fd8)},
        {{"LAUNDRY", "LOVERS"}, rgb(0xffffff), rgb(0x66b2ff)},
        {{"SPIN", "CYCLE", "FANS"}, rgb(0xffe0b2), rgb(0xff5722)},
    };
    std::vector<NamedMesh> meshes;
    for (const Greeting& greeting : all) {
        std::string name;
        for (const std::string& line : greeting.lines) {
            name += (name.empty() ? "" : " ") + line;
        }
        Mesh text = block_text(greeting.lines, {PIXEL, PIXEL * 1.6f, greeting.top, greeting.bottom});
        text.mark(SurfaceKind::FACING);
        meshes.push_back({name, std::move(text)});
    }
    return meshes;
}

} // namespace catalogue

// The greetings: short messages to generic groups of the demo scene, each a
// mesh of block letters that flies in the object stream, named by its text.
#include "models/block_font.h"
#include "models/catalogue.h"

#include <algorithm>
#include <string>

namespace catalogue {

namespace {

struct Greeting {
    std::vector<std::string> lines;
    glm::vec4 top;
    glm::vec4 bottom;
};

// Widest a greeting may be, so that it reads without crowding the stream.
constexpr float MAX_WIDTH = 0.9f;
constexpr float MAX_PIXEL = 0.045f;

} // namespace

std::vector<NamedMesh> greetings()
{
    const std::vector<Greeting> all = {
        {{"HELLO", "CODERS"}, rgb(0xffe14d), rgb(0xff7b1c)},
        {{"HI", "MUSICIANS"}, rgb(0x7df0ff), rgb(0x2f6bff)},
        {{"GREETS TO", "ALL", "SCENERS"}, rgb(0xff9de2), rgb(0xc2185b)},
        {{"PIXEL", "ARTISTS"}, rgb(0xb6ff7a), rgb(0x1e9e4a)},
        {{"TRACKER", "FANS"}, rgb(0xffd27f), rgb(0xe0452b)},
        {{"THE", "ORGANIZERS"}, rgb(0xe3c4ff), rgb(0x7a3cff)},
        {{"LATE NIGHT", "HACKERS"}, rgb(0x9effd8), rgb(0x129a8a)},
        {{"ALL PARTY", "PEOPLE"}, rgb(0xfff59d), rgb(0xf57f17)},
        {{"FIRST", "TIMERS"}, rgb(0xffb3b3), rgb(0xd32f2f)},
        {{"OLD", "SCHOOLERS"}, rgb(0xc5e1ff), rgb(0x3a6fd8)},
        {{"LAUNDRY", "LOVERS"}, rgb(0xffffff), rgb(0x66b2ff)},
        {{"SPIN CYCLE", "FANS"}, rgb(0xffe0b2), rgb(0xff5722)},
    };
    std::vector<NamedMesh> meshes;
    for (const Greeting& greeting : all) {
        const int columns = block_text_columns(greeting.lines);
        const float pixel = std::min(MAX_PIXEL, MAX_WIDTH / static_cast<float>(columns));
        std::string name;
        for (const std::string& line : greeting.lines) {
            name += (name.empty() ? "" : " ") + line;
        }
        meshes.push_back({name, block_text(greeting.lines, {pixel, pixel * 1.6f, greeting.top, greeting.bottom})});
    }
    return meshes;
}

} // namespace catalogue

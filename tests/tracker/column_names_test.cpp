// Column headers: a name whole when it fits, else its middle gives way so its
// start and end show, and names that differ never read the same.
#include "column_names.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// A cut header spends one cell on the ellipsis and shares the rest between start and end. In 12
// cells, "shake_intensity" keeps 6 + 5 characters. The split need not be even: in 15 cells,
// "scene2.camera.target.x" keeps 6 + 8.
TEST(ColumnNames, TheMiddleGivesWay)
{
    const struct {
        const char* name;
        size_t width;
        const char* header;
    } cases[] = {
        {"cam.x", 11, "cam.x"},
        {"shake_intensity", 15, "shake_intensity"},
        {"shake_intensity", 12, "shake_\u2026nsity"},
        {"scene2.camera.target.x", 15, "scene2\u2026target.x"},
        {"shake_intensity", 4, "sh\u2026y"},
        {"sh\u00e4ke_int\u00e9nsity", 12, "sh\u00e4ke_\u2026nsity"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shorten_name(c.name, c.width), c.header) << c.name << " in " << c.width;
        // Width is counted in cells, not bytes: the ellipsis alone takes three bytes in UTF-8 but
        // one cell.
        EXPECT_LE(cell_count(shorten_name(c.name, c.width)), c.width) << c.name;
    }
}

TEST(ColumnNames, NamesThatShareABeginningStillDiffer)
{
    // Cutting each name by itself is not enough here: five characters from either end of
    // "flood.00000001.height" leave out the digits that differ. With 02 and 12 both present, the
    // last digit alone does not tell them apart either.
    const struct {
        std::vector<std::string> names;
        size_t width;
    } cases[] = {
        {{"flood.00000001", "flood.00000002", "flood.00000003"}, 11},
        {{"flood.00000001.height", "flood.00000002.height"}, 11},
        {{"flood.00000001.height", "flood.00000002.height", "flood.00000012.height"}, 11},
        {{"scene.one.camera.target.x", "scene.two.camera.target.x"}, 24},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> headers = column_headers(c.names, c.width);
        // The set drops equal headers, so its size matches the number of names only when no two
        // headers read the same.
        EXPECT_EQ(std::set<std::string>(headers.begin(), headers.end()).size(), c.names.size())
            << testing::PrintToString(headers);
        for (const std::string& header : headers) {
            EXPECT_LE(cell_count(header), c.width) << header;
        }
    }
}

} // namespace

// The baked light's cache: a model is baked again only when what it is baked
// from changes, and a cache file that is cut short, or holds another bake,
// is baked over rather than trusted.
#include "bake/bake_cache.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// One triangle with one lamp. Only the first vertex takes x, so triangle(0.0f) and triangle(0.01f)
// differ in a single coordinate, the smallest change these tests ask the cache to notice. The
// vertices start with a red of 1, so the 0.25 that CountingBake leaves shows that a bake went over
// them.
Mesh triangle(float x)
{
    Mesh mesh;
    mesh.add_triangle(mesh.add_vertex({{x, 0.0f, 0.0f}, {0, 0, 1}, {0, 0}, {1, 1, 1, 1}}),
                      mesh.add_vertex({{1.0f, 0.0f, 0.0f}, {0, 0, 1}, {1, 0}, {1, 1, 1, 1}}),
                      mesh.add_vertex({{0.0f, 1.0f, 0.0f}, {0, 0, 1}, {0, 1}, {1, 1, 1, 1}}));
    mesh.lamps.push_back({{0.0f, 0.0f, 1.0f}, {1.0f, 0.5f, 0.2f}, 3.0f});
    return mesh;
}

// A bake that counts its runs and leaves a mark in the colour.
struct CountingBake {
    int runs = 0;
    // The returned function keeps a pointer to this object, so the object has to outlive it. Each
    // call makes a new function, but they all add to the same runs.
    BakeCache::Bake bake()
    {
        return [this](std::vector<Mesh>& meshes) {
            ++runs;
            for (Mesh& mesh : meshes) {
                for (MeshVertex& vertex : mesh.vertices) {
                    vertex.color.r = 0.25f;
                }
            }
        };
    }
};

// Vertices are compared as raw bytes, so a value that comes back one bit off counts as different.
// Their number is checked earlier in the same condition, because memcmp reads the length of a's
// array from both. Of the lamps only the number is compared.
bool same(const std::vector<Mesh>& a, const std::vector<Mesh>& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t m = 0; m < a.size(); ++m) {
        if (a[m].indices != b[m].indices || a[m].vertices.size() != b[m].vertices.size() ||
            a[m].lamps.size() != b[m].lamps.size() ||
            std::memcmp(a[m].vertices.data(), b[m].vertices.data(), a[m].vertices.size() * sizeof(MeshVertex)) != 0) {
            return false;
        }
    }
    return true;
}

TEST(BakeCache, BakesAgainOnlyWhenWhatItBakesFromChanges)
{
    ScratchDir scratch;
    const BakeCache cache(fs::current_path() / "cache");
    CountingBake counting;
    const std::vector<Mesh> first = cache.baked("model", {triangle(0.0f)}, "how", counting.bake());
    EXPECT_EQ(counting.runs, 1);
    EXPECT_FLOAT_EQ(first[0].vertices[0].color.r, 0.25f);

    const std::vector<Mesh> again = cache.baked("model", {triangle(0.0f)}, "how", counting.bake());
    EXPECT_EQ(counting.runs, 1) << "the same meshes come from the cache";
    EXPECT_TRUE(same(again, first));
    // A mesh without lamps, kept and read back.
    Mesh bare = triangle(0.5f);
    bare.lamps.clear();
    const std::vector<Mesh> bare_baked = cache.baked("bare", {bare}, "how", counting.bake());
    // The inner call has to be answered from the cache: the first bake of "bare" took the count
    // from 1 to 2, and it must stay there.
    EXPECT_TRUE(same(cache.baked("bare", {bare}, "how", counting.bake()), bare_baked));
    EXPECT_EQ(counting.runs, 2);

    cache.baked("model", {triangle(0.01f)}, "how", counting.bake());
    EXPECT_EQ(counting.runs, 3) << "a moved vertex is baked again";
    cache.baked("model", {triangle(0.01f), triangle(0.0f)}, "how", counting.bake());
    EXPECT_EQ(counting.runs, 4) << "another mesh is baked again";
    cache.baked("model", {triangle(0.01f), triangle(0.0f)}, "otherwise", counting.bake());
    EXPECT_EQ(counting.runs, 5) << "the same meshes baked another way are baked again";

    // Without a folder nothing is kept.
    const BakeCache none{fs::path()};
    // Both calls bake although they ask for the same thing, which takes the count from 5 to 7.
    none.baked("model", {triangle(0.0f)}, "how", counting.bake());
    none.baked("model", {triangle(0.0f)}, "how", counting.bake());
    EXPECT_EQ(counting.runs, 7);
}

TEST(BakeCache, AFileCutShortAtAnyLengthIsBakedOver)
{
    ScratchDir scratch;
    const fs::path folder = fs::current_path() / "cache";
    const BakeCache cache(folder);
    CountingBake counting;
    const std::vector<Mesh> baked = cache.baked("model", {triangle(0.0f)}, "how", counting.bake());
    std::ifstream in(folder / "model.bake", std::ios::binary);
    const std::string whole{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // An empty read would let the loop below pass without a single round.
    ASSERT_GT(whole.size(), 50u);

    // Goes from an empty file to one that lacks only its last byte. The full length is left out
    // because that file is valid.
    for (size_t length = 0; length < whole.size(); ++length) {
        // The stream is a temporary that closes at the end of this statement, so the cut file is
        // written out before the cache reads it.
        std::ofstream(folder / "model.bake", std::ios::binary | std::ios::trunc)
            .write(whole.data(), static_cast<std::streamsize>(length));
        const int runs = counting.runs;
        const std::vector<Mesh> again = cache.baked("model", {triangle(0.0f)}, "how", counting.bake());
        ASSERT_EQ(counting.runs, runs + 1) << "a file cut at " << length << " bytes was trusted";
        ASSERT_TRUE(same(again, baked));
    }
    // An index past the vertices, with every size right, is not trusted either.
    std::string broken = whole;
    const std::uint32_t far = 1000;
    // Counted back from the end over one lamp and three indices, this lands on the first index, so
    // it depends on triangle() having exactly that many of each. The index becomes 1000 in a mesh
    // of 3 vertices, while the file keeps its length.
    std::memcpy(broken.data() + broken.size() - sizeof(Lamp) - 3 * sizeof(std::uint32_t), &far, sizeof far);
    std::ofstream(folder / "model.bake", std::ios::binary | std::ios::trunc)
        .write(broken.data(), static_cast<std::streamsize>(broken.size()));
    const int runs = counting.runs;
    cache.baked("model", {triangle(0.0f)}, "how", counting.bake());
    EXPECT_EQ(counting.runs, runs + 1);
}

} // namespace

/*
 * Reuses a model's stored bake when it was made from the same input, and otherwise bakes and
 * stores it anew. baked() ties the steps together: it takes a key from the unbaked meshes and the
 * recipe, looks for a file holding that key, and on a miss runs the bake and writes the result.
 * Reading and writing mirror each other, with magic, key, mesh count, then for each mesh three
 * counts and three raw arrays, so a change to one side needs the same change to the other.
 */
#include "bake/bake_cache.h"

#include "base/fnv1a.h"
#include "base/platform_files.h"

#include <SDL3/SDL_log.h>

#include <bit>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace {

static_assert(std::endian::native == std::endian::little, "the cache holds the machine's own floats");
// Vertices and lamps are hashed and stored as raw memory; pinning their sizes makes a changed
// layout stop the build here.
static_assert(std::is_trivially_copyable_v<MeshVertex> && sizeof(MeshVertex) == 12 * sizeof(float));
static_assert(std::is_trivially_copyable_v<Lamp> && sizeof(Lamp) == 7 * sizeof(float));

// The key tells what was baked, not how the file is laid out, so a new layout needs a new text
// here.
constexpr std::string_view MAGIC = "pixora-bake 1\n";

// The view points into the vector's own memory, so it lasts only until the vector changes or goes.
template <typename T>
std::string_view bytes_of(const std::vector<T>& items)
{
    return {reinterpret_cast<const char*>(items.data()), items.size() * sizeof(T)};
}

template <typename T>
void put(std::string& out, const T& value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Takes what a file holds, checking every size against what is left of it.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) { }
    template <typename T>
    bool get(T& value)
    {
        // A failed read takes nothing and leaves the value as it was.
        if (bytes_.size() < sizeof value) {
            return false;
        }
        std::memcpy(&value, bytes_.data(), sizeof value);
        bytes_.remove_prefix(sizeof value);
        return true;
    }
    template <typename T>
    bool get(std::vector<T>& items, std::uint32_t count)
    {
        // Dividing avoids an overflowing product, and checking before the resize keeps a corrupt
        // count from asking for huge memory: with 100 bytes left and 48-byte vertices, 100 / 48 =
        // 2, so a count of 3 is refused.
        if (bytes_.size() / sizeof(T) < count) {
            return false;
        }
        items.resize(count);
        if (count > 0) {
            std::memcpy(items.data(), bytes_.data(), count * sizeof(T));
        }
        bytes_.remove_prefix(count * sizeof(T));
        return true;
    }
    bool done() const { return bytes_.empty(); }

private:
    std::string_view bytes_;
};

} // namespace

BakeCache::BakeCache(std::filesystem::path folder) : folder_(std::move(folder))
{
}

std::uint64_t BakeCache::fingerprint(const std::vector<Mesh>& meshes, const std::string& recipe)
{
    std::uint64_t hash = fnv1a_64(BAKER_FINGERPRINT);
    hash = fnv1a_64(recipe + '\n', hash);
    for (const Mesh& mesh : meshes) {
        // The counts go in ahead of the arrays, so the same bytes divided differently between
        // meshes or arrays give a different input to the hash.
        std::string counts;
        put(counts, static_cast<std::uint64_t>(mesh.vertices.size()));
        put(counts, static_cast<std::uint64_t>(mesh.indices.size()));
        put(counts, static_cast<std::uint64_t>(mesh.lamps.size()));
        hash = fnv1a_64(counts, hash);
        hash = fnv1a_64(bytes_of(mesh.vertices), hash);
        hash = fnv1a_64(bytes_of(mesh.indices), hash);
        hash = fnv1a_64(bytes_of(mesh.lamps), hash);
    }
    return hash;
}

std::vector<Mesh> BakeCache::baked(const std::string& name, std::vector<Mesh> meshes, const std::string& recipe,
                                   const Bake& bake) const
{
    // Taken before the bake, which changes these meshes in place.
    const std::uint64_t key = fingerprint(meshes, recipe);
    if (auto kept = find(name, key)) {
        return std::move(*kept);
    }
    const auto start = std::chrono::steady_clock::now();
    bake(meshes);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    SDL_Log("baked the light of %s in %.1f s", name.c_str(), took.count());
    keep(name, key, meshes);
    return meshes;
}

std::optional<std::vector<Mesh>> BakeCache::find(const std::string& name, std::uint64_t key) const
{
    if (folder_.empty()) {
        return std::nullopt;
    }
    std::ifstream file(folder_ / (name + ".bake"), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // The stream's state tells whether the file opened. A file shorter than the magic compares
    // unequal here, so the substr below starts within the bytes.
    if (!file || bytes.substr(0, MAGIC.size()) != MAGIC) {
        return std::nullopt;
    }
    Reader reader(std::string_view(bytes).substr(MAGIC.size()));
    std::uint64_t stored_key = 0;
    std::uint32_t count = 0;
    if (!reader.get(stored_key) || stored_key != key || !reader.get(count)) {
        return std::nullopt;
    }
    std::vector<Mesh> meshes;
    // Nothing is reserved from the count: each round consumes at least twelve bytes, so a wrong
    // count soon runs out of file.
    for (std::uint32_t m = 0; m < count; ++m) {
        Mesh mesh;
        std::uint32_t vertices = 0, indices = 0, lamps = 0;
        if (!reader.get(vertices) || !reader.get(indices) || !reader.get(lamps) ||
            !reader.get(mesh.vertices, vertices) || !reader.get(mesh.indices, indices) ||
            !reader.get(mesh.lamps, lamps)) {
            return std::nullopt;
        }
        // An index past the mesh's vertices would send whoever reads the mesh out of bounds.
        for (const std::uint32_t index : mesh.indices) {
            if (index >= vertices) {
                return std::nullopt;
            }
        }
        meshes.push_back(std::move(mesh));
    }
    if (!reader.done()) {
        return std::nullopt;
    }
    return meshes;
}

void BakeCache::keep(const std::string& name, std::uint64_t key, const std::vector<Mesh>& meshes) const
{
    if (folder_.empty()) {
        return;
    }
    std::string bytes(MAGIC);
    put(bytes, key);
    put(bytes, static_cast<std::uint32_t>(meshes.size()));
    for (const Mesh& mesh : meshes) {
        put(bytes, static_cast<std::uint32_t>(mesh.vertices.size()));
        put(bytes, static_cast<std::uint32_t>(mesh.indices.size()));
        put(bytes, static_cast<std::uint32_t>(mesh.lamps.size()));
        bytes.append(bytes_of(mesh.vertices));
        bytes.append(bytes_of(mesh.indices));
        bytes.append(bytes_of(mesh.lamps));
    }
    const std::filesystem::path path = folder_ / (name + ".bake");
    errno = 0;
    if (replace_file_making_folders(path.string().c_str(), bytes.data(), bytes.size()) != 0) {
        // Copied at once, before later calls can change errno or strerror's buffer.
        const std::string why = std::strerror(errno);
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION,
                    "cannot keep the baked light in %s (%s); the next build bakes it again", path.string().c_str(),
                    why.c_str());
    }
}

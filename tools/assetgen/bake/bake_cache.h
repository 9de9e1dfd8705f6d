// Baked models kept between runs of the asset generator, so the light is baked
// again only when what it is baked from changes: the meshes as the models make
// them, how they are baked (the recipe), the baker's own code and the light
// (the build fingerprints both into BAKER_FINGERPRINT). One file a model, "<name>.bake", holding the fingerprint
// of what it was baked from and the baked meshes; a file that does not match,
// or cannot be read whole, is baked again and replaced. A cache that cannot be
// written costs the next run a bake, nothing more. Main thread only.
#pragma once

#include "models/mesh.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class BakeCache {
public:
    using Bake = std::function<void(std::vector<Mesh>&)>;

    // An empty folder keeps nothing: every model is baked.
    explicit BakeCache(std::filesystem::path folder);

    // The meshes baked by `bake`, from the cache when it holds them baked
    // from these same meshes the same way, else baked now and kept under
    // `name`. `recipe` names everything the bake is given besides the meshes
    // (its budgets, say), so a change there bakes again too.
    std::vector<Mesh> baked(const std::string& name, std::vector<Mesh> meshes, const std::string& recipe,
                            const Bake& bake) const;

    // What the meshes are baked from, and how, with the baker's code and light.
    static std::uint64_t fingerprint(const std::vector<Mesh>& meshes, const std::string& recipe);

private:
    std::optional<std::vector<Mesh>> find(const std::string& name, std::uint64_t key) const;
    void keep(const std::string& name, std::uint64_t key, const std::vector<Mesh>& meshes) const;

    std::filesystem::path folder_;
};

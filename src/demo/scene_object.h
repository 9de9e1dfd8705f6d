// An object that travels in a group: a transform slot and the Resman id of its mesh.
#pragma once

#include <cstddef>
#include <cstdint>

struct SceneObject {
    uint32_t slot;
    size_t mesh;

    bool operator==(const SceneObject&) const = default;
};

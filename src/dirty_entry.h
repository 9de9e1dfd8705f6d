// One model matrix on its way to the GPU: the 80-byte record that the
// transform update program scatters into the model-matrix buffer by slot.
#pragma once

#include <glm/mat4x4.hpp>

#include <cstdint>

struct DirtyEntry {
    glm::mat4 model;
    uint32_t slot;
    // Filler words that keep the record 16-byte aligned; their values mean nothing.
    uint32_t filler0 = 666;
    uint32_t filler1 = 777;
    uint32_t filler2 = 888;
};

static_assert(sizeof(DirtyEntry) == 80, "DirtyEntry is a GPU record");

#version 450
// Scatters the model matrices of the dirty slots into place: workgroup k
// stores record k's matrix at its slot.

layout(local_size_x = 1, local_size_y = 1, local_size_z = 1) in;

struct DirtyEntry {
    mat4 model;
    uint slot;
    uint filler0;
    uint filler1;
    uint filler2;
};

layout(std430, set = 0, binding = 0) readonly buffer DirtyEntries { DirtyEntry entries[]; };
layout(std430, set = 1, binding = 0) writeonly buffer ModelMatrices { mat4 matrix_model[]; };

void main()
{
    DirtyEntry entry = entries[gl_WorkGroupID.x];
    matrix_model[entry.slot] = entry.model;
}

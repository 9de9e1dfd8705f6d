#version 450
// Computes the model-view-projection matrix of each drawn slot: workgroup k
// handles slot = used[k].

layout(local_size_x = 1, local_size_y = 1, local_size_z = 1) in;

layout(std430, set = 0, binding = 0) readonly buffer FrameParams {
    mat4 view;
    mat4 projection;
    mat4 view_projection;
    mat4 inverse_view_projection;
    float time;
} frame;
layout(std430, set = 0, binding = 1) readonly buffer UsedSlots { uint used[]; };
layout(std430, set = 0, binding = 2) readonly buffer ModelMatrices { mat4 matrix_model[]; };
layout(std430, set = 1, binding = 0) writeonly buffer MvpMatrices { mat4 matrix_mvp[]; };

void main()
{
    uint slot = used[gl_WorkGroupID.x];
    matrix_mvp[slot] = frame.view_projection * matrix_model[slot];
}

#version 450
// Places each vertex with its object's model-view-projection matrix, found by
// the slot pushed for the draw, and hands the fragment stage what it lights with.

layout(location = 0) in vec3 in_position;
layout(location = 1) in vec3 in_normal;
layout(location = 2) in vec3 in_color;
layout(location = 3) in vec2 in_uv;

layout(std430, set = 0, binding = 0) readonly buffer FrameParams {
    mat4 view;
    mat4 projection;
    mat4 view_projection;
    mat4 inverse_view_projection;
    float time;
} frame;
layout(std430, set = 0, binding = 1) readonly buffer ModelMatrices { mat4 matrix_model[]; };
layout(std430, set = 0, binding = 2) readonly buffer MvpMatrices { mat4 matrix_mvp[]; };
layout(std140, set = 1, binding = 0) uniform DrawData { uvec4 draw; }; // x: transform slot

layout(location = 0) out vec3 out_color;
layout(location = 1) out vec3 out_normal;
layout(location = 2) out vec2 out_uv;
layout(location = 3) out vec3 out_world_position;
layout(location = 4) out vec3 out_eye;

void main()
{
    uint slot = draw.x;
    mat4 model = matrix_model[slot];
    gl_Position = matrix_mvp[slot] * vec4(in_position, 1.0);
    out_color = in_color;
    // Scale is uniform, so the model matrix's upper 3x3 turns normals correctly.
    out_normal = mat3(model) * in_normal;
    out_uv = in_uv;
    out_world_position = (model * vec4(in_position, 1.0)).xyz;
    // The view matrix is a rigid motion: the eye is -R^T t.
    out_eye = -transpose(mat3(frame.view)) * frame.view[3].xyz;
}

#version 450
// The vertex stage's lit colour times the default texture's grain; UNLIT
// surfaces (the sky, lamps, far land: their light is in their colours) and
// FACING ones (the greetings, signs that must read crisply) show their colour
// as it is, untextured.

layout(location = 0) in vec3 in_color;
layout(location = 1) in vec2 in_uv;
layout(location = 2) flat in int in_kind;

layout(set = 2, binding = 0) uniform sampler2D default_texture;

layout(location = 0) out vec4 out_color;

void main()
{
    vec3 texel = in_kind == SURFACE_UNLIT || in_kind == SURFACE_FACING ? vec3(1.0) : texture(default_texture, in_uv).rgb;
    out_color = vec4(in_color * texel, 1.0);
}

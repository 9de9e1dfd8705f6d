#version 450
// The vertex stage's lit colour times the default texture's grain, as much of
// it as the colour's alpha says: none on UNLIT surfaces (the sky, lamps, far
// land: their light is in their colours) and FACING ones (the greetings, signs
// that must read crisply), which show their colour as it is.

layout(location = 0) in vec4 in_color;
layout(location = 1) in vec2 in_uv;

layout(set = 2, binding = 0) uniform sampler2D default_texture;

layout(location = 0) out vec4 out_color;

void main()
{
    vec3 texel = mix(vec3(1.0), texture(default_texture, in_uv).rgb, in_color.a);
    out_color = vec4(in_color.rgb * texel, 1.0);
}

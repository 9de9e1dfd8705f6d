#version 450
// Filters a picture drawn at `factor` times the size down to its own size:
// each pixel the mean of its factor x factor block, a box filter that is exact
// for every factor. One invocation a pixel, in 8 x 8 groups.

layout(local_size_x = 8, local_size_y = 8) in;

layout(set = 0, binding = 0) uniform sampler2D large;
layout(set = 1, binding = 0, rgba8) uniform writeonly image2D small;
layout(set = 2, binding = 0) uniform Size {
    uvec4 size; // x, y: the small picture's width and height; z: the factor
};

void main()
{
    uvec2 at = gl_GlobalInvocationID.xy;
    if (at.x >= size.x || at.y >= size.y) {
        return;
    }
    uint factor = size.z;
    vec4 sum = vec4(0.0);
    for (uint y = 0u; y < factor; ++y) {
        for (uint x = 0u; x < factor; ++x) {
            sum += texelFetch(large, ivec2(at * factor + uvec2(x, y)), 0);
        }
    }
    imageStore(small, ivec2(at), sum / float(factor * factor));
}

#version 450
// Places each vertex with its object's model-view-projection matrix, found by
// the slot pushed for the draw, and lights what moves here, once a vertex: the
// low dusk sun (outside the house's shadow), the sky and the ground as much as
// the object's own occlusion lets through, a soft specular and a rim, so
// flat-coloured models read as solid shapes. What stands still was lit when
// its model was made, shadows and lamps included, and shows its colour.
// Lighting by the vertex leaves the fragment stage one texture read and a
// multiply, which is what a CPU rasteriser can afford for every pixel of a
// world that fills the screen.
// Lighting is in linear space, with gamma 2 (a square, and a square root at
// the end) standing in for sRGB, powers taken by multiplication and a soft
// shoulder instead of hard clipping. A vertex's surface kind comes in the
// whole part of its u coordinate (SURFACE_KIND_STEP and the kinds are defined
// by the build): FACING vertices are turned about their object's origin to
// face the eye, so a greeting reads however its object tumbles; they, UNLIT
// and BAKED ones keep their colour as it is.
// A CPU rasteriser runs this on a batch of vertices at once, every branch for
// every vertex, and reads a buffer at a place it cannot prove the batch shares
// (the slot comes from a uniform buffer) lane by lane, more so inside a
// branch. So the object's one such read is its model-view-projection matrix,
// before any branch; its model matrix is that turned back by the frame's
// inverse view-projection, which stands at a fixed place and is read once for
// the batch; and the kinds are worked out side by side and chosen between at
// the end.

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
// Bound for the stage, and not read: the model matrix comes from the mvp's (above).
layout(std430, set = 0, binding = 1) readonly buffer ModelMatrices { mat4 matrix_model[]; };
layout(std430, set = 0, binding = 2) readonly buffer MvpMatrices { mat4 matrix_mvp[]; };
layout(std140, set = 1, binding = 0) uniform DrawData { uvec4 draw; }; // x: transform slot

// The lit colour in gamma 2, which the fragment stage multiplies by the
// texture's grain, and in alpha how much of the grain: none on UNLIT and
// FACING surfaces. One output fewer is less for the rasteriser to set up for
// each triangle.
layout(location = 0) out vec4 out_color;
layout(location = 1) out vec2 out_uv;

// The dusk's light (the build defines it): the low sun behind the house, the
// open sky above and the ground below.
const vec3 SUN = normalize(vec3(SUN_DIRECTION));
const vec3 SUN_COLOR = vec3(SUN_LIGHT);
const vec3 SKY_COLOR = vec3(SKY_LIGHT);
const vec3 GROUND_COLOR = vec3(GROUND_LIGHT);
const vec3 RIM_COLOR = vec3(0.55, 0.6, 0.9);
// The house's shadow, cast by its back wall's top edge (along x) towards the
// low sun: what lies below the plane through that edge and along the sun is
// in it, as the baked ground there is, so nothing in front of the house is
// sunlit where its floor and garden are not.
const vec3 SHADE_EDGE = vec3(0.0, BACK_WALL_Y + WALL_THICKNESS, WALL_TOP);
const vec3 ABOVE_SHADE = normalize(cross(vec3(1.0, 0.0, 0.0), SUN));

void main()
{
    uint slot = draw.x;
    mat4 mvp = matrix_mvp[slot];
    mat4 model = frame.inverse_view_projection * mvp;

    // Multiplied by the steps' reciprocals, which fold to constants: a
    // division costs a CPU rasteriser more.
    int kind = int(floor(in_uv.x * (1.0 / SURFACE_KIND_STEP) + 0.5));
    // How much of the sky a LIT vertex's own object hides from it, in the
    // whole part of v. Taken off the other kinds' v too, where it moves their
    // texture by whole repeats: the same texels.
    float occlusion = floor(in_uv.y * (1.0 / OCCLUSION_STEP) + 0.5);
    out_uv = vec2(in_uv.x - float(kind) * SURFACE_KIND_STEP, in_uv.y - occlusion * OCCLUSION_STEP);
    float sky_seen = 1.0 - occlusion * (1.0 / (OCCLUSION_LEVELS - 1.0));
    vec3 base = clamp(in_color, 0.0, 1.0);

    // FACING: the mesh's x runs right on the screen, its z up and its -y
    // towards the eye, at the object's scale; the object's origin stays where
    // its matrices put it. Near the world's origin, where the scene takes such
    // objects in (the washing machine), it shrinks away into it. A sign, it
    // shows its own colour in any light.
    float taken_in = smoothstep(FACING_GONE, FACING_WHOLE, length(model[3].xyz));
    vec3 offset = vec3(in_position.x, in_position.z, -in_position.y) * (length(model[0].xyz) * taken_in);
    gl_Position = kind == SURFACE_FACING ? mvp[3] + frame.projection * vec4(offset, 0.0)
                                         : mvp * vec4(in_position, 1.0);

    // LIT. The view matrix is a rigid motion: its rotation's transpose turns
    // view space back into the world.
    vec3 eye = -(transpose(mat3(frame.view)) * frame.view[3].xyz);
    // Scale is uniform, so the model matrix's upper 3x3 turns normals correctly.
    vec3 normal = mat3(model) * in_normal;
    vec3 world_position = (model * vec4(in_position, 1.0)).xyz;
    vec3 to_eye = normalize(eye - world_position);
    // Meshes without normals (the built-in shapes) are lit as if they faced the eye.
    normal = dot(normal, normal) < 1e-8 ? to_eye : normalize(normal);
    // Triangles are drawn from both sides: light the side that faces the eye.
    float towards_eye = dot(normal, to_eye);
    normal = towards_eye < 0.0 ? -normal : normal;
    float in_sun = smoothstep(-0.3, 0.3, dot(world_position - SHADE_EDGE, ABOVE_SHADE));
    float diffuse = max(dot(normal, SUN), 0.0) * in_sun;
    vec3 ambient = mix(GROUND_COLOR, SKY_COLOR, normal.z * 0.5 + 0.5) * sky_seen;
    float highlight = max(dot(normal, normalize(SUN + to_eye)), 0.0);
    highlight *= highlight; // ^2
    highlight *= highlight; // ^4
    highlight *= highlight; // ^8
    highlight *= highlight; // ^16
    highlight *= highlight; // ^32
    float facing = 1.0 - abs(towards_eye);
    vec3 color = base * base * (ambient + diffuse * SUN_COLOR) + SUN_COLOR * (highlight * 0.2 * in_sun) +
                 RIM_COLOR * (facing * facing * facing * 0.25 * sky_seen);
    vec3 lit = sqrt(color / (1.0 + TONE_SHOULDER * color));

    // UNLIT, FACING and BAKED surfaces show their colour as it is: given
    // them, or baked when the models were made.
    out_color = vec4(kind == SURFACE_LIT ? lit : base, kind == SURFACE_UNLIT || kind == SURFACE_FACING ? 0.0 : 1.0);
}

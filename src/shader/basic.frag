#version 450
// A clean lit look: the vertex colour tinted by the default texture, a warm key
// light from above, a cool sky/ground ambient, a soft specular and a rim, so
// flat-coloured models read as solid shapes. Lighting is done in linear space,
// with gamma 2 (a square and a square root) standing in for sRGB, and powers
// taken by multiplication: a CPU rasteriser pays dearly for pow().

layout(location = 0) in vec3 in_color;
layout(location = 1) in vec3 in_normal;
layout(location = 2) in vec2 in_uv;
layout(location = 3) in vec3 in_world_position;
layout(location = 4) in vec3 in_eye;

layout(set = 2, binding = 0) uniform sampler2D default_texture;

layout(location = 0) out vec4 out_color;

const vec3 KEY_DIRECTION = vec3(0.35, -0.55, 0.76); // towards the light; +z is up
const vec3 KEY_COLOR = vec3(1.05, 0.97, 0.88);
const vec3 SKY_COLOR = vec3(0.36, 0.40, 0.50);
const vec3 GROUND_COLOR = vec3(0.16, 0.13, 0.12);

void main()
{
    vec3 to_eye = normalize(in_eye - in_world_position);
    vec3 normal = in_normal;
    // Meshes without normals (the built-in shapes) are lit by their face.
    if (dot(normal, normal) < 1e-8) {
        normal = cross(dFdx(in_world_position), dFdy(in_world_position));
    }
    normal = normalize(normal);
    // Triangles are drawn from both sides: light the side that faces the eye.
    if (dot(normal, to_eye) < 0.0) {
        normal = -normal;
    }

    vec3 base = clamp(in_color, 0.0, 1.0);
    vec3 albedo = base * base * texture(default_texture, in_uv).rgb;
    vec3 key = normalize(KEY_DIRECTION);
    float diffuse = max(dot(normal, key), 0.0);
    vec3 ambient = mix(GROUND_COLOR, SKY_COLOR, normal.z * 0.5 + 0.5);
    float highlight = max(dot(normal, normalize(key + to_eye)), 0.0);
    highlight *= highlight; // ^2
    highlight *= highlight; // ^4
    highlight *= highlight; // ^8
    highlight *= highlight; // ^16
    highlight *= highlight; // ^32
    float specular = highlight * 0.35;
    float facing = 1.0 - max(dot(normal, to_eye), 0.0);
    float rim = facing * facing * facing * 0.25;

    vec3 color = albedo * (ambient + diffuse * KEY_COLOR) + KEY_COLOR * specular + vec3(0.55, 0.65, 0.85) * rim;
    color = color / (1.0 + 0.15 * color); // soft shoulder instead of hard clipping
    out_color = vec4(sqrt(color), 1.0);
}

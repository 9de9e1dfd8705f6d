#version 450
// A clean lit look: the vertex colour tinted by the default texture, a warm key
// light from above, a cool sky/ground ambient, a soft specular and a rim, so
// flat-coloured models read as solid shapes. Lighting is done in linear space.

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

    vec3 albedo = pow(clamp(in_color, 0.0, 1.0), vec3(2.2)) * texture(default_texture, in_uv).rgb;
    vec3 key = normalize(KEY_DIRECTION);
    float diffuse = max(dot(normal, key), 0.0);
    vec3 ambient = mix(GROUND_COLOR, SKY_COLOR, normal.z * 0.5 + 0.5);
    float specular = pow(max(dot(normal, normalize(key + to_eye)), 0.0), 48.0) * 0.35;
    float rim = pow(1.0 - max(dot(normal, to_eye), 0.0), 3.0) * 0.25;

    vec3 color = albedo * (ambient + diffuse * KEY_COLOR) + KEY_COLOR * specular + vec3(0.55, 0.65, 0.85) * rim;
    color = color / (1.0 + 0.15 * color); // soft shoulder instead of hard clipping
    out_color = vec4(pow(color, vec3(1.0 / 2.2)), 1.0);
}

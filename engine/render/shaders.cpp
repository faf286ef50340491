/*
 * Holds the GLSL bodies for meshes, coloured world-space vertices, 2D canvas shapes and the scene
 * copy. The bodies carry no version line, so the text from Header() has to come before them in the
 * source. Vertex outputs and fragment inputs are matched by name, and the four canvas fragments
 * all read from kCanvasVertex, so renaming an output there touches each fragment that uses it.
 */
#include "engine/render/shaders.h"

namespace engine::render::shaders {

const char* Header() {
#if defined(POCKET_GLES)
  // GLSL ES gives fragment shaders no default float precision, so this line must declare one.
  return "#version 300 es\nprecision mediump float;\n";
#else
  return "#version 330 core\n";
#endif
}

// u_lightDir is the way the light travels, hence the minus sign, and must have unit length. A face
// towards the light gets 1.0, one edge-on 0.2, and the light reaches 0 at a dot product of -0.25.
// Ambient runs from 0.6 facing down to 1.0 facing up. u_lit at 0 replaces all this with plain
// white.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_viewProj;
uniform mat3 u_normalMatrix;
uniform vec3 u_cameraPos;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform float u_lit;
uniform vec2 u_tiling;
out vec2 v_uv;
out vec3 v_light;
out vec3 v_world;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  gl_Position = u_viewProj * world;
  vec3 n = normalize(u_normalMatrix * a_normal);
  // Half-wrapped diffuse and a little more ambient on faces turned to the sky: soft, toy-like
  // shading with no face going black.
  float ndl = max(dot(n, -u_lightDir) * 0.8 + 0.2, 0.0);
  float sky = 0.8 + 0.2 * n.y;
  vec3 lit = u_ambient * sky + u_lightColor * ndl;
  v_light = mix(vec3(1.0), lit, u_lit);
  v_world = world.xyz;
  v_uv = vec2(a_uv.x, 1.0 - a_uv.y) * u_tiling;
}
)";

// Fog grows linearly: for a range of 25 to 90, a distance of 57.5 gives 0.5. The 0.001 floor
// avoids dividing by zero when both ends are equal. Light is applied before the fog, so the fog
// colour is not shaded.
const char* const kMeshFragment = R"(
in vec2 v_uv;
in vec3 v_light;
in vec3 v_world;
uniform sampler2D u_texture;
uniform vec4 u_color;
uniform vec3 u_cameraPos;
uniform float u_fogOn;
uniform vec2 u_fogRange;
uniform vec3 u_fogColor;
uniform vec4 u_tint;
out vec4 o_color;
void main() {
  vec4 c = texture(u_texture, v_uv) * u_color;
  // Fog per pixel: a floor of two triangles spans the whole fog range.
  float dist = length(v_world - u_cameraPos);
  float fog = u_fogOn * clamp((dist - u_fogRange.x) / max(u_fogRange.y - u_fogRange.x, 0.001), 0.0, 1.0);
  c.rgb = mix(c.rgb * v_light, u_fogColor, fog);
  o_color = vec4(c.rgb * u_tint.a + u_tint.rgb, c.a);
}
)";

// Positions are already in world space, so there is no model matrix. Fog is worked out per vertex
// and interpolated, which is less exact across a large quad than the mesh shader's per-pixel fog.
const char* const kColoredVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProj;
uniform vec3 u_cameraPos;
uniform float u_fogOn;
uniform vec2 u_fogRange;
out vec2 v_uv;
out vec4 v_color;
out float v_fog;
void main() {
  gl_Position = u_viewProj * vec4(a_position, 1.0);
  float dist = length(a_position - u_cameraPos);
  v_fog = u_fogOn * clamp((dist - u_fogRange.x) / max(u_fogRange.y - u_fogRange.x, 0.001), 0.0, 1.0);
  v_uv = a_uv;
  v_color = a_color;
}
)";

// Fog changes the colour but not the alpha, so a particle that has faded out stays invisible in
// fog.
const char* const kColoredFragment = R"(
in vec2 v_uv;
in vec4 v_color;
in float v_fog;
uniform sampler2D u_texture;
uniform vec3 u_fogColor;
uniform vec4 u_tint;
out vec4 o_color;
void main() {
  vec4 c = texture(u_texture, v_uv) * v_color;
  c.rgb = mix(c.rgb, u_fogColor, v_fog);
  o_color = vec4(c.rgb * u_tint.a + u_tint.rgb, c.a);
}
)";

// Maps pixels to clip space: on a 540-wide screen x = 0 gives -1, 270 gives 0 and 540 gives 1.
// Nothing flips y here, so it must already count upwards.
const char* const kCanvasVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_shape;
layout(location = 4) in vec4 a_params;
layout(location = 5) in vec4 a_outline;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_shape;
out vec4 v_params;
out vec4 v_outline;
void main() {
  gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
  v_uv = a_uv;
  v_color = a_color;
  v_shape = a_shape;
  v_params = a_params;
  v_outline = a_outline;
}
)";

// v_params.x is the corner radius, and v_shape holds the offset from the centre and the half size
// less that radius. For half size 50 x 20 and radius 8 the latter is (42, 12); at (50, 0) the
// distance is 8 - 8 = 0, so alpha is halved on the edge. Radius 0 skips the test.
const char* const kCanvasFragment = R"(
in vec2 v_uv;
in vec4 v_color;
in vec4 v_shape;
in vec4 v_params;
uniform sampler2D u_texture;
uniform vec4 u_tint;
out vec4 o_color;
void main() {
  vec4 c = texture(u_texture, v_uv) * v_color;
  if (v_params.x > 0.0) {
    vec2 q = abs(v_shape.xy) - v_shape.zw;
    float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - v_params.x;
    c.a *= clamp(0.5 - dist, 0.0, 1.0);
  }
  o_color = vec4(c.rgb * u_tint.a + u_tint.rgb, c.a);
}
)";

// fwidth keeps the soft edge about equally wide on screen at any text scale. v_params.z is the
// outline's width in field units: 0.2 puts its outer edge at 0.3, and the band up to 0.5 takes the
// outline colour.
const char* const kCanvasTextFragment = R"(
in vec2 v_uv;
in vec4 v_color;
in vec4 v_params;
in vec4 v_outline;
uniform sampler2D u_texture;
uniform vec4 u_tint;
out vec4 o_color;
void main() {
  // Distance-field text: 0.5 is the glyph's outline; the outline band lies outside it.
  float d = texture(u_texture, v_uv).a;
  float w = max(fwidth(d) * 0.75, 0.001);
  float fill = smoothstep(0.5 - w, 0.5 + w, d);
  vec4 c;
  if (v_params.z > 0.0) {
    float edge = smoothstep(0.5 - v_params.z - w, 0.5 - v_params.z + w, d);
    c.rgb = mix(v_outline.rgb, v_color.rgb, fill);
    c.a = mix(v_outline.a * edge, v_color.a, fill);
  } else {
    c = vec4(v_color.rgb, v_color.a * fill);
  }
  o_color = vec4(c.rgb * u_tint.a + u_tint.rgb, c.a);
}
)";

// Repeats the corner formula of kCanvasFragment; change both together or images and flat shapes
// get different corners.
const char* const kCanvasFlatFragment = R"(
in vec2 v_uv;
in vec4 v_color;
in vec4 v_shape;
in vec4 v_params;
in vec4 v_outline;
uniform vec4 u_tint;
out vec4 o_color;
void main() {
  vec4 c = v_color;
  if (v_params.x > 0.0) {
    vec2 q = abs(v_shape.xy) - v_shape.zw;
    float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - v_params.x;
    c.a *= clamp(0.5 - dist, 0.0, 1.0);
  }
  o_color = vec4(c.rgb * u_tint.a + u_tint.rgb, c.a);
}
)";

// Has no corner test, so a shape with a radius would come out square here.
const char* const kCanvasSolidFragment = R"(
in vec4 v_color;
uniform vec4 u_tint;
out vec4 o_color;
void main() { o_color = vec4(v_color.rgb * u_tint.a + u_tint.rgb, v_color.a); }
)";

// Needs no vertex buffer: vertices 0, 1 and 2 land at (-1, -1), (3, -1) and (-1, 3), and clipping
// trims the triangle to the screen.
const char* const kSceneCopyVertex = R"(
void main() {
  // One triangle over the whole screen.
  float i = float(gl_VertexID);
  gl_Position = vec4(i == 1.0 ? 3.0 : -1.0, i == 2.0 ? 3.0 : -1.0, 0.0, 1.0);
}
)";

// texelFetch reads one texel by index, without filtering: the pixel centre 10.5 truncates to texel
// 10. The picture must therefore cover every pixel drawn.
const char* const kSceneCopyFragment = R"(
uniform sampler2D u_texture;
uniform vec4 u_tint;
out vec4 o_color;
void main() {
  vec4 c = texelFetch(u_texture, ivec2(gl_FragCoord.xy), 0);
  o_color = vec4(c.rgb * u_tint.a + u_tint.rgb, c.a);
}
)";

}  // namespace engine::render::shaders

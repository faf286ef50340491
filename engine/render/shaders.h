#pragma once
// The renderer's GLSL. The bodies keep to what OpenGL ES 3.0 accepts (no geometry shaders, no
// integer tricks, explicit locations only on vertex inputs); the version line is added for the
// platform.
namespace engine::render::shaders {

// "#version 330 core" on the desktop; "#version 300 es" plus precision on a phone.
const char* Header();

// Every fragment shader ends with `rgb * u_tint.a + u_tint.rgb`: the full-screen see-through
// layers the 2D pass draws later (a popup's dimmed backdrop), folded into the colours under them
// so that the layer itself is never blended over the screen. (0, 0, 0, 1) leaves colours alone.

// Meshes: per-vertex light (cheap on software rasterisers), texture, colour, per-pixel linear fog.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// Particles, blob shadows and debug lines: world-space vertices with their own colour.
extern const char* const kColoredVertex;
extern const char* const kColoredFragment;
// The 2D pass: pixel-space quads; images with rounded corners.
extern const char* const kCanvasVertex;
extern const char* const kCanvasFragment;
// Distance-field text with its outline. A software rasteriser runs both sides of a branch, so
// each kind of 2D shape has a program of its own.
extern const char* const kCanvasTextFragment;
// The same for untextured shapes: no texture fetch, no text branch.
extern const char* const kCanvasFlatFragment;
// Plain shapes with square corners (opaque or not): the colour alone.
extern const char* const kCanvasSolidFragment;
// A picture of the 3D scene the size of the screen, copied pixel for pixel (and tinted).
extern const char* const kSceneCopyVertex;
extern const char* const kSceneCopyFragment;

}  // namespace engine::render::shaders

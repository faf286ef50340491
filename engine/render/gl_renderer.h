#pragma once
// Everything that calls OpenGL. A frame has two phases: preparing (culling, sorting, building
// the particle, shadow and line vertices: our own CPU work) and submitting (the GL calls). They
// are timed apart so the game's own cost can be told from the driver's.
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/render/gl.h"

namespace engine::core {
class DebugLines;
}

namespace engine::render {

class Camera;
class Canvas;
struct Batch2D;
class Mesh;
class MeshRenderer;
class RenderRegistry;
class RenderSettings;
class Texture;

struct RenderStats {
  double prepareSeconds = 0.0;
  double submitSeconds = 0.0;
  int drawCalls = 0;
  std::size_t triangles = 0;
  int culled = 0;
};

struct FrameInput {
  const Camera* camera = nullptr;
  const RenderRegistry* registry = nullptr;
  const RenderSettings* settings = nullptr;
  const Canvas* canvas = nullptr;
  const core::DebugLines* lines = nullptr;
  int width = 0;
  int height = 0;
};

// A view drawn away from the screen into a picture of its own (a menu's thumbnail of a level):
// only the meshes listed, whatever their objects' active flags, from the given eye, lit and
// fogged as `look` says. Drawn at `supersample` times the size and averaged down, so edges come
// out smooth without a multisampled target.
struct OffscreenView {
  int width = 0;
  int height = 0;
  int supersample = 2;
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::vec3 eye{0.0f};
  const RenderSettings* look = nullptr;
  std::vector<const MeshRenderer*> meshes;
};

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Needs a current GL context. False with a message when a shader does not build.
  bool Init(std::string& error);
  void Draw(const FrameInput& in, RenderStats& stats);
  // The drawn frame as RGBA rows from the top, before it is presented.
  bool ReadPixels(int width, int height, std::vector<std::uint8_t>& rgba);
  // Draws `view` into a framebuffer of its own and reads it back as RGBA rows from the top
  // (`view.width` x `view.height`, opaque). False, with `error` set, when the driver refuses the
  // framebuffer; the screen's framebuffer is bound again either way.
  bool DrawOffscreen(const OffscreenView& view, std::vector<std::uint8_t>& rgba, std::string& error,
                     RenderStats& stats);
  // Off: the 3D scene is drawn every frame, even when it stays the same (see sceneCopy_).
  void SetReuseStillScene(bool on) { reuseStillScene_ = on; }
  // Off: the 3D pass spans the whole screen even where an opaque 2D rectangle hides it.
  void SetSceneInBands(bool on) { sceneInBands_ = on; }

 private:
  struct ColoredVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
  };
  struct MeshItem {
    const MeshRenderer* renderer;
    glm::mat4 model;
    float depth;
  };
  struct ColoredRun {
    const Texture* texture;
    std::uint32_t first;
    std::uint32_t count;
  };

  void Prepare(const FrameInput& in, RenderStats& stats);
  // The 3D pass: opaque meshes, shadows, transparent meshes, particles and lines.
  void DrawScene(const RenderSettings& set, const glm::vec4& tint, RenderStats& stats,
                 const std::vector<MeshItem>& opaque, const std::vector<MeshItem>& transparent);
  // The 3D pass (or its copy) only in the bands around the largest opaque 2D rectangle (see bands_).
  void DrawSceneInBands(const RenderSettings& set, RenderStats& stats, bool copy);
  // The bands of this frame from covers_; none when no cover hides enough of the screen.
  void MakeBands(int width, int height);
  // What the 3D pass of this frame would draw, hashed: the camera, the look and every item.
  std::uint64_t SceneKey(const FrameInput& in) const;
  // Draws the whole 3D pass into the scene picture; false when the driver refuses it.
  bool DrawScenePicture(const FrameInput& in, RenderStats& stats);
  // The scene picture onto the screen, tinted, where the stencil lets the scene show.
  void BlitScene(RenderStats& stats);
  // `flat`: every mesh in that one colour, unlit (a silhouette).
  // The lit mesh program with the camera, light and fog of one view.
  void UseMeshProgram(const glm::mat4& viewProj, const glm::vec3& eye, const RenderSettings& set, const glm::vec4& tint);
  void DrawMeshes(const std::vector<MeshItem>& items, bool transparent, RenderStats& stats,
                  const glm::vec4* flat = nullptr);
  // The meshes of the canvas's model `index`, over the 2D drawn so far.
  void DrawModel(const FrameInput& in, std::size_t index, RenderStats& stats);
  void DrawColored(const std::vector<ColoredRun>& runs, GLenum mode, RenderStats& stats);
  void BindTexture(const Texture* texture);
  void UploadMesh(const Mesh& mesh);

  struct MeshProgram {
    GLuint id = 0;
    GLint model, viewProj, normalMatrix, cameraPos, lightDir, lightColor, ambient, lit, fogOn, fogRange, tiling,
        texture, color, fogColor, tint;
  } mesh_;
  struct ColoredProgram {
    GLuint id = 0;
    GLint viewProj, cameraPos, fogOn, fogRange, texture, fogColor, tint;
  } colored_;
  struct CanvasProgram {
    GLuint id = 0;
    GLint screen, texture, tint;
    glm::vec4 tintSet{0.0f};  // what its u_tint holds
  } canvas_, canvasFlat_, canvasSolid_, canvasText_;
  // The colour map of the full-screen see-through layers drawn after each 2D batch (see
  // shaders.h): those layers are not drawn, their effect goes into what lies under them.
  void FoldLayers(const Canvas& canvas, std::uint32_t firstVisible, int width, int height);
  glm::vec4 TintFrom(const Canvas& canvas, std::uint32_t vertex) const;
  // Sets the bound canvas program's tint when it differs.
  static void SetTint(CanvasProgram& p, const glm::vec4& tint);
  // The 2D pass in two steps when some of it is opaque: the opaque batches first, the latest
  // first, each marking its pixels in the stencil with its rank among them (before the 3D scene,
  // so that what they hide is never shaded); then the rest in order, each drawn only where no
  // later opaque batch lies.
  void UseCanvasProgram(CanvasProgram& p, GLuint& current);
  // The screen rectangles (window pixels, shrunk to the pixel centres they surely mark) of the
  // largest opaque 2D quads that mark the stencil this frame; a mesh whose whole screen box lies
  // inside one would have every pixel turned away by the stencil, so it is not drawn at all.
  void CollectCovers(const Canvas& canvas, const std::vector<std::size_t>& marking, std::uint32_t firstVisible);
  void DropCovered(std::vector<MeshItem>& items, RenderStats& stats) const;

  void SetScissor(const Batch2D& b);

  GLuint coloredVao_ = 0;
  GLuint coloredVbo_ = 0;
  GLuint canvasVao_ = 0;
  GLuint canvasVbo_ = 0;
  GLuint white_ = 0;
  bool ready_ = false;
  // A scene that stays the same from one frame to the next (a popup over a paused match) is
  // drawn once, whole, into a picture of its own and then copied to the screen each frame
  // instead of being drawn again; any change to what it would draw draws it as before.
  struct SceneCopyProgram {
    GLuint id = 0;
    GLint texture, tint;
  } sceneCopy_;
  GLuint emptyVao_ = 0;
  GLuint sceneColor_ = 0;  // a texture
  int sceneWidth_ = 0;
  int sceneHeight_ = 0;
  std::uint64_t sceneKey_ = 0;  // last frame's
  bool sceneKeyValid_ = false;
  bool scenePictured_ = false;  // the picture holds the scene of sceneKey_
  bool reuseStillScene_ = true;
  // The offscreen target, kept between pictures of one size.
  GLuint offscreenFbo_ = 0;
  GLuint offscreenColor_ = 0;
  GLuint offscreenDepth_ = 0;
  int offscreenWidth_ = 0;
  int offscreenHeight_ = 0;

  // This frame's prepared lists.
  std::vector<MeshItem> opaque_;
  std::vector<MeshItem> transparent_;
  // Per model of the canvas: its meshes (opaque first, then transparent).
  std::vector<std::vector<MeshItem>> models_;
  std::vector<const MeshRenderer*> modelMeshes_;
  std::vector<ColoredVertex> coloredVertices_;
  std::vector<ColoredRun> shadowRuns_;
  std::vector<ColoredRun> particleRuns_;
  std::vector<ColoredRun> lineRuns_;
  glm::mat4 viewProj_{1.0f};
  glm::vec3 eye_{0.0f};
  std::uint32_t generation_ = 0;
  bool fogOn_ = false;
  bool stencil_ = false;  // the frame buffer has the stencil the opaque 2D shapes mark
  std::vector<std::uint8_t> ranks_;
  std::vector<glm::vec4> batchTint_;  // per 2D batch
  std::vector<std::size_t> layers_;   // the batches folded away, in order
  glm::vec4 sceneTint_{0.0f, 0.0f, 0.0f, 1.0f};
  struct ScreenBox {
    float x0, y0, x1, y1;
  };
  // The window pixels a mesh can reach, from its bounds; false when some of it is behind the eye.
  bool ScreenBoxOf(const MeshItem& item, ScreenBox& box) const;
  std::vector<ScreenBox> covers_;
  // A software rasteriser pays for every pixel a triangle spans, even those the stencil turns
  // away: when one opaque 2D rectangle hides much of the screen (a popup's panel), the 3D pass is
  // drawn only in the bands around it (scissored), each mesh in the bands it reaches.
  struct Band {
    int x, y, width, height;
  };
  std::vector<Band> bands_;
  bool sceneInBands_ = true;
  std::vector<MeshItem> bandOpaque_;
  std::vector<MeshItem> bandTransparent_;
  std::vector<ScreenBox> opaqueBoxes_;
  std::vector<ScreenBox> transparentBoxes_;
  std::vector<bool> opaqueBoxed_;
  std::vector<bool> transparentBoxed_;
  std::vector<std::size_t> marking_;
  int viewportWidth_ = 0;
  int viewportHeight_ = 0;
};

}  // namespace engine::render

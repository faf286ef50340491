/*
 * Draws one frame in two stages. Prepare turns the camera, the registry and the debug lines into
 * culled, sorted mesh lists and one shared array of coloured vertices. Draw then paints the early
 * opaque 2D shapes into colour and stencil, the 3D scene (or a saved picture of it) where they
 * left room, and the remaining 2D with its models in order. Uploads hang on the meshes and
 * textures themselves and are renewed at draw time when their version or the renderer generation
 * differs. Init has to succeed, and its GL context stay current, before anything here reaches the
 * screen.
 */
#include "engine/render/gl_renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/debug_lines.h"
#include "engine/core/object.h"
#include "engine/platform/log.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/camera.h"
#include "engine/render/canvas.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_registry.h"
#include "engine/render/render_settings.h"
#include "engine/render/shaders.h"
#include "engine/render/texture.h"

namespace engine::render {

namespace {

// Bumped when a renderer (and so its context) goes away: uploads made for an older context
// must not be deleted through a newer one.
std::uint32_t g_generation = 0;

// Owned by the mesh through gpu.resource, so it dies with the mesh or when UploadMesh puts a new
// one in its place. The destructor compares generations because after ~GlRenderer the same GL
// numbers may name unrelated objects of a newer context.
class GlMesh final : public GpuResource {
 public:
  ~GlMesh() override {
    if (generation != g_generation) return;
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    glDeleteVertexArrays(1, &vao);
  }
  GLuint vao = 0;
  GLuint vbo = 0;
  GLuint ibo = 0;
  // Indices, not triangles, as of the last UploadMesh. DrawMeshes hands it straight to
  // glDrawElements, so it has to change together with the contents of ibo.
  GLsizei count = 0;
  std::uint32_t generation = 0;
};

// Width and height are those the GL storage was made with, not necessarily the texture's present
// ones. BindTexture compares the two to decide between refilling the storage and making a new
// texture.
class GlTexture final : public GpuResource {
 public:
  ~GlTexture() override {
    if (generation == g_generation) glDeleteTextures(1, &id);
  }
  GLuint id = 0;
  int width = 0;
  int height = 0;
  std::uint32_t generation = 0;
};

// Read from a steady clock, so setting the system time cannot bend a measurement. Its zero point
// is arbitrary: only the difference of two calls means anything.
double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Returns 0 on failure with the stage and the driver's log in error. GL joins the two strings in
// order, so the shared header comes before each body; the null length array means both end at
// their terminating zero.
GLuint Compile(GLenum type, const char* body, std::string& error) {
  const GLuint s = glCreateShader(type);
  const char* parts[2] = {shaders::Header(), body};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string(type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Returns a program the caller owns, or 0 with error filled in. Each failure path deletes what was
// made before it: a bad fragment shader takes the finished vertex shader with it.
GLuint Link(const char* vs, const char* fs, std::string& error) {
  const GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  if (v == 0) return 0;
  const GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (f == 0) {
    glDeleteShader(v);
    return 0;
  }
  const GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Deleting an attached shader only marks it. GL frees it together with the program, so no shader
  // names have to be kept for later.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// Frustum planes (inward normals) from a view-projection matrix.
struct Frustum {
  // Each plane is (n, d): dot(n, p) + d is the distance of p from it, positive on the inner side.
  glm::vec4 planes[6];
  // glm stores columns, so m[c][r] picks row r across the columns. A point is inside when -w <= x
  // <= w in clip space; the left half of that reads dot(r3 + r0, p) >= 0 and the right half dot(r3
  // - r0, p) >= 0, and y and z follow the same pattern.
  explicit Frustum(const glm::mat4& m) {
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes[0] = r3 + r0;
    planes[1] = r3 - r0;
    planes[2] = r3 + r1;
    planes[3] = r3 - r1;
    planes[4] = r3 + r2;
    planes[5] = r3 - r2;
    // Dividing by the normal's length turns the plane's value into world units, which Visible
    // needs to compare it with a radius. A plane (0, 0, 2, 4) becomes (0, 0, 1, 2).
    for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
  }
  // Rejects a sphere only when it lies wholly behind one plane: at distance -3, radius 2 is out
  // and radius 4 stays. A sphere just off a corner of the frustum may pass although nothing of it
  // shows, which costs a draw but never loses a mesh.
  bool Visible(const glm::vec3& c, float r) const {
    for (const glm::vec4& p : planes) {
      if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    }
    return true;
  }
};

// Ranks of opaque 2D batches in the stencil: 0 is "none", 255 passes over every mark.
constexpr int kMaxRank = 254;

// Colour maps x -> x * t.a + t.rgb.
constexpr glm::vec4 kNoTint{0.0f, 0.0f, 0.0f, 1.0f};
// `first`, then `later`.
glm::vec4 Then(const glm::vec4& first, const glm::vec4& later) {
  // From (x * a1 + b1) * a2 + b2 = x * (a1 * a2) + (b1 * a2 + b2). Half black (0, 0, 0, 0.5) and
  // then half white (0.5, 0.5, 0.5, 0.5) gives (0.5, 0.5, 0.5, 0.25), so an x of 1 ends at 0.75.
  // The order matters, and kNoTint changes nothing on either side.
  return {glm::vec3(first) * later.a + glm::vec3(later), first.a * later.a};
}

}  // namespace

GlRenderer::GlRenderer() = default;

// The deletes go to the current context, so this renderer's own context must still be current
// here.
GlRenderer::~GlRenderer() {
  if (ready_) {
    glDeleteProgram(mesh_.id);
    glDeleteProgram(colored_.id);
    glDeleteProgram(canvas_.id);
    glDeleteProgram(canvasFlat_.id);
    glDeleteProgram(canvasSolid_.id);
    glDeleteProgram(canvasText_.id);
    glDeleteProgram(sceneCopy_.id);
    glDeleteVertexArrays(1, &emptyVao_);
    if (sceneColor_ != 0) glDeleteTextures(1, &sceneColor_);
    glDeleteBuffers(1, &coloredVbo_);
    glDeleteBuffers(1, &canvasVbo_);
    glDeleteVertexArrays(1, &coloredVao_);
    glDeleteVertexArrays(1, &canvasVao_);
    glDeleteTextures(1, &white_);
    if (offscreenFbo_ != 0) {
      glDeleteFramebuffers(1, &offscreenFbo_);
      glDeleteRenderbuffers(1, &offscreenColor_);
      glDeleteRenderbuffers(1, &offscreenDepth_);
    }
  }
  // Meshes and textures that outlive the renderer skip their deletes from here on. A renderer
  // initialised later takes the new number, finds their uploads foreign and makes its own.
  ++g_generation;
}

// Stops at the first program that does not build and leaves its message in error. ready_ is set
// only at the very end, so after a failure Draw goes no further than Prepare, and DrawOffscreen
// and ReadPixels return false.
bool GlRenderer::Init(std::string& error) {
  generation_ = g_generation;
  mesh_.id = Link(shaders::kMeshVertex, shaders::kMeshFragment, error);
  if (mesh_.id == 0) return false;
  colored_.id = Link(shaders::kColoredVertex, shaders::kColoredFragment, error);
  if (colored_.id == 0) return false;
  canvas_.id = Link(shaders::kCanvasVertex, shaders::kCanvasFragment, error);
  if (canvas_.id == 0) return false;
  canvasFlat_.id = Link(shaders::kCanvasVertex, shaders::kCanvasFlatFragment, error);
  if (canvasFlat_.id == 0) return false;
  canvasSolid_.id = Link(shaders::kCanvasVertex, shaders::kCanvasSolidFragment, error);
  if (canvasSolid_.id == 0) return false;
  canvasText_.id = Link(shaders::kCanvasVertex, shaders::kCanvasTextFragment, error);
  if (canvasText_.id == 0) return false;
  sceneCopy_.id = Link(shaders::kSceneCopyVertex, shaders::kSceneCopyFragment, error);
  if (sceneCopy_.id == 0) return false;

  // A name the linked program does not use gives -1, and glUniform calls ignore location -1. That
  // lets the four canvas programs share one list of names even where a shader has no use for one
  // of them.
  auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  sceneCopy_.texture = u(sceneCopy_.id, "u_texture");
  sceneCopy_.tint = u(sceneCopy_.id, "u_tint");
  // A core profile context draws nothing without a vertex array bound, even when the shader reads
  // no attributes. BlitScene binds this one.
  glGenVertexArrays(1, &emptyVao_);
  mesh_.model = u(mesh_.id, "u_model");
  mesh_.viewProj = u(mesh_.id, "u_viewProj");
  mesh_.normalMatrix = u(mesh_.id, "u_normalMatrix");
  mesh_.cameraPos = u(mesh_.id, "u_cameraPos");
  mesh_.lightDir = u(mesh_.id, "u_lightDir");
  mesh_.lightColor = u(mesh_.id, "u_lightColor");
  mesh_.ambient = u(mesh_.id, "u_ambient");
  mesh_.lit = u(mesh_.id, "u_lit");
  mesh_.fogOn = u(mesh_.id, "u_fogOn");
  mesh_.fogRange = u(mesh_.id, "u_fogRange");
  mesh_.tiling = u(mesh_.id, "u_tiling");
  mesh_.texture = u(mesh_.id, "u_texture");
  mesh_.color = u(mesh_.id, "u_color");
  mesh_.fogColor = u(mesh_.id, "u_fogColor");
  mesh_.tint = u(mesh_.id, "u_tint");
  colored_.viewProj = u(colored_.id, "u_viewProj");
  colored_.cameraPos = u(colored_.id, "u_cameraPos");
  colored_.fogOn = u(colored_.id, "u_fogOn");
  colored_.fogRange = u(colored_.id, "u_fogRange");
  colored_.texture = u(colored_.id, "u_texture");
  colored_.fogColor = u(colored_.id, "u_fogColor");
  colored_.tint = u(colored_.id, "u_tint");
  for (CanvasProgram* p : {&canvas_, &canvasFlat_, &canvasSolid_, &canvasText_}) {
    p->screen = u(p->id, "u_screen");
    p->texture = u(p->id, "u_texture");
    p->tint = u(p->id, "u_tint");
  }

  glGenVertexArrays(1, &coloredVao_);
  glGenBuffers(1, &coloredVbo_);
  // The vertex array remembers the buffer bound at each glVertexAttribPointer call, so the buffer
  // has to be bound first. DrawScene later refills the same buffer and needs no new layout. The
  // attribute numbers have to match the inputs of the coloured vertex shader.
  glBindVertexArray(coloredVao_);
  glBindBuffer(GL_ARRAY_BUFFER, coloredVbo_);
  const auto cs = static_cast<GLsizei>(sizeof(ColoredVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, cs, reinterpret_cast<void*>(offsetof(ColoredVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, cs, reinterpret_cast<void*>(offsetof(ColoredVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, cs, reinterpret_cast<void*>(offsetof(ColoredVertex, color)));

  glGenVertexArrays(1, &canvasVao_);
  glGenBuffers(1, &canvasVbo_);
  glBindVertexArray(canvasVao_);
  glBindBuffer(GL_ARRAY_BUFFER, canvasVbo_);
  const auto vs = static_cast<GLsizei>(sizeof(Vertex2D));
  const std::size_t offsets[6] = {offsetof(Vertex2D, position), offsetof(Vertex2D, uv),     offsetof(Vertex2D, color),
                                  offsetof(Vertex2D, shape),    offsetof(Vertex2D, params), offsetof(Vertex2D, outline)};
  // Floats per attribute, in step with offsets above: slot i of both describes attribute i. A
  // field added to Vertex2D for the shaders needs an entry in each and a higher loop bound.
  const GLint sizes[6] = {2, 2, 4, 4, 4, 4};
  for (GLuint i = 0; i < 6; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, vs, reinterpret_cast<void*>(offsets[i]));
  }
  glBindVertexArray(0);

  // Asked of the window's own framebuffer, hence the bind to 0. If the driver rejects the
  // question, the count stays 0 and the 2D pass works without the stencil. Eight bits are needed
  // because ranks go up to 254 and 255 is used as well.
  GLint stencilBits = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                        &stencilBits);
  // glGetError hands out one recorded error at a time. The loop empties the record, so a later
  // check sees only the errors of its own calls.
  while (glGetError() != GL_NO_ERROR) {
  }
  stencil_ = stencilBits >= 8;

  // BindTexture puts this single white pixel in place of a missing or empty texture, so shaders
  // can sample without a special case. The filters are set because GL's default minifying filter
  // wants mipmaps, without which the texture would be incomplete.
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  ready_ = true;
  return true;
}

// Three cases: an upload of this renderer at the mesh's version is kept, one at another version
// gets its buffers refilled, and a missing or foreign one is replaced by new objects. Only an
// actual upload leaves the vertex array bound, so callers bind it themselves.
void GlRenderer::UploadMesh(const Mesh& m) {
  auto* r = static_cast<GlMesh*>(m.gpu.resource.get());
  if (r != nullptr && r->generation == generation_ && r->version == m.version()) return;
  if (r == nullptr || r->generation != generation_) {
    auto fresh = std::make_unique<GlMesh>();
    fresh->generation = generation_;
    glGenVertexArrays(1, &fresh->vao);
    glGenBuffers(1, &fresh->vbo);
    glGenBuffers(1, &fresh->ibo);
    r = fresh.get();
    // Moving the pointer does not move the object, so r stays valid. A foreign resource destroyed
    // here deletes no GL names, because its generation is no longer the current one.
    m.gpu.resource = std::move(fresh);
  }
  glBindVertexArray(r->vao);
  glBindBuffer(GL_ARRAY_BUFFER, r->vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)), m.vertices.data(),
               GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
  // The index buffer binding is stored in the vertex array, so it must be made while r->vao is
  // bound. DrawMeshes relies on this: it binds only the vertex array before glDrawElements.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r->ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)),
               m.indices.data(), GL_STATIC_DRAW);
  r->count = static_cast<GLsizei>(m.indices.size());
  r->version = m.version();
}

// Leaves the texture bound on the active unit, uploading it first if needed. The smooth, mipmaps
// and repeat settings are read only during an upload, so a change to them alone does not show
// until the version changes too.
void GlRenderer::BindTexture(const Texture* t) {
  if (t == nullptr || t->width() <= 0 || t->height() <= 0) {
    glBindTexture(GL_TEXTURE_2D, white_);
    return;
  }
  auto* r = static_cast<GlTexture*>(t->gpu.resource.get());
  if (r != nullptr && r->generation == generation_ && r->version == t->version()) {
    glBindTexture(GL_TEXTURE_2D, r->id);
    return;
  }
  // Storage of the right size is refilled in place by glTexSubImage2D. A different size needs a
  // new texture, and replacing the resource then deletes the old one.
  const bool fresh = r == nullptr || r->generation != generation_ || r->width != t->width() || r->height != t->height();
  if (fresh) {
    auto made = std::make_unique<GlTexture>();
    made->generation = generation_;
    made->width = t->width();
    made->height = t->height();
    glGenTextures(1, &made->id);
    r = made.get();
    t->gpu.resource = std::move(made);
  }
  glBindTexture(GL_TEXTURE_2D, r->id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (fresh) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels().data());
  } else {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t->width(), t->height(), GL_RGBA, GL_UNSIGNED_BYTE, t->pixels().data());
  }
  // Smaller levels are made from the pixels just uploaded, so this has to follow the upload and be
  // repeated each time, or distant surfaces would go on showing the old picture. A 1 x 1 texture
  // has no smaller level.
  const bool mips = t->smooth && t->mipmaps && (t->width() > 1 || t->height() > 1);
  if (mips) glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  mips ? GL_LINEAR_MIPMAP_LINEAR : (t->smooth ? GL_LINEAR : GL_NEAREST));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t->smooth ? GL_LINEAR : GL_NEAREST);
  const GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  r->version = t->version();
}

// Fills the lists the rest of the frame reads. It issues no GL commands of its own, which is why
// Draw can run it before looking at ready_. The items point at live renderers and are good for
// this frame only.
void GlRenderer::Prepare(const FrameInput& in, RenderStats& stats) {
  opaque_.clear();
  transparent_.clear();
  coloredVertices_.clear();
  shadowRuns_.clear();
  particleRuns_.clear();
  lineRuns_.clear();
  if (in.camera == nullptr || in.registry == nullptr) return;

  const Camera& cam = *in.camera;
  viewProj_ = cam.ProjectionMatrix() * cam.ViewMatrix();
  eye_ = cam.viewPosition();
  // Depth is measured along this axis rather than as the straight distance to the eye, so objects
  // side by side on a plane facing the camera get equal depths.
  const glm::vec3 forward = cam.object().forward();
  const Frustum frustum(viewProj_);

  // The meshes a model of the 2D pass draws stay out of the scene.
  for (auto& list : models_) list.clear();
  modelMeshes_.clear();
  const std::size_t modelCount = in.canvas != nullptr ? in.canvas->models().size() : 0;
  // models_[k] belongs to the canvas's model k. The outer list only grows, so the inner lists keep
  // their memory from frame to frame; those past modelCount were emptied above and stay empty.
  if (models_.size() < modelCount) models_.resize(modelCount);
  for (std::size_t k = 0; k < modelCount; ++k) {
    const core::Object* root = in.canvas->models()[k].root.get();
    if (root == nullptr) continue;
    std::vector<MeshRenderer*> found;
    root->GetComponentsInChildren(found);
    for (const MeshRenderer* r : found) {
      if (!r->isActiveAndEnabled()) continue;
      modelMeshes_.push_back(r);
      if (!r->mesh || r->mesh->indices.empty() || r->material.color.a <= 0.0f) continue;
      const glm::mat4& model = r->object().localToWorld();
      const glm::vec3 center = glm::vec3(model * glm::vec4(0.5f * (r->mesh->boundsMin() + r->mesh->boundsMax()), 1.0f));
      models_[k].push_back({r, model, glm::dot(center - eye_, forward)});
    }
    // Opaque meshes move to the front and each group keeps the order of the object tree. DrawModel
    // depends on this: it splits the list at the first transparent item.
    auto& items = models_[k];
    std::stable_partition(items.begin(), items.end(),
                          [](const MeshItem& m) { return !m.renderer->material.isTransparent(); });
  }
  // Sorted by address only so that the scene loop below can use binary_search.
  std::sort(modelMeshes_.begin(), modelMeshes_.end());

  for (const MeshRenderer* r : in.registry->meshes) {
    if (!r->mesh || r->mesh->indices.empty() || r->material.color.a <= 0.0f) continue;
    if (!modelMeshes_.empty() && std::binary_search(modelMeshes_.begin(), modelMeshes_.end(), r)) continue;
    const glm::mat4& model = r->object().localToWorld();
    const glm::vec3 center = glm::vec3(model * glm::vec4(0.5f * (r->mesh->boundsMin() + r->mesh->boundsMax()), 1.0f));
    // The three columns are the object's scaled axes. Half the box diagonal times the longest
    // scale gives a sphere that holds the mesh under rotation and uneven scale: a unit cube
    // stretched to (1, 3, 1) gets 0.5 * 1.73 * 3 = 2.6. It is generous on the short axes, which
    // only makes culling more careful.
    const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                  glm::length(glm::vec3(model[2]))});
    const float radius = 0.5f * glm::length(r->mesh->boundsMax() - r->mesh->boundsMin()) * scale;
    if (!frustum.Visible(center, radius)) {
      ++stats.culled;
      continue;
    }
    const MeshItem item{r, model, glm::dot(center - eye_, forward)};
    (r->material.isTransparent() ? transparent_ : opaque_).push_back(item);
  }
  // Opaque front to back: a software rasteriser skips the hidden pixels. Transparent back to
  // front, so blending composes.
  std::sort(opaque_.begin(), opaque_.end(), [](const MeshItem& a, const MeshItem& b) { return a.depth < b.depth; });
  std::sort(transparent_.begin(), transparent_.end(),
            [](const MeshItem& a, const MeshItem& b) { return a.depth > b.depth; });

  // Takes half-size vectors: ax reaches from the centre to the right edge, ay to the upper one,
  // where v is 0. It always appends six vertices, and the caller has to add the same six to its
  // run's count.
  auto quad = [this](const glm::vec3& c, const glm::vec3& ax, const glm::vec3& ay, const glm::vec4& color) {
    const glm::vec3 p[4] = {c - ax - ay, c + ax - ay, c + ax + ay, c - ax + ay};
    const glm::vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int i : {0, 1, 2, 0, 2, 3}) coloredVertices_.push_back({p[i], uv[i], color});
  };
  // Joins neighbours with the same texture into one draw call: two shadows give one run with first
  // 0 and count 12. Call it before adding vertices, since a new run starts at the present end of
  // the array. Each list is finished before the next begins, so a run's vertices stay together.
  // The pointer holds until the next call on the same list.
  auto runOf = [this](std::vector<ColoredRun>& runs, const Texture* tex) {
    const auto at = static_cast<std::uint32_t>(coloredVertices_.size());
    if (runs.empty() || runs.back().texture != tex) runs.push_back({tex, at, 0});
    return &runs.back();
  };

  // Made once on the first frame and kept for the whole program. A later renderer uploads it again
  // by itself, because the upload's generation no longer fits.
  static const TexturePtr kSoft = Texture::SoftCircle(64);
  for (const BlobShadow* s : in.registry->shadows) {
    glm::vec3 c;
    float size = 0.0f;
    float alpha = 0.0f;
    // The quad's sides are size long, so its corners lie 0.71 * size from c and a sphere of radius
    // size surely holds it.
    if (!s->Placement(c, size, alpha) || !frustum.Visible(c, size)) continue;
    ColoredRun* run = runOf(shadowRuns_, kSoft.get());
    quad(c, {0.5f * size, 0, 0}, {0, 0, 0.5f * size}, {0.0f, 0.0f, 0.05f, alpha});
    run->count += 6;
  }

  // Whole systems are sorted by the position of their object, farthest first, so that nearer ones
  // blend over farther ones. Particles inside one system keep their own order.
  std::vector<std::pair<float, const ParticleSystem*>> systems;
  for (const ParticleSystem* p : in.registry->particles) {
    if (p->particles().empty()) continue;
    systems.push_back({glm::dot(p->object().position() - eye_, forward), p});
  }
  std::sort(systems.begin(), systems.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  const glm::vec3 right = cam.object().right();
  const glm::vec3 up = cam.object().up();
  for (const auto& [depth, p] : systems) {
    const Texture* tex = p->settings.texture ? p->settings.texture.get() : kSoft.get();
    ColoredRun* run = runOf(particleRuns_, tex);
    // Full flips per unit of age, turned into radians. With flutter 1 and rotation 0, a particle
    // of age 0.25 has cos(pi / 2) = 0, which is seen edge on; the floor of 0.12 keeps a sliver of
    // its width instead of letting it vanish.
    const float flutter = p->settings.flutter * 2.0f * static_cast<float>(M_PI);
    const float aspect = p->settings.aspect;
    for (const ParticleSystem::Particle& q : p->particles()) {
      const float rad = glm::radians(q.rotation);
      const float half = 0.5f * q.size;
      // The spin's start angle doubles as the flip's phase, so pieces do not flip together.
      const float flip = flutter > 0.0f ? std::max(0.12f, std::abs(std::cos(flutter * q.age + rad))) : 1.0f;
      // Built from the camera's right and up, so the quad faces the viewer, then turned by rad
      // within that plane. The flip narrows only the width and aspect stretches only the height.
      const glm::vec3 ax = (right * std::cos(rad) + up * std::sin(rad)) * half * flip;
      const glm::vec3 ay = (up * std::cos(rad) - right * std::sin(rad)) * half * aspect;
      quad(q.position, ax, ay, q.color);
      run->count += 6;
    }
  }

  if (in.lines != nullptr && !in.lines->lines().empty()) {
    ColoredRun* run = runOf(lineRuns_, nullptr);
    for (const auto& l : in.lines->lines()) {
      coloredVertices_.push_back({l.from, {0, 0}, l.color});
      coloredVertices_.push_back({l.to, {0, 0}, l.color});
      run->count += 2;
    }
  }
}

// The caller must have set the uniforms common to all meshes with UseMeshProgram, as well as the
// depth test and culling. Only what differs between neighbouring items is set again. A non-null
// flat replaces every material by that one colour. An empty list returns before touching any
// state.
void GlRenderer::DrawMeshes(const std::vector<MeshItem>& items, bool transparent, RenderStats& stats,
                            const glm::vec4* flat) {
  if (items.empty()) return;
  glUseProgram(mesh_.id);
  glDepthMask(transparent ? GL_FALSE : GL_TRUE);
  if (transparent) {
    glEnable(GL_BLEND);
  } else {
    glDisable(GL_BLEND);
  }
  const Mesh* boundMesh = nullptr;
  // An address no real texture has, so the first item always binds. Null would not do, since it is
  // a valid value that stands for the white texture. The -1 values below play the same part for
  // the two flags.
  const Texture* boundTexture = reinterpret_cast<const Texture*>(1);
  int lit = -1;
  int fogged = -1;
  for (const MeshItem& item : items) {
    const Material& own = item.renderer->material;
    const Mesh& mesh = *item.renderer->mesh;
    // A silhouette: one colour, no texture, no light, no fog.
    Material silhouette;
    if (flat != nullptr) {
      silhouette.color = *flat;
      silhouette.lit = false;
      silhouette.fogged = false;
    }
    const Material& mat = flat != nullptr ? silhouette : own;
    if (&mesh != boundMesh) {
      UploadMesh(mesh);
      glBindVertexArray(static_cast<GlMesh*>(mesh.gpu.resource.get())->vao);
      boundMesh = &mesh;
    }
    if (mat.texture.get() != boundTexture) {
      BindTexture(mat.texture.get());
      boundTexture = mat.texture.get();
    }
    if (lit != static_cast<int>(mat.lit)) {
      lit = mat.lit;
      glUniform1f(mesh_.lit, mat.lit ? 1.0f : 0.0f);
    }
    if (fogged != static_cast<int>(mat.fogged)) {
      fogged = mat.fogged;
      // The scene's fog switch overrides the material's. The remembered value is the material's
      // flag alone, which is enough because fogOn_ does not change during the loop.
      glUniform1f(mesh_.fogOn, mat.fogged && fogOn_ ? 1.0f : 0.0f);
    }
    glUniformMatrix4fv(mesh_.model, 1, GL_FALSE, glm::value_ptr(item.model));
    // Keeps normals upright on the surface under uneven scale. With scale (2, 1, 1) the normal (1,
    // 1, 0) becomes (0.5, 1, 0), still at right angles to the stretched edge (2, -1, 0); the model
    // matrix itself would give (2, 1, 0), which is not.
    const glm::mat3 normal = glm::inverseTranspose(glm::mat3(item.model));
    glUniformMatrix3fv(mesh_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
    glUniform4fv(mesh_.color, 1, glm::value_ptr(mat.color));
    glUniform2fv(mesh_.tiling, 1, glm::value_ptr(mat.tiling));
    const GLsizei count = static_cast<GlMesh*>(mesh.gpu.resource.get())->count;
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += static_cast<std::size_t>(count / 3);
  }
  // glClear obeys the depth mask, so leaving it off would turn the next depth clear into nothing.
  glDepthMask(GL_TRUE);
}

// The index counts in both models_ and the canvas's models. Clearing depth inside the viewport
// puts the model in front of whatever is already there while its own parts still hide each other.
// It changes program, vertex array and stencil test, so Draw sets its 2D state again afterwards.
void GlRenderer::DrawModel(const FrameInput& in, std::size_t index, RenderStats& stats) {
  if (in.camera == nullptr || index >= models_.size() || models_[index].empty()) return;
  const Rect& v = in.canvas->models()[index].viewport;
  glEnable(GL_SCISSOR_TEST);
  // The scissor limits the depth clear as well as the drawing. GL rejects negative sizes, hence
  // the floor at 0.
  glScissor(static_cast<GLint>(v.x), static_cast<GLint>(v.y), static_cast<GLsizei>(std::max(0.0f, v.width)),
            static_cast<GLsizei>(std::max(0.0f, v.height)));
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Every opaque 2D batch that marks the stencil comes before the first model.
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  // The scene's uniforms of the mesh program still hold: same camera, light and fog; only the
  // layers drawn after the model tint it.
  glUseProgram(mesh_.id);
  const glm::vec4 tint = TintFrom(*in.canvas, in.canvas->models()[index].atVertex);
  glUniform4fv(mesh_.tint, 1, glm::value_ptr(tint));
  const auto& items = models_[index];
  const glm::vec4& flat = in.canvas->models()[index].flat;
  // A silhouette goes through the opaque pass whole, transparent meshes included: overlapping
  // parts then come out as one even colour instead of blending twice.
  if (flat.a > 0.0f) {
    DrawMeshes(items, false, stats, &flat);
  } else {
    const auto split = std::find_if(items.begin(), items.end(),
                                    [](const MeshItem& m) { return m.renderer->material.isTransparent(); });
    const std::vector<MeshItem> opaque(items.begin(), split);
    const std::vector<MeshItem> transparent(split, items.end());
    DrawMeshes(opaque, false, stats);
    DrawMeshes(transparent, true, stats);
  }
  // Back to what the 2D pass expects, except for the stencil test, which stays off until state2D
  // turns it on.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
}

// glUniform writes to the program in use, so p must be current. tintSet mirrors the value GL holds
// for this program, and the two have to be changed together.
void GlRenderer::SetTint(CanvasProgram& p, const glm::vec4& tint) {
  if (p.tintSet == tint) return;
  glUniform4fv(p.tint, 1, glm::value_ptr(tint));
  p.tintSet = tint;
}

// Turns full-screen tint quads into colour maps applied to whatever lies below them, so those
// quads need not be drawn. With one black layer of opacity 0.4 at batch 3, batches 0 to 2 and the
// scene get (0, 0, 0, 0.6), and batch 3 and later get kNoTint. A quad that leaves any edge of the
// screen bare stays an ordinary batch.
void GlRenderer::FoldLayers(const Canvas& canvas, std::uint32_t firstVisible, int width, int height) {
  const auto& batches = canvas.batches();
  const auto& v = canvas.vertices();
  layers_.clear();
  for (std::size_t i = 0; i < batches.size(); ++i) {
    const Batch2D& b = batches[i];
    if (!b.tint || b.count != 6 || b.first < firstVisible) continue;
    glm::vec2 lo = v[b.first].position, hi = lo;
    for (std::uint32_t k = b.first; k < b.first + 6; ++k) {
      lo = glm::min(lo, v[k].position);
      hi = glm::max(hi, v[k].position);
    }
    if (lo.x <= 0.0f && lo.y <= 0.0f && hi.x >= static_cast<float>(width) && hi.y >= static_cast<float>(height)) {
      layers_.push_back(i);
    }
  }
  batchTint_.assign(batches.size(), kNoTint);
  glm::vec4 after = kNoTint;
  std::size_t next = layers_.size();
  // Walks from the top down, with after holding the effect of all layers above batch i. It is
  // stored before the layer itself is added, so a layer never tints itself. next follows layers_
  // backwards, which works because its indices rise.
  for (std::size_t i = batches.size(); i-- > 0;) {
    batchTint_[i] = after;
    if (next > 0 && layers_[next - 1] == i) {
      --next;
      // Blending colour c at opacity a over x gives x (1 - a) + c a.
      const glm::vec4& c = v[batches[i].first].color;
      after = Then({glm::vec3(c) * c.a, 1.0f - c.a}, after);
    }
  }
  sceneTint_ = after;
}

// The same fold as in FoldLayers, but for a place in the vertex list instead of a batch, as a
// model has. Layers are in rising order, so the first one that starts before vertex ends the walk.
glm::vec4 GlRenderer::TintFrom(const Canvas& canvas, std::uint32_t vertex) const {
  glm::vec4 t = kNoTint;
  for (std::size_t i = layers_.size(); i-- > 0;) {
    const Batch2D& b = canvas.batches()[layers_[i]];
    if (b.first < vertex) break;
    const glm::vec4& c = canvas.vertices()[b.first].color;
    t = Then({glm::vec3(c) * c.a, 1.0f - c.a}, t);
  }
  return t;
}

// GL never gives a program the number 0, so setting current to 0 forces the next call to switch.
// Draw does that after a model, which leaves the mesh program in use.
void GlRenderer::UseCanvasProgram(CanvasProgram& p, GLuint& current) {
  if (p.id == current) return;
  glUseProgram(p.id);
  current = p.id;
}

void GlRenderer::SetScissor(const Batch2D& b) {
  if (b.clipped) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(b.clip.x), static_cast<GLint>(b.clip.y),
              static_cast<GLsizei>(std::max(0.0f, b.clip.width)), static_cast<GLsizei>(std::max(0.0f, b.clip.height)));
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
}

// Finds boxes that the early shapes are certain to mark, for DropCovered and MakeBands. Anything
// doubtful is left out: a missed cover costs only extra drawing, while a wrong one would tear a
// hole in the scene.
void GlRenderer::CollectCovers(const Canvas& canvas, const std::vector<std::size_t>& marking,
                               std::uint32_t firstVisible) {
  covers_.clear();
  // Only quads big enough to hide a mesh are worth testing against.
  constexpr float kLeastSide = 24.0f;
  constexpr std::size_t kMostCovers = 8;
  const auto& v = canvas.vertices();
  for (std::size_t index : marking) {
    const Batch2D& b = canvas.batches()[index];
    // Every shape of an opaque batch is a quad of two triangles, corners 0 1 2 and 0 2 3.
    for (std::uint32_t i = b.first; i + 6 <= b.first + b.count; i += 6) {
      if (i < firstVisible) continue;  // not drawn, or only in part
      // The vertices run 0 1 2 0 2 3, so the fourth corner is at offset 5, and offsets 3 and 4
      // must repeat corners 0 and 2. Either direction around the quad counts as square.
      const glm::vec2 c0 = v[i].position, c1 = v[i + 1].position, c2 = v[i + 2].position, c3 = v[i + 5].position;
      // Turned shapes are left out; scaled ones stay square to the screen.
      const bool square = (c0.y == c1.y && c1.x == c2.x && c2.y == c3.y && c3.x == c0.x) ||
                          (c0.x == c1.x && c1.y == c2.y && c2.x == c3.x && c3.y == c0.y);
      if (!square || v[i + 3].position != c0 || v[i + 4].position != c2) continue;
      ScreenBox box{std::min(c0.x, c2.x), std::min(c0.y, c2.y), std::max(c0.x, c2.x), std::max(c0.y, c2.y)};
      if (b.clipped) {
        box.x0 = std::max(box.x0, b.clip.x);
        box.y0 = std::max(box.y0, b.clip.y);
        box.x1 = std::min(box.x1, b.clip.x + b.clip.width);
        box.y1 = std::min(box.y1, b.clip.y + b.clip.height);
      }
      // A pixel is marked when its centre is inside; one pixel in from each side is inside for sure.
      box = {box.x0 + 1.0f, box.y0 + 1.0f, box.x1 - 1.0f, box.y1 - 1.0f};
      // Tested after the clip and the inset: an unclipped quad 26 pixels wide leaves 24 and
      // counts, one 25 wide does not. A clip that misses the quad gives a negative side and drops
      // out here too.
      if (box.x1 - box.x0 < kLeastSide || box.y1 - box.y0 < kLeastSide) continue;
      covers_.push_back(box);
    }
  }
  auto area = [](const ScreenBox& b) { return (b.x1 - b.x0) * (b.y1 - b.y0); };
  // Largest first: the likeliest cover is tried first for each mesh, MakeBands takes the front
  // one, and the cut to kMostCovers loses only the smallest while bounding the work per mesh.
  std::sort(covers_.begin(), covers_.end(), [&](const ScreenBox& a, const ScreenBox& b) { return area(a) > area(b); });
  if (covers_.size() > kMostCovers) covers_.resize(kMostCovers);
}

// False means the box is unknown, and callers then treat the mesh as visible everywhere. The
// result is in pixels from the lower left: on a screen 800 wide, p.x / p.w = 0.5 lands at 1.5 *
// 400 = 600. Draw has to set the viewport size first.
bool GlRenderer::ScreenBoxOf(const MeshItem& item, ScreenBox& box) const {
  const float halfW = 0.5f * static_cast<float>(viewportWidth_);
  const float halfH = 0.5f * static_cast<float>(viewportHeight_);
  const glm::vec3 lo = item.renderer->mesh->boundsMin(), hi = item.renderer->mesh->boundsMax();
  const glm::mat4 m = viewProj_ * item.model;
  box = {1e30f, 1e30f, -1e30f, -1e30f};
  // The mesh lies inside its box, and the box's projection inside that of its corners while
  // every corner is in front of the eye.
  for (int k = 0; k < 8; ++k) {
    // The three bits of k choose the low or high end on x, y and z, which gives all eight corners.
    const glm::vec4 p = m * glm::vec4(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z, 1.0f);
    // At or behind the eye the division by w blows up or mirrors the point, so one such corner
    // makes the whole box useless.
    if (p.w <= 1e-4f) return false;
    const float sx = (p.x / p.w + 1.0f) * halfW, sy = (p.y / p.w + 1.0f) * halfH;
    box.x0 = std::min(box.x0, sx);
    box.y0 = std::min(box.y0, sy);
    box.x1 = std::max(box.x1, sx);
    box.y1 = std::max(box.y1, sy);
  }
  return true;
}

// A mesh goes only when a single cover holds its whole box; two covers that hide it between them
// do not count. The remaining items keep their sorted order. The list is shortened in place, so
// whatever needs the full scene must run earlier.
void GlRenderer::DropCovered(std::vector<MeshItem>& items, RenderStats& stats) const {
  if (covers_.empty() || items.empty()) return;
  auto covered = [&](const MeshItem& item) {
    ScreenBox b;
    if (!ScreenBoxOf(item, b)) return false;
    for (const ScreenBox& c : covers_) {
      if (b.x0 >= c.x0 && b.y0 >= c.y0 && b.x1 <= c.x1 && b.y1 <= c.y1) return true;
    }
    return false;
  };
  const auto end = std::remove_if(items.begin(), items.end(), covered);
  stats.culled += static_cast<int>(items.end() - end);
  items.erase(end, items.end());
}

// Cuts the screen around the largest cover into strips below, above, left and right. On a 100 x
// 100 screen a cover of x 20 to 80 and y 30 to 70 hides 2400 pixels, over the 2000 required, and
// leaves 100 x 30 at the bottom and top and 20 x 40 on either side. Strips without area are left
// out; an empty bands_ means one pass over the whole screen.
void GlRenderer::MakeBands(int width, int height) {
  bands_.clear();
  // Worth four passes over the scene's meshes only when it hides much of the screen.
  constexpr float kLeastShare = 0.2f;
  if (covers_.empty() || !sceneInBands_) return;
  const ScreenBox& c = covers_.front();  // the largest
  const int w = width, h = height;
  // Whole pixels inside the cover, whose centres it surely marks.
  const int x0 = std::clamp(static_cast<int>(std::ceil(c.x0)), 0, w);
  const int y0 = std::clamp(static_cast<int>(std::ceil(c.y0)), 0, h);
  const int x1 = std::clamp(static_cast<int>(std::floor(c.x1)), 0, w);
  const int y1 = std::clamp(static_cast<int>(std::floor(c.y1)), 0, h);
  if (x1 <= x0 || y1 <= y0 || static_cast<float>((x1 - x0) * (y1 - y0)) < kLeastShare * static_cast<float>(w * h)) {
    return;
  }
  for (const Band& b :
       {Band{0, 0, w, y0}, Band{0, y1, w, h - y1}, Band{0, y0, x0, y1 - y0}, Band{x1, y0, w - x1, y1 - y0}}) {
    if (b.width > 0 && b.height > 0) bands_.push_back(b);
  }
}

// Expects the coloured program and vertex array in use and the vertices already uploaded by
// DrawScene. Run positions count from the start of the shared array.
void GlRenderer::DrawColored(const std::vector<ColoredRun>& runs, GLenum mode, RenderStats& stats) {
  for (const ColoredRun& run : runs) {
    if (run.count == 0) continue;
    BindTexture(run.texture);
    glDrawArrays(mode, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
    ++stats.drawCalls;
  }
}

// Hashes everything the untinted scene picture depends on, so equal keys on two frames mean the
// picture can stand in for the scene. Whatever newly affects the look of the scene must be added
// here, or a stale picture stays on screen. It must run after Prepare and before DropCovered
// shortens the lists. The tint is left out because BlitScene applies it.
std::uint64_t GlRenderer::SceneKey(const FrameInput& in) const {
  std::uint64_t h = 1469598103934665603ull;
  auto add = [&h](const void* data, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  // Works on raw bytes, so equal values with different bytes, such as 0 and -0, merely cost a
  // redraw. Given a pointer it hashes the address, not what lies there, which is why versions are
  // added for textures and meshes.
  auto value = [&add](const auto& v) { add(&v, sizeof v); };
  auto texture = [&value](const Texture* t) {
    value(t);
    if (t != nullptr) value(t->version());
  };
  value(in.width);
  value(in.height);
  value(viewProj_);
  value(eye_);
  const RenderSettings& set = *in.settings;
  value(set.skyColor);
  value(set.ambientColor);
  value(set.lightDirection);
  value(set.lightColor);
  value(set.fog.enabled);
  value(set.fog.color);
  value(set.fog.start);
  value(set.fog.end);
  for (const auto* list : {&opaque_, &transparent_}) {
    // List lengths go in as well, so an item that moves from the end of one list to the start of
    // the next still changes the key.
    value(list->size());
    for (const MeshItem& item : *list) {
      const Material& m = item.renderer->material;
      value(item.renderer);
      value(item.model);
      value(m.color);
      value(m.tiling);
      value(m.lit);
      value(m.fogged);
      texture(m.texture.get());
      value(item.renderer->mesh.get());
      value(item.renderer->mesh->version());
    }
  }
  value(coloredVertices_.size());
  // Moving particles, shadows and debug lines change these vertices, so a scene containing them
  // counts as still only while they rest.
  if (!coloredVertices_.empty()) add(coloredVertices_.data(), coloredVertices_.size() * sizeof(ColoredVertex));
  for (const auto* runs : {&shadowRuns_, &particleRuns_, &lineRuns_}) {
    value(runs->size());
    for (const ColoredRun& r : *runs) {
      texture(r.texture);
      value(r.first);
      value(r.count);
    }
  }
  return h;
}

// Draws the scene once for the picture, using the lists as Prepare left them. True means
// sceneColor_ holds it; on false, Draw goes on to draw the scene directly in the same frame.
bool GlRenderer::DrawScenePicture(const FrameInput& in, RenderStats& stats) {
  // Drawn on the screen itself and copied from there, so that the picture holds exactly the
  // pixels the screen would (its format rounds blends its own way); the frame then clears and
  // draws over it as usual.
  while (glGetError() != GL_NO_ERROR) {
  }
  if (sceneColor_ == 0) glGenTextures(1, &sceneColor_);
  glBindTexture(GL_TEXTURE_2D, sceneColor_);
  if (sceneWidth_ != in.width || sceneHeight_ != in.height) {
    // No alpha: OpenGL ES copies only the channels the screen has, and a window may have none.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, in.width, in.height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    sceneWidth_ = in.width;
    sceneHeight_ = in.height;
  }
  const RenderSettings& set = *in.settings;
  // The background goes in untinted too, since BlitScene tints the whole picture in one go.
  const glm::vec3 clear = set.fog.enabled ? set.fog.color : set.skyColor;
  glViewport(0, 0, in.width, in.height);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glClearColor(clear.r, clear.g, clear.b, 1.0f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glActiveTexture(GL_TEXTURE0);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Whole and untinted: the 2D in front of it and its layers may change while it stays.
  DrawScene(set, kNoTint, stats, opaque_, transparent_);
  // Drawing the scene has bound other textures, and the copy goes into whichever one is bound.
  glBindTexture(GL_TEXTURE_2D, sceneColor_);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, in.width, in.height);
  if (glGetError() != GL_NO_ERROR) {
    // The driver cannot copy its screen: the scene is drawn every frame, as it was, and the
    // copy is never tried again (a failed try costs a second drawing of the scene).
    sceneWidth_ = sceneHeight_ = 0;
    reuseStillScene_ = false;
    platform::log::Failure("Renderer", "cannot copy the screen into a picture; a still scene is drawn every frame");
    return false;
  }
  return true;
}

// One triangle without vertex data covers the target. Scissor and stencil still apply, so the copy
// fills just the current band and spares pixels already marked by 2D shapes. With the tint applied
// here, a fade over a still scene needs no new picture.
void GlRenderer::BlitScene(RenderStats& stats) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glUseProgram(sceneCopy_.id);
  glUniform1i(sceneCopy_.texture, 0);
  glUniform4fv(sceneCopy_.tint, 1, glm::value_ptr(sceneTint_));
  glBindTexture(GL_TEXTURE_2D, sceneColor_);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
}

// Sets what all meshes of a pass share; DrawMeshes adds what belongs to each item. GL keeps
// uniforms with their program, which is what lets DrawModel reuse these and change only the tint.
void GlRenderer::UseMeshProgram(const glm::mat4& viewProj, const glm::vec3& eye, const RenderSettings& set,
                                const glm::vec4& tint) {
  glUseProgram(mesh_.id);
  glUniformMatrix4fv(mesh_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform3fv(mesh_.cameraPos, 1, glm::value_ptr(eye));
  const glm::vec3 lightDir = glm::normalize(set.lightDirection);
  glUniform3fv(mesh_.lightDir, 1, glm::value_ptr(lightDir));
  glUniform3fv(mesh_.lightColor, 1, glm::value_ptr(set.lightColor));
  glUniform3fv(mesh_.ambient, 1, glm::value_ptr(set.ambientColor));
  glUniform2f(mesh_.fogRange, set.fog.start, set.fog.end);
  glUniform3fv(mesh_.fogColor, 1, glm::value_ptr(set.fog.color));
  glUniform1i(mesh_.texture, 0);
  glUniform4fv(mesh_.tint, 1, glm::value_ptr(tint));
}

// With copy set, each band gets its part of the saved picture; otherwise it gets a pass over the
// meshes that reach it. The scissor keeps each pass inside its band.
void GlRenderer::DrawSceneInBands(const RenderSettings& set, RenderStats& stats, bool copy) {
  // Each mesh in the bands its screen box reaches (all of them when it cannot be boxed), in the
  // order of the whole pass: the bands share no pixel, so each pixel is drawn as it would be.
  auto boxes = [this](const std::vector<MeshItem>& items, std::vector<ScreenBox>& out, std::vector<bool>& boxed) {
    out.resize(items.size());
    boxed.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) boxed[i] = ScreenBoxOf(items[i], out[i]);
  };
  // Boxes do not depend on the band, so they are worked out once up front. Copying needs none.
  if (!copy) {
    boxes(opaque_, opaqueBoxes_, opaqueBoxed_);
    boxes(transparent_, transparentBoxes_, transparentBoxed_);
  }
  // Edges that merely touch count as reaching, so rounding can add a needless draw but not lose a
  // mesh.
  auto reaches = [](const ScreenBox& b, const Band& band) {
    return b.x1 >= static_cast<float>(band.x) && b.x0 <= static_cast<float>(band.x + band.width) &&
           b.y1 >= static_cast<float>(band.y) && b.y0 <= static_cast<float>(band.y + band.height);
  };
  auto pick = [&](const std::vector<MeshItem>& items, const std::vector<ScreenBox>& b, const std::vector<bool>& boxed,
                  const Band& band, std::vector<MeshItem>& out) {
    out.clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (!boxed[i] || reaches(b[i], band)) out.push_back(items[i]);
    }
  };
  // A mesh drawn in two bands is still one mesh's triangles in the frame's figures.
  const std::size_t triangles = stats.triangles;
  glEnable(GL_SCISSOR_TEST);
  for (const Band& band : bands_) {
    glScissor(band.x, band.y, band.width, band.height);
    if (copy) {
      BlitScene(stats);
      continue;
    }
    pick(opaque_, opaqueBoxes_, opaqueBoxed_, band, bandOpaque_);
    pick(transparent_, transparentBoxes_, transparentBoxed_, band, bandTransparent_);
    DrawScene(set, sceneTint_, stats, bandOpaque_, bandTransparent_);
  }
  glDisable(GL_SCISSOR_TEST);
  if (copy) return;
  stats.triangles = triangles;
  // Each mesh is counted once, from its index count. Draw calls keep their full number, since
  // every band really issued its own.
  for (const auto* list : {&opaque_, &transparent_}) {
    for (const MeshItem& item : *list) stats.triangles += item.renderer->mesh->indices.size() / 3;
  }
}

// Needs viewProj_ and eye_ from Prepare and a cleared depth buffer. It goes from opaque meshes
// through shadows, transparent meshes and particles to debug lines, and each blended step relies
// on the opaque depth already being there. In bands it runs once per band with shorter mesh lists.
void GlRenderer::DrawScene(const RenderSettings& set, const glm::vec4& tint, RenderStats& stats,
                           const std::vector<MeshItem>& opaque, const std::vector<MeshItem>& transparent) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Meshes wind so that their normals follow the right-hand rule; in this left-handed world
  // that makes front faces clockwise on screen.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);

  UseMeshProgram(viewProj_, eye_, set, tint);
  DrawMeshes(opaque, false, stats);

  // Shadows, transparent meshes and particles blend over the opaque scene without writing depth.
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  if (!coloredVertices_.empty()) {
    glBindVertexArray(coloredVao_);
    glBindBuffer(GL_ARRAY_BUFFER, coloredVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(coloredVertices_.size() * sizeof(ColoredVertex)),
                 coloredVertices_.data(), GL_STREAM_DRAW);
  }
  // Called again for each group because DrawMeshes switches both program and vertex array in
  // between.
  auto useColored = [&](bool fogged) {
    glUseProgram(colored_.id);
    glBindVertexArray(coloredVao_);
    glUniformMatrix4fv(colored_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj_));
    glUniform3fv(colored_.cameraPos, 1, glm::value_ptr(eye_));
    glUniform1f(colored_.fogOn, set.fog.enabled && fogged ? 1.0f : 0.0f);
    glUniform2f(colored_.fogRange, set.fog.start, set.fog.end);
    glUniform3fv(colored_.fogColor, 1, glm::value_ptr(set.fog.color));
    glUniform1i(colored_.texture, 0);
    glUniform4fv(colored_.tint, 1, glm::value_ptr(tint));
  };
  // Blob and particle quads are not wound with culling in mind, so it is off for them and back on
  // just for the transparent meshes.
  glDisable(GL_CULL_FACE);
  if (!shadowRuns_.empty()) {
    useColored(true);
    DrawColored(shadowRuns_, GL_TRIANGLES, stats);
  }
  glEnable(GL_CULL_FACE);
  DrawMeshes(transparent, true, stats);
  glDisable(GL_CULL_FACE);
  // DrawMeshes turns depth writing back on when it ends, and after an opaque-only or empty pass
  // the blend state is not certain either, so both are set again for the particles.
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  if (!particleRuns_.empty()) {
    useColored(true);
    DrawColored(particleRuns_, GL_TRIANGLES, stats);
  }
  if (!lineRuns_.empty()) {
    // Debug lines show through walls: a collider inside a mesh is what one looks for.
    glDisable(GL_DEPTH_TEST);
    useColored(false);
    DrawColored(lineRuns_, GL_LINES, stats);
  }
  glDepthMask(GL_TRUE);
}

void GlRenderer::Draw(const FrameInput& in, RenderStats& stats) {
  const double t0 = Seconds();
  Prepare(in, stats);
  const double t1 = Seconds();
  stats.prepareSeconds = t1 - t0;
  if (!ready_) return;

  const RenderSettings& set = *in.settings;
  const bool fog = set.fog.enabled;
  fogOn_ = fog;
  // The same scene two frames running: from the second on it is copied from its picture.
  bool useCache = false;
  // Frame 1 of a still scene is drawn directly, frame 2 has the same key and makes the picture,
  // and from frame 3 on only the copy is paid for. A scene that keeps moving never pays for a
  // picture. The lists must still be whole here, before DropCovered.
  if (in.camera != nullptr && reuseStillScene_) {
    const std::uint64_t key = SceneKey(in);
    const bool same = sceneKeyValid_ && key == sceneKey_;
    if (!same) scenePictured_ = false;
    if (same && !scenePictured_) scenePictured_ = DrawScenePicture(in, stats);
    useCache = same && scenePictured_;
    sceneKey_ = key;
    sceneKeyValid_ = true;
  } else {
    sceneKeyValid_ = scenePictured_ = false;
  }
  // With fog on the background is the fog itself, so the far edge of a level melts into it.
  const Canvas* canvas = in.canvas != nullptr && !in.canvas->vertices().empty() ? in.canvas : nullptr;
  std::uint32_t firstVisible = 0;
  layers_.clear();
  sceneTint_ = kNoTint;
  if (canvas != nullptr) {
    firstVisible = canvas->FirstVisibleVertex({static_cast<float>(in.width), static_cast<float>(in.height)});
    FoldLayers(*canvas, firstVisible, in.width, in.height);
  }
  // Folded layers are not drawn, so the background has to take their tint through the clear
  // colour: a sky of 0.8 under a black layer of opacity 0.5 is cleared to 0.4.
  const glm::vec3 clear = glm::vec3(fog ? set.fog.color : set.skyColor) * sceneTint_.a + glm::vec3(sceneTint_);
  glViewport(0, 0, in.width, in.height);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(clear.r, clear.g, clear.b, 1.0f);
  // Scissor and write masks limit glClear too, so both are opened up before it.
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | (stencil_ ? GL_STENCIL_BUFFER_BIT : 0));
  glActiveTexture(GL_TEXTURE0);
  // Colour blends by source alpha, but alpha itself is added with factor 1: opacity 0.5 over an
  // empty target leaves 0.5, where the colour's factor would leave 0.25.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

  // Pixels are what a software rasteriser (or a phone's GPU) pays for: nothing under an
  // opaque full-screen layer, plain shapes without the texture or the corner cut, opaque ones
  // without blending, and nothing (3D or 2D) under an opaque shape: those are drawn first,
  // before the scene, each marking its pixels with its rank among them, and what comes after is
  // drawn only where no later one lies.
  // Opaque batches from the first model on are drawn in order: a model draws over the 2D
  // before it, wherever that is.
  std::uint32_t earlyEnd = 0;
  bool early = false;
  // Cuts off the vertices hidden under the full-screen layer. With firstVisible 36, a batch at 30
  // with 12 vertices becomes one at 36 with 6; a batch wholly before it ends with count 0 and is
  // skipped by the callers.
  auto visiblePart = [&firstVisible](const Batch2D& batch) {
    Batch2D b = batch;
    if (b.first < firstVisible) {
      const std::uint32_t cut = std::min(b.count, firstVisible - b.first);
      b.count -= cut;
      b.first += cut;
    }
    return b;
  };
  // True for an opaque, untextured batch that starts before the first visible model and is at
  // least partly visible. Counting, early drawing and the later skip all use this one test; if
  // they disagreed, a batch would be drawn twice or not at all. It reads earlyEnd by reference, so
  // that must be final before the first call.
  auto marks = [&earlyEnd, &firstVisible](const Batch2D& b) {
    return b.opaque && b.texture == nullptr && b.first < earlyEnd && b.first + b.count > firstVisible;
  };
  covers_.clear();
  if (canvas != nullptr) {
    earlyEnd = static_cast<std::uint32_t>(canvas->vertices().size());
    for (const Model2D& m : canvas->models()) {
      if (m.atVertex >= firstVisible) {
        earlyEnd = m.atVertex;
        break;
      }
    }
    // A batch's rank: how many marking batches come up to it. A batch shows where no mark of a
    // higher rank lies.
    const auto& batches = canvas->batches();
    ranks_.assign(batches.size(), 0);
    // For an opaque A, a text T and an opaque B the ranks are 1, 1 and 2. T may then draw over A's
    // mark of 1 but not over B's mark of 2, just as if all three had been painted in order.
    int count = 0;
    for (std::size_t i = 0; i < batches.size(); ++i) {
      if (marks(batches[i])) ++count;
      ranks_[i] = static_cast<std::uint8_t>(std::min(count, kMaxRank));
    }
    // With more marking batches than ranks the method is dropped for the whole frame, and
    // everything is drawn in order without the stencil.
    early = stencil_ && count > 0 && count <= kMaxRank;
    if (early) {
      marking_.clear();
      for (std::size_t i = 0; i < batches.size(); ++i) {
        if (marks(batches[i])) marking_.push_back(i);
      }
      CollectCovers(*canvas, marking_, firstVisible);
    }
    glBindVertexArray(canvasVao_);
    glBindBuffer(GL_ARRAY_BUFFER, canvasVbo_);
    const auto& verts = canvas->vertices();
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex2D)), verts.data(),
                 GL_STREAM_DRAW);
    for (CanvasProgram* p : {&canvas_, &canvasFlat_, &canvasSolid_, &canvasText_}) {
      glUseProgram(p->id);
      glUniform2f(p->screen, static_cast<float>(in.width), static_cast<float>(in.height));
      if (p->texture >= 0) glUniform1i(p->texture, 0);
      // Written every frame so that GL's value and tintSet start out equal, whatever came before.
      glUniform4fv(p->tint, 1, glm::value_ptr(kNoTint));
      p->tintSet = kNoTint;
    }
    if (early) {
      glUseProgram(canvasSolid_.id);
      glDisable(GL_BLEND);
      glDisable(GL_DEPTH_TEST);
      glDisable(GL_CULL_FACE);
      glEnable(GL_STENCIL_TEST);
      // Writes the batch's rank wherever it draws. GL_GEQUAL passes where the rank is at least the
      // stored mark: B of rank 2 marks its pixels first, and A of rank 1 then fails there because
      // 1 is less than 2.
      glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
      for (std::size_t i = batches.size(); i-- > 0;) {
        if (!marks(batches[i])) continue;
        const Batch2D b = visiblePart(batches[i]);
        if (b.count == 0) continue;
        // Latest first: an earlier batch marks only what no later one has marked. Within a
        // batch the shapes still paint over each other in their order.
        glStencilFunc(GL_GEQUAL, ranks_[i], 0xFF);
        SetTint(canvasSolid_, batchTint_[i]);
        SetScissor(b);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        ++stats.drawCalls;
      }
      glDisable(GL_SCISSOR_TEST);
      // From here on the marks are only read, so neither the scene nor later 2D batches can
      // disturb them.
      glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
      // The scene shows only where nothing opaque of the 2D pass lies.
      glStencilFunc(GL_EQUAL, 0, 0xFF);
    }
  }

  if (in.camera != nullptr) {
    viewportWidth_ = in.width;
    viewportHeight_ = in.height;
    MakeBands(in.width, in.height);
    if (useCache) {
      if (bands_.empty()) {
        BlitScene(stats);
      } else {
        DrawSceneInBands(set, stats, true);
      }
    } else {
      // Only for direct drawing. The key and any picture were made from the full lists earlier in
      // this frame, so shortening them does no harm now.
      DropCovered(opaque_, stats);
      DropCovered(transparent_, stats);
      if (bands_.empty()) {
        DrawScene(set, sceneTint_, stats, opaque_, transparent_);
      } else {
        DrawSceneInBands(set, stats, false);
      }
    }
  }

  // The 2D pass, in submission order.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  if (canvas != nullptr) {
    // Undoes what the scene or a model has changed: both bind other vertex arrays, and DrawModel
    // switches the stencil test off.
    auto state2D = [&] {
      if (early) glEnable(GL_STENCIL_TEST);
      glBindVertexArray(canvasVao_);
      glBindBuffer(GL_ARRAY_BUFFER, canvasVbo_);
    };
    state2D();
    GLuint program = 0;
    bool blending = true;
    const auto& models = canvas->models();
    std::size_t nextModel = 0;
    // A model goes in where the 2D list reached it; the 2D state is set again after it.
    auto modelsUpTo = [&](std::uint32_t vertex) {
      // A model whose place equals a batch's first vertex goes in before that batch. One placed
      // before firstVisible is under the full-screen layer and is passed over. The walk moves
      // forward only, so the models have to come in rising order of atVertex.
      while (nextModel < models.size() && models[nextModel].atVertex <= vertex) {
        if (models[nextModel].atVertex >= firstVisible) {
          DrawModel(in, nextModel, stats);
          state2D();
          program = 0;
          blending = true;
        }
        ++nextModel;
      }
    };
    const auto& batches = canvas->batches();
    for (std::size_t i = 0; i < batches.size(); ++i) {
      const Batch2D& batch = batches[i];
      modelsUpTo(batch.first);
      if (early && marks(batch)) continue;
      // These layers are already part of the tints and the clear colour; drawing them as well
      // would apply them twice.
      if (std::binary_search(layers_.begin(), layers_.end(), i)) continue;
      const Batch2D b = visiblePart(batch);
      if (b.count == 0) continue;
      // Batches that start after the first visible model lie over all marking shapes, so they get
      // 255 and pass everywhere.
      if (early) glStencilFunc(GL_GEQUAL, batch.first < earlyEnd ? ranks_[i] : 0xFF, 0xFF);
      CanvasProgram& want = b.text                ? canvasText_
                            : b.texture != nullptr ? canvas_
                            : b.rounded            ? canvasFlat_
                                                   : canvasSolid_;
      UseCanvasProgram(want, program);
      SetTint(want, batchTint_[i]);
      // The two are equal exactly when the blend state is wrong for this batch: opaque with
      // blending on, or see-through with it off. Neighbours of the same kind cost no state change.
      if (b.opaque == blending) {
        blending = !b.opaque;
        if (blending) {
          glEnable(GL_BLEND);
        } else {
          glDisable(GL_BLEND);
        }
      }
      SetScissor(b);
      if (b.texture != nullptr) BindTexture(b.texture);
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
      ++stats.drawCalls;
    }
    // Draws the models placed at the end of the list, after the last batch.
    modelsUpTo(static_cast<std::uint32_t>(canvas->vertices().size()));
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
  }
  glDisable(GL_STENCIL_TEST);
  glBindVertexArray(0);
  // Time spent handing commands to GL. The driver may still be working on them, so this is not the
  // full cost of drawing.
  stats.submitSeconds = Seconds() - t1;
}

// Renders the given meshes into a framebuffer of its own and returns them as rows from the top
// with alpha 255. It sorts into local lists, leaving those of Prepare alone, and does no culling
// and draws no shadows, particles or 2D. On false, error says why.
bool GlRenderer::DrawOffscreen(const OffscreenView& view, std::vector<std::uint8_t>& rgba, std::string& error,
                               RenderStats& stats) {
  if (!ready_ || view.width <= 0 || view.height <= 0 || view.look == nullptr) {
    error = "nothing to draw with";
    return false;
  }
  const int k = std::clamp(view.supersample, 1, 4);
  const int w = view.width * k;
  const int h = view.height * k;
  while (glGetError() != GL_NO_ERROR) {
  }
  if (offscreenFbo_ == 0) {
    glGenFramebuffers(1, &offscreenFbo_);
    glGenRenderbuffers(1, &offscreenColor_);
    glGenRenderbuffers(1, &offscreenDepth_);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, offscreenFbo_);
  // Storage is kept between calls and renewed only when the drawn size, supersampling included,
  // differs.
  if (offscreenWidth_ != w || offscreenHeight_ != h) {
    glBindRenderbuffer(GL_RENDERBUFFER, offscreenColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, offscreenDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, offscreenColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, offscreenDepth_);
    offscreenWidth_ = w;
    offscreenHeight_ = h;
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Forgetting the size makes the next call allocate and attach again rather than trust storage
    // the driver has refused.
    offscreenWidth_ = offscreenHeight_ = 0;
    error = "the driver refused a " + std::to_string(w) + " x " + std::to_string(h) + " framebuffer";
    return false;
  }

  const RenderSettings& set = *view.look;
  const glm::mat4 viewProj = view.projection * view.view;
  // The third column of the inverse view matrix is the camera's z axis in world space, which is
  // forward in this left-handed world.
  const glm::vec3 forward = glm::normalize(glm::vec3(glm::inverse(view.view)[2]));
  std::vector<MeshItem> opaque;
  std::vector<MeshItem> transparent;
  for (const MeshRenderer* r : view.meshes) {
    if (r == nullptr || !r->mesh || r->mesh->indices.empty() || r->material.color.a <= 0.0f) continue;
    const glm::mat4& model = r->object().localToWorld();
    const glm::vec3 center = glm::vec3(model * glm::vec4(0.5f * (r->mesh->boundsMin() + r->mesh->boundsMax()), 1.0f));
    const MeshItem item{r, model, glm::dot(center - view.eye, forward)};
    (r->material.isTransparent() ? transparent : opaque).push_back(item);
  }
  std::sort(opaque.begin(), opaque.end(), [](const MeshItem& a, const MeshItem& b) { return a.depth < b.depth; });
  std::sort(transparent.begin(), transparent.end(),
            [](const MeshItem& a, const MeshItem& b) { return a.depth > b.depth; });

  const glm::vec3 clear = set.fog.enabled ? set.fog.color : set.skyColor;
  glViewport(0, 0, w, h);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(clear.r, clear.g, clear.b, 1.0f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glActiveTexture(GL_TEXTURE0);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  fogOn_ = set.fog.enabled;
  UseMeshProgram(viewProj, view.eye, set, kNoTint);
  DrawMeshes(opaque, false, stats);
  DrawMeshes(transparent, true, stats);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);

  std::vector<std::uint8_t> raw(static_cast<std::size_t>(w) * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  const bool read = glGetError() == GL_NO_ERROR;
  // Done before looking at the result, so that a failed read also leaves the window as the target
  // for the next frame.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindVertexArray(0);
  if (!read) {
    error = "cannot read the picture back";
    return false;
  }
  // Each picture pixel is the mean of its k x k drawn ones; GL rows run from the bottom.
  rgba.assign(static_cast<std::size_t>(view.width) * view.height * 4, 255);
  const int n = k * k;
  for (int y = 0; y < view.height; ++y) {
    // Flips while shrinking: for a picture 2 high with k = 2, output row 0 averages drawn rows 2
    // and 3, the top ones.
    const int srcY = (view.height - 1 - y) * k;
    for (int x = 0; x < view.width; ++x) {
      int sum[3] = {0, 0, 0};
      for (int dy = 0; dy < k; ++dy) {
        const std::uint8_t* row = &raw[(static_cast<std::size_t>(srcY + dy) * w + static_cast<std::size_t>(x) * k) * 4];
        for (int dx = 0; dx < k; ++dx) {
          for (int c = 0; c < 3; ++c) sum[c] += row[dx * 4 + c];
        }
      }
      std::uint8_t* out = &rgba[(static_cast<std::size_t>(y) * view.width + x) * 4];
      // Adding n / 2 rounds to the nearest value instead of down: 10, 11, 11, 11 sum to 43, and
      // (43 + 2) / 4 gives 11. Alpha keeps the 255 from assign.
      for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
    }
  }
  return true;
}

// Reads the back buffer, so it belongs after Draw and before the buffers are swapped; after a swap
// its contents are undefined. When it returns false, rgba is untouched.
bool GlRenderer::ReadPixels(int width, int height, std::vector<std::uint8_t>& rgba) {
  if (!ready_ || width <= 0 || height <= 0) return false;
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(width) * height * 4);
  while (glGetError() != GL_NO_ERROR) {
  }
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  if (glGetError() != GL_NO_ERROR) return false;
  // GL rows run from the bottom; image files run from the top.
  rgba.resize(raw.size());
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    std::copy_n(&raw[static_cast<std::size_t>(height - 1 - y) * row], row, &rgba[static_cast<std::size_t>(y) * row]);
  }
  // The window's alpha channel means nothing; a picture of it is opaque.
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

}  // namespace engine::render

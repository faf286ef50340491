/*
 * Draws minigame levels off screen into textures, keeps them, and paints either the texture or a
 * simple motif into the user interface. The images and the warmer put requests into one shared
 * MinigameThumbnails queue from their OnFrame. MakeNext takes the front request, has
 * MakeMinigameThumbnail build and draw the level, and files the result as made or failed. Emit
 * looks the picture up at each drawing, so it replaces the motif as soon as it is there. All
 * callers share the frame check in MakeNext, which spreads the costly level builds over frames.
 */
#include "game/ui/minigame_thumbnail.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "engine/platform/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "game/core/game_manager.h"
#include "game/core/model_char.h"
#include "game/core/model_char_rig.h"
#include "game/core/progression.h"
#include "game/match/map_templates.h"
#include "game/match/minigame_manager.h"
#include "game/services/plugin_manager.h"

namespace game {

namespace log = engine::platform::log;
using engine::core::Object;

namespace {

glm::vec4 Darker(glm::vec4 c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Narrower than the match camera's 55 degrees: the picture's box is wide where the phone is tall,
// and the characters read larger.
constexpr float kPictureFieldOfView = 50.0f;
// The player and the nearest of the others: enough to read as a crowd without hiding the level.
constexpr std::size_t kCharacters = 5;

// Every mesh that would show were the tree switched on: the tree's root itself is off, so that
// nothing in it wakes (no controller registers, no body joins a physics world).
void CollectShown(const Object& o, std::vector<const engine::render::MeshRenderer*>& out) {
  // The object passed in is not tested for being active, only its children are, which lets the
  // walk start at the switched-off root. An inactive child drops its whole subtree.
  for (std::size_t i = 0; i < o.componentCount(); ++i) {
    const auto* r = dynamic_cast<const engine::render::MeshRenderer*>(&o.component(i));
    if (r != nullptr && r->enabled()) out.push_back(r);
  }
  for (std::size_t i = 0; i < o.childCount(); ++i) {
    const Object& child = o.child(i);
    if (child.activeSelf()) CollectShown(child, out);
  }
}

// Logs the reason and returns null, so that a caller can give up in one return statement.
std::shared_ptr<engine::render::Texture> Fail(const Data_Minigame& entry, const std::string& why) {
  log::Failure("MinigameThumbnail", fmt::format("{}: {}; its painted picture stands in", entry.nameDisplay, why));
  return nullptr;
}

}  // namespace

std::shared_ptr<engine::render::Texture> MakeMinigameThumbnail(engine::render::Renderer& renderer,
                                                               const Data_Minigame& entry,
                                                               const ModelCharSources* sources) {
  if (!renderer.hasDevice()) return nullptr;
  // Guards the two [0] indexes on the next line.
  if (entry.MapCount(0) == 0) return Fail(entry, "no map of rank 0");
  const std::string& mapName = entry.rankMinigames[0].prefab_Maps[0];
  const engine::core::Template* tmpl = FindMapTemplate(mapName);
  if (tmpl == nullptr) return Fail(entry, fmt::format("map '{}' builds no level", mapName));

  // A world of its own: the running scene never sees the level, and the builders that set the
  // sky set this picture's.
  engine::core::World studio;
  engine::render::RenderSettings look;
  studio.Provide<engine::render::RenderSettings>(&look);
  Object& root = studio.CreateObject("Thumbnail");
  // Switched off before the level is instantiated under it; afterwards would be too late to keep
  // the level's components from waking.
  root.SetActive(false);
  Object& level = studio.Instantiate(*tmpl, &root);
  Minigame_Manager* m = level.GetComponentInChildren<Minigame_Manager>(true);
  if (m == nullptr) return Fail(entry, fmt::format("map '{}' built no match controller", mapName));
  if (m->nodes_Start.empty()) return Fail(entry, fmt::format("map '{}' has no start point", mapName));

  const Minigame_Manager::PlayView pv = m->playView();
  if (pv.sky) look.skyColor = *pv.sky;
  // A fog colour with all four parts zero means the level has no fog of its own, and the settings
  // keep their default.
  if (m->colorFog != glm::vec4(0.0f)) look.SetFog(true, glm::vec3(m->colorFog));
  const glm::vec3 start = m->nodes_Start[0];
  Object& camera = studio.CreateObject("Camera", &root);
  // The play view's position is an offset from the player, who stands on the first start point.
  camera.SetPosition(start + pv.localPosition);
  camera.SetEulerAngles(pv.angles);
  const glm::vec3 eye = camera.position();

  // The player's start and the starts nearest it, each with a character facing the camera.
  std::vector<std::size_t> starts(m->nodes_Start.size());
  // Indexes are sorted rather than positions, because StandForPicture below needs to know which
  // start point a character has.
  for (std::size_t k = 0; k < starts.size(); ++k) starts[k] = k;
  // The player's start has distance 0 and comes first in the input, so the stable sort keeps it
  // first even if another start shares its place.
  std::stable_sort(starts.begin(), starts.end(), [&](std::size_t a, std::size_t b) {
    return glm::distance(m->nodes_Start[a], start) < glm::distance(m->nodes_Start[b], start);
  });
  starts.resize(std::min(starts.size(), kCharacters));
  const std::size_t palette = sources != nullptr && sources->listColorsChar ? sources->listColorsChar->size() : 0;
  const std::size_t hairs = sources != nullptr && sources->arrayDataSkin_Hair ? sources->arrayDataSkin_Hair->size() : 0;
  for (std::size_t k = 0; k < starts.size(); ++k) {
    const glm::vec3 at = m->nodes_Start[starts[k]];
    Object& c = studio.CreateObject("Character", &root);
    c.SetPosition(at);
    const glm::vec3 toEye = eye - at;
    // The turn about the vertical axis that points +z at the eye: an eye straight along +x gives
    // 90 degrees. The height difference is left out, so characters stay upright.
    c.SetRotation(glm::angleAxis(std::atan2(toEye.x, toEye.z), glm::vec3(0.0f, 1.0f, 0.0f)));
    BuildModelChar(c);
    ModelChar* model = c.GetComponent<ModelChar>();
    if (model == nullptr) continue;
    model->sources = sources;
    // Colours repeat when the palette has fewer entries than there are characters. The size tests
    // also keep the remainder from dividing by zero.
    model->idColor = palette > 0 ? static_cast<int>(k % palette) : 0;
    model->idSkin_Body = model->idColor;
    // Steps of three spread the hair styles: with 10 of them, five characters get 0, 3, 6, 9 and
    // 2. Without a list the index is -1.
    model->idSkin_Hair = hairs > 0 ? static_cast<int>((k * 3) % hairs) : -1;
    model->WearSkinByIDCur(false);
    // The arrow under the player's feet is a match's, not a picture's.
    if (engine::render::MeshRenderer* arrow = model->sprite_ArrowForward.get()) arrow->object().SetActive(false);
    m->StandForPicture(static_cast<int>(starts[k]), c);
  }

  engine::render::OffscreenView view;
  view.width = kThumbnailWidth;
  view.height = kThumbnailHeight;
  view.eye = eye;
  view.view = glm::lookAtLH(eye, eye + camera.forward(), camera.up());
  // The field of view is the vertical one. At 352 by 256 the aspect is 1.375, which makes about 65
  // degrees across.
  view.projection = glm::perspectiveLH_NO(glm::radians(kPictureFieldOfView),
                                          static_cast<float>(view.width) / static_cast<float>(view.height), 0.3f,
                                          1000.0f);
  view.look = &look;
  // Gathered last, once the characters are built and dressed and their arrows hidden, since the
  // list does not follow later changes.
  CollectShown(root, view.meshes);
  if (view.meshes.empty()) return Fail(entry, fmt::format("map '{}' has nothing to see", mapName));
  auto picture = renderer.RenderToTexture(view);
  if (!picture) return Fail(entry, "the level could not be drawn");
  return picture;
}

// ---------------------------------------------------------------------------------------------
// The session's pictures

MinigameThumbnails& MinigameThumbnails::Shared() {
  static MinigameThumbnails shared;
  return shared;
}

// Null stands for waiting, failed and never asked for alike; HasFailed tells a failure apart.
engine::render::TexturePtr MinigameThumbnails::Find(Minigame m) const {
  const auto it = made_.find(m);
  return it == made_.end() ? nullptr : it->second;
}

// Visible images call this every frame, so repeats must cost little. A failed entry is refused
// too, and is not tried again until Clear.
void MinigameThumbnails::Request(Minigame m, bool soon) {
  if (m == Minigame::None || made_.count(m) > 0 || failed_.count(m) > 0) return;
  const auto waiting = std::find(queue_.begin(), queue_.end(), m);
  if (waiting != queue_.end()) {
    // A waiting entry moves only for an urgent request: with A, B, C queued, asking soon for C
    // gives C, A, B, while a request that is not soon leaves the order alone.
    if (!soon || waiting == queue_.begin()) return;
    queue_.erase(waiting);
  }
  if (soon) {
    queue_.push_front(m);
  } else {
    queue_.push_back(m);
  }
}

void MinigameThumbnails::MakeNext(engine::core::World& world) {
  // The world is compared as well as the frame number, because two worlds can be at the same
  // number.
  if (queue_.empty() || (lastWorld_ == &world && lastFrame_ == world.frameIndex())) return;
  engine::render::Renderer* renderer = world.Service<engine::render::Renderer>();
  if (renderer == nullptr || !renderer->hasDevice()) return;
  const GameManager* gm = GameManager::existing();
  // The returns up to here leave the queue untouched, so the request waits for a later frame.
  if (gm == nullptr) return;
  // The frame is claimed before the work, so an attempt that fails uses it up as well.
  lastWorld_ = &world;
  lastFrame_ = world.frameIndex();
  const Minigame m = queue_.front();
  queue_.pop_front();
  // The enum value is the index into the catalogue. One past the end is filed as failed, which
  // keeps it from being queued again each frame.
  const auto i = static_cast<std::size_t>(m);
  if (i >= gm->catalog.arrayDatasMinigame.size()) {
    failed_.insert(m);
    return;
  }
  const Data_Minigame& entry = gm->catalog.arrayDatasMinigame[i];
  const auto began = std::chrono::steady_clock::now();
  auto picture = MakeMinigameThumbnail(*renderer, entry, world.Service<ModelCharSources>());
  if (picture) {
    // What the frame that made it paid, to tell from the log whether a hitch could show.
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    log::Infof("MinigameThumbnail: {} drawn in {:.1f} ms", entry.nameDisplay, ms);
    made_[m] = std::move(picture);
  } else {
    failed_.insert(m);
  }
}

void MinigameThumbnails::Clear() {
  made_.clear();
  failed_.clear();
  queue_.clear();
  // Enough to let the next MakeNext run in the same frame; lastFrame_ counts only when the world
  // matches.
  lastWorld_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// The image

bool MinigameThumbnailImage::showsPicture() const { return MinigameThumbnails::Shared().Find(minigame) != nullptr; }

void MinigameThumbnailImage::OnFrame() {
  MinigameThumbnails& pictures = MinigameThumbnails::Shared();
  // Asked with the default soon, so pictures on screen overtake those the warmer queued.
  pictures.Request(minigame);
  pictures.MakeNext(world());
}

void MinigameThumbnailWarmer::OnFrame() {
  // With the initial 30, the first 30 calls only count down and the 31st starts the work.
  if (framesBeforeStart > 0) {
    --framesBeforeStart;
    return;
  }
  MinigameThumbnails& pictures = MinigameThumbnails::Shared();
  if (!asked_) {
    // The catalogue may come a few frames after the screen (the loading screen reads it).
    const GameManager* gm = GameManager::existing();
    if (gm == nullptr) return;
    // Set only once the game manager exists, so the list is read a single time; until then each
    // frame tries again.
    asked_ = true;
    const PluginManager* pm = PluginManager::ins();
    const bool openBosses = pm != nullptr && pm->OpenMinigameTallmaWumbo;
    for (Minigame m : gm->catalog.listDatasMinigame_Available) {
      // Queued at the back, which keeps the catalogue's order and leaves the front to images on
      // screen.
      if (OfferedByRotation(m, openBosses)) pictures.Request(m, false);
    }
  }
  pictures.MakeNext(world());
}

void MinigameThumbnailImage::Emit(engine::ui::DrawList& list, const engine::ui::DrawContext& ctx) const {
  if (rect_ == nullptr) return;
  const engine::ui::Rect r = rect_->rect();
  const glm::vec2 size = r.size();
  const glm::vec2 c = r.center();
  // Only the alpha of the graphic's colour is used; it fades the picture and the painted look
  // alike.
  const float alpha = color_.a;
  if (engine::render::TexturePtr picture = MinigameThumbnails::Shared().Find(minigame)) {
    engine::ui::DrawCommand& cmd = AddQuad(list, ctx, r, {1.0f, 1.0f, 1.0f, alpha});
    cmd.sprite.texture = picture;
    // The middle of the picture at the box's shape: a box of another shape crops, never squashes.
    const float box = size.y > 0.0f ? size.x / size.y : 1.0f;
    const float pic = static_cast<float>(picture->width()) / static_cast<float>(std::max(1, picture->height()));
    if (box > pic) {
      // The box is wider than the picture, so top and bottom are cut. A box of shape 2.75 against
      // a picture of 1.375 gives v = 0.25, the middle half of the height.
      const float v = 0.5f * (1.0f - pic / box);
      cmd.sprite.uv = {0.0f, v, 1.0f, 1.0f - v};
    } else {
      // The box is narrower, so the sides are cut: a square box loses about 0.136 of the width on
      // each side.
      const float u = 0.5f * (1.0f - box / pic);
      cmd.sprite.uv = {u, 0.0f, 1.0f - u, 1.0f};
    }
    cmd.cornerRadius = size.x * 0.05f * ctx.pixelsPerUnit;
    return;
  }
  // Takes sizes and radius in canvas units, converts the radius to pixels, and applies the
  // graphic's alpha so that each shape fades with the whole.
  auto quad = [&](glm::vec2 min, glm::vec2 sz, float radius, glm::vec4 color) {
    color.a *= alpha;
    engine::ui::DrawCommand& cmd = AddQuad(list, ctx, {min, min + sz}, color);
    cmd.cornerRadius = radius * ctx.pixelsPerUnit;
  };
  auto circle = [&](glm::vec2 center, float radius, glm::vec4 color) {
    quad(center - glm::vec2(radius), glm::vec2(2 * radius), radius, color);
  };
  const MinigameThumbnail& t = thumbnail;
  const glm::vec4 a = t.accent;
  quad(r.min, size, size.x * 0.05f, t.background);
  if (t.motif == "rings") {
    // Largest first, so that each smaller disc leaves a ring of the one beneath. The radii run
    // from 0.44 of the height down to 0.11.
    for (int k = 4; k >= 1; --k) circle(c, size.y * 0.11f * k, k % 2 == 0 ? a : t.background);
  } else if (t.motif == "grid") {
    const int n = 6;
    // The board fills the middle 80 percent of the box, leaving a margin of a tenth on each side.
    const glm::vec2 cell = size * 0.8f / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        if ((i + j) % 2 == 0) quad(r.min + size * 0.1f + glm::vec2(i * cell.x, j * cell.y), cell, 0.0f, a);
      }
    }
  } else if (t.motif == "chain") {
    // Seven discs from 0.14 to 0.86 of the width along a sine wave, the last one darker.
    for (int k = 0; k < 7; ++k) {
      const glm::vec2 p{r.min.x + size.x * (0.14f + 0.12f * k), c.y + std::sin(k * 0.9f) * size.y * 0.18f};
      circle(p, size.y * 0.08f, k == 6 ? Darker(a, 0.7f) : a);
    }
  } else if (t.motif == "slope") {
    // Bars grow from 0.2 to 0.8 of the width. Each is 0.12 of the height at a spacing of 0.16,
    // which leaves gaps of 0.04.
    for (int k = 0; k < 5; ++k) {
      quad(r.min + glm::vec2(size.x * 0.1f, size.y * (0.1f + 0.16f * k)), {size.x * (0.2f + 0.15f * k), size.y * 0.12f},
           size.y * 0.03f, k % 2 == 0 ? a : Darker(a, 0.8f));
    }
  } else {  // stripes: lanes of a course and a chequered finish
    // Also drawn for a motif name that matches none of the above. The last lane ends at 0.81 of
    // the height, short of the finish squares at 0.86.
    for (int k = 0; k < 4; ++k) {
      quad(r.min + glm::vec2(size.x * 0.08f, size.y * (0.12f + 0.2f * k)), {size.x * 0.84f, size.y * 0.09f}, 0.0f,
           k % 2 == 0 ? a : Darker(a, 0.8f));
    }
    for (int k = 0; k < 8; ++k) {
      quad(r.min + glm::vec2(size.x * (0.1f + 0.1f * k), size.y * 0.86f), {size.x * 0.05f, size.y * 0.06f}, 0.0f,
           k % 2 == 0 ? glm::vec4(0.1f, 0.1f, 0.1f, 1.0f) : glm::vec4(1.0f));
    }
  }
}

}  // namespace game

#pragma once
// The picture of a minigame on the home screen and the roulette: the minigame's own level in
// small, its first rank-0 map built away from the running scene with a few characters on its
// start points, taken from its play camera. The pictures are made on the frames after they are
// first asked for, one per frame at most, and kept for the session. Where there is nothing to
// draw with (headless runs, tests) or a level cannot be built, the entry's painted look stands
// in: its background colour and a motif in the accent colour that hints at the course.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>

#include "engine/core/world.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "game/core/data_minigame.h"

namespace engine::render {
class Renderer;
}

namespace game {

struct ModelCharSources;

class MinigameThumbnailImage : public engine::ui::Graphic {
 public:
  MinigameThumbnail thumbnail;
  Minigame minigame = Minigame::None;
  void Emit(engine::ui::DrawList& list, const engine::ui::DrawContext& ctx) const override;
  // Whether the level's picture shows rather than the painted look.
  bool showsPicture() const;

 protected:
  void OnFrame() override;
};

// Asks for the pictures of every minigame the roulette can land on, and makes them one a frame,
// so that the spin shows pictures from its first turn: behind the loading bar, and on the home
// screen for any still missing. `framesBeforeStart` lets a screen's entrance play first.
class MinigameThumbnailWarmer : public engine::core::Component {
 public:
  int framesBeforeStart = 30;

 protected:
  void OnFrame() override;

 private:
  bool asked_ = false;
};

// The picture's size in pixels: the roulette's box at a 540-pixel-wide screen, near enough.
inline constexpr int kThumbnailWidth = 352;
inline constexpr int kThumbnailHeight = 256;

// Builds the level of `entry` and draws it now. Null, with a line naming the minigame and the
// reason, when the level cannot be built; null without a line when nothing draws.
std::shared_ptr<engine::render::Texture> MakeMinigameThumbnail(engine::render::Renderer& renderer,
                                                               const Data_Minigame& entry,
                                                               const ModelCharSources* sources);

class MinigameThumbnails {
 public:
  static MinigameThumbnails& Shared();

  // The picture of `m`, or null while it is not made (or cannot be).
  engine::render::TexturePtr Find(Minigame m) const;
  bool HasFailed(Minigame m) const { return failed_.count(m) > 0; }
  // Puts `m` in the queue (at its front when `soon`) unless it is made, failed or waiting.
  void Request(Minigame m, bool soon = true);
  // Makes the first waiting picture unless one was made this frame of `world` already, and only
  // when `world` draws.
  void MakeNext(engine::core::World& world);
  bool idle() const { return queue_.empty(); }
  // Forgets every picture and failure (tests; a new catalogue).
  void Clear();

 private:
  std::map<Minigame, engine::render::TexturePtr> made_;
  std::set<Minigame> failed_;
  std::deque<Minigame> queue_;
  const engine::core::World* lastWorld_ = nullptr;
  std::uint64_t lastFrame_ = 0;
};

}  // namespace game

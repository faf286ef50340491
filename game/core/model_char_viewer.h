#pragma once
// The model viewer: one character on a plain floor that cycles through the skins and the clips,
// for people checking the look and for the screenshot test. Reachable with --scene model-viewer.
//
// Timeline (game time, repeating): every 2 s the next clip of kViewerClips (or a death model);
// every 4 s the next look, alternating between a body skin with hair and hand accessories (even
// looks) and a full outfit (odd looks). So at 1 s the first body idles, at 3 s it runs, at 5 s
// the first outfit attacks.
#include <array>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "game/core/catalog.h"
#include "game/core/model_char.h"

namespace engine::anim {
class AnimationSystem;
}
namespace engine::physics {
class PhysicsWorld;
}

namespace game {

inline constexpr const char* kModelViewerScene = "model-viewer";
inline constexpr float kViewerClipSeconds = 2.0f;
// "Death:" entries show a breakable death model bursting instead of a clip.
inline constexpr std::array<const char*, 13> kViewerClips = {
    "Idle",       "Run",          "Attack",     "Win",   "Dance",      "Lose",
    "Damaged",    "IdleWaveHand", "VictoryCup", "Drown", "Death:Bomb", "Death:HorizontalSlice",
    "Death:Smash"};

class ModelCharViewer : public engine::core::Component {
 public:
  ModelCharViewer();
  ~ModelCharViewer() override;

  engine::core::Handle<ModelChar> model;
  Catalog catalog;
  ModelCharSources sources;

  // The look and clip shown at a moment of the timeline.
  int LookAt(double seconds) const { return static_cast<int>(seconds / (2.0 * kViewerClipSeconds)); }
  int ClipAt(double seconds) const { return static_cast<int>(seconds / kViewerClipSeconds) % kViewerClips.size(); }
  // Dresses the model in look `look`.
  void Dress(int look);
  // Puts the model into a clip of kViewerClips, with the parameters and face that go with it.
  void Pose(int clip);
  // The viewer runs outside the game's start-up: it brings the animation and physics systems
  // when the engine has none (before the scene's colliders are made).
  void BringSystems(engine::core::World& world);

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  int look_ = -1;
  int clip_ = -1;
  ColliderKillChar shownDeath_ = ColliderKillChar::None;
  std::unique_ptr<engine::anim::AnimationSystem> animation_;
  std::unique_ptr<engine::physics::PhysicsWorld> physics_;
};

void BuildModelViewer(engine::core::World& world);
void RegisterModelViewer(engine::core::SceneRegistry& scenes);

}  // namespace game

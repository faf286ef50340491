#pragma once
// The skewer board: floor blocks in rows and columns, the skewer groups standing round it, and
// the trap cycle that picks one group after another (never the same twice running), lets it wind
// up, waits a moment and fires it. The board keeps two lists the bots steer by: the blocks a
// skewer is about to sweep and the blocks that are safe now.
#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/mesh_renderer.h"
#include "engine/time/routine.h"

namespace engine::core {
class Random;
}

namespace game {

class SkewerScurry_TrapManager;
class SkewerScurry_map;
class SoundObject;

// One floor tile. It shows one of its two bodies (dark or light tiles alternate); the one shown
// pulses to the warning colour while a skewer is about to sweep it.
class SkewerScurry_Block : public engine::core::Component {
 public:
  int row = 0;
  int col = 0;
  bool isDanger = false;
  bool isObtacle = false;
  glm::vec4 warnningColor{0.95f, 0.12f, 0.1f, 1.0f};
  engine::core::Handle<engine::render::MeshRenderer> box_DamMau;
  engine::core::Handle<engine::render::MeshRenderer> box_NhatMau;
  glm::vec4 baseColor{1.0f};
  // The pulse keeps repeating while set; it fades back to baseColor once cleared.
  bool isTween = true;
  engine::core::Handle<SkewerScurry_map> board;
  // Seconds of one half of the pulse.
  static constexpr double kPulseHalf = 0.5;

  // About to be swept: pulses (if a body shows) and moves to the board's danger list.
  void Warning();
  // Safe again: the pulse ends on its next step and the block moves to the clear list.
  void Clear();
  void SignBlocksDanger();
  void SignBlockClear();
  // The body a player sees, or none when both are hidden.
  engine::render::MeshRenderer* VisibleBody() const;
  // The pulse is running (what a player sees as a warned block).
  bool isPulsing() const;

 private:
  engine::time::Routine TweenYoYo();
  engine::time::RoutineHandle pulse_;
};

struct RowBlocks {
  std::vector<engine::core::Handle<SkewerScurry_Block>> Blocks;
};

class SkewerScurry_map : public engine::core::Component {
 public:
  static constexpr float kTimeHide = 1.5f;

  std::vector<engine::core::Handle<SkewerScurry_TrapManager>> trapsManager;
  float spdMove_Trap = 20.0f;
  std::vector<RowBlocks> Rows;
  float widthBlock = 2.4f;
  float heightBlock = 2.4f;
  bool isReadyTrap = false;
  bool isShake = false;
  bool isActive = false;
  std::vector<engine::core::Handle<SkewerScurry_Block>> blocksDanger;
  std::vector<engine::core::Handle<SkewerScurry_Block>> blocksClear;
  engine::time::RoutineHandle C_StartActiveTraps;
  float TIME_HIDE = kTimeHide;
  int indexLastTrapsManagerActive = -1;
  // How hard one firing shakes the camera, world units.
  float shakeStrength = 0.35f;
  // A firing's rush as the skewers leave, and its slam as the first one arrives.
  engine::core::Handle<SoundObject> sound_Strike;
  engine::core::Handle<SoundObject> sound_Slam;

  // What the match clock shows; without a gameplay screen it never runs out. Tests set it.
  std::function<int()> countdown;
  // The match's random source; tests may hand in their own.
  engine::core::Random* random = nullptr;

  void StartActiveTraps();
  void EndTraps();
  // The next group: any at first, afterwards any but the last one (the only one if there is one).
  int randomIndexNoLoop(int countIndex);
  void FillListBlocksDangerAndClear();
  // Shakes the camera once per firing (the first skewer to arrive).
  void ShakeOnce();

  SkewerScurry_Block* block(int row, int col) const;
  int rowCount() const { return static_cast<int>(Rows.size()); }
  int colCount() const { return Rows.empty() ? 0 : static_cast<int>(Rows.front().Blocks.size()); }
  // The block whose centre is nearest to `p` on the ground (ties: the later block in row order).
  SkewerScurry_Block* NearestBlock(const glm::vec3& p) const;
  int Countdown() const;
  engine::core::Random& rng() const;
  bool isCycling() const;
  // Firings since the match began, and camera shakes they made.
  int firings() const { return firings_; }
  int shakes() const { return shakes_; }
  // The group picked last (none before the first pick).
  SkewerScurry_TrapManager* currentGroup() const;

 private:
  engine::time::Routine I_StartActiveTraps();
  bool stopRequested_ = false;
  int firings_ = 0;
  int shakes_ = 0;
};

}  // namespace game

/*
 * Keeps the state of the floor blocks and drives the cycle that fires the skewer groups. Each
 * round picks a group, waits for its wind-up callback, pauses, fires it if the clock still runs,
 * and waits for its isDone. Meanwhile Warning and Clear on a block switch its pulse and move it
 * between the board's danger and clear lists. StartActiveTraps has to come first, as it fills
 * those lists before the cycle starts.
 */
#include "game/minigames/skewer_scurry/skewer_scurry_map.h"

#include <algorithm>
#include <climits>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/render/camera_shake.h"
#include "engine/tween/material_tweens.h"
#include "game/audio/sound_object.h"
#include "game/minigames/skewer_scurry/skewer_scurry_trap.h"
#include "game/ui/form_gameplay.h"

namespace game {

namespace log = engine::platform::log;
using BlockList = std::vector<engine::core::Handle<SkewerScurry_Block>>;

namespace {

// Takes the first entry of `b` out of `list`; false when it was not there.
bool RemoveOnce(BlockList& list, const SkewerScurry_Block* b) {
  auto it = std::find_if(list.begin(), list.end(), [b](const auto& h) { return h.get() == b; });
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

bool Shows(const engine::render::MeshRenderer* r) {
  return r != nullptr && r->enabled() && r->object().activeInHierarchy();
}

}  // namespace

// --- the block ---

engine::render::MeshRenderer* SkewerScurry_Block::VisibleBody() const {
  if (Shows(box_DamMau.get())) return box_DamMau.get();
  if (Shows(box_NhatMau.get())) return box_NhatMau.get();
  return nullptr;
}

// isTween alone proves nothing, since it starts out true, so a running routine is needed too.
// After Clear the routine still fades for a while, but this is already false.
bool SkewerScurry_Block::isPulsing() const {
  auto* routines = engine::time::Routines::Of(*this);
  return isTween && pulse_ && routines != nullptr && routines->IsRunning(pulse_);
}

void SkewerScurry_Block::Warning() {
  isDanger = true;
  if (engine::render::MeshRenderer* body = VisibleBody()) {
    // Set before the routine starts, because TweenYoYo leaves its loop as soon as it finds the
    // flag down.
    isTween = true;
    auto* routines = engine::time::Routines::Of(*this);
    // This also holds when two skewers cross on one block: the second warning finds the first
    // pulse running, restarts it and leaves baseColor alone.
    const bool fading = pulse_ && routines != nullptr && routines->IsRunning(pulse_);
    // A block warned again while its last pulse still fades keeps its own colour as the base,
    // or it would settle on a shade of the warning.
    if (fading) {
      engine::time::StopRoutine(*this, pulse_);
    } else {
      baseColor = body->material.color;
    }
    pulse_ = engine::time::StartRoutine(*this, TweenYoYo(), "SkewerScurry_Block.TweenYoYo");
  }
  // Done even with no body showing, so bots avoid a block whose pulse can't be seen.
  SignBlocksDanger();
}

// One full pulse takes two halves, 1 second, and isTween is only checked between pulses. A Clear
// 0.2 seconds into a pulse lets the other 0.8 run and then adds the closing half, so the routine
// ends about 1.3 seconds later. The body is looked up anew for each half, as it may have been
// hidden or swapped meanwhile.
engine::time::Routine SkewerScurry_Block::TweenYoYo() {
  while (isTween) {
    if (engine::render::MeshRenderer* body = VisibleBody()) engine::tween::MaterialColor(*body, warnningColor, kPulseHalf);
    co_await engine::time::WaitSeconds(kPulseHalf);
    if (engine::render::MeshRenderer* body = VisibleBody()) engine::tween::MaterialColor(*body, baseColor, kPulseHalf);
    co_await engine::time::WaitSeconds(kPulseHalf);
  }
  if (engine::render::MeshRenderer* body = VisibleBody()) engine::tween::MaterialColor(*body, baseColor, kPulseHalf);
  // Keeps the routine running during the last fade, which is how Warning knows the colour on show
  // is not yet the base.
  co_await engine::time::WaitSeconds(kPulseHalf);
}

void SkewerScurry_Block::Clear() {
  isDanger = false;
  isTween = false;
  SignBlockClear();
}

void SkewerScurry_Block::SignBlocksDanger() {
  // Obstacles stay out of both lists, so a bot can't be sent onto one.
  if (isObtacle || !board) return;
  RemoveOnce(board->blocksClear, this);
  board->blocksDanger.emplace_back(this);
}

void SkewerScurry_Block::SignBlockClear() {
  if (isObtacle || !board) return;
  RemoveOnce(board->blocksDanger, this);
  board->blocksClear.emplace_back(this);
}

// --- the board ---

SkewerScurry_Block* SkewerScurry_map::block(int r, int c) const {
  if (r < 0 || r >= rowCount()) return nullptr;
  const auto& blocks = Rows[static_cast<std::size_t>(r)].Blocks;
  if (c < 0 || c >= static_cast<int>(blocks.size())) return nullptr;
  return blocks[static_cast<std::size_t>(c)].get();
}

// Height is ignored and obstacles count as well, so the result may be a block that no bot is ever
// sent to. It is null only when the board holds no block.
SkewerScurry_Block* SkewerScurry_map::NearestBlock(const glm::vec3& p) const {
  SkewerScurry_Block* best = nullptr;
  float bestD = 0.0f;
  for (const RowBlocks& row : Rows) {
    for (const auto& h : row.Blocks) {
      SkewerScurry_Block* b = h.get();
      if (b == nullptr) continue;
      const glm::vec3 q = b->object().position();
      const float d = glm::distance(glm::vec2(q.x, q.z), glm::vec2(p.x, p.z));
      if (best == nullptr || d <= bestD) {
        best = b;
        bestD = d;
      }
    }
  }
  return best;
}

// The countdown function goes before the gameplay screen. With neither, INT_MAX keeps the cycle
// firing.
int SkewerScurry_map::Countdown() const {
  if (countdown) return countdown();
  if (Form_Gameplay* form = Form_Gameplay::ins()) return form->timeCur;
  return INT_MAX;
}

engine::core::Random& SkewerScurry_map::rng() const {
  return random != nullptr ? *random : engine::core::Random::Shared();
}

bool SkewerScurry_map::isCycling() const {
  auto* routines = engine::time::Routines::Of(*this);
  return C_StartActiveTraps && routines != nullptr && routines->IsRunning(C_StartActiveTraps);
}

SkewerScurry_TrapManager* SkewerScurry_map::currentGroup() const {
  if (indexLastTrapsManagerActive < 0 || indexLastTrapsManagerActive >= static_cast<int>(trapsManager.size())) {
    return nullptr;
  }
  return trapsManager[static_cast<std::size_t>(indexLastTrapsManagerActive)].get();
}

void SkewerScurry_map::FillListBlocksDangerAndClear() {
  blocksDanger.clear();
  blocksClear.clear();
  for (const RowBlocks& row : Rows) {
    for (const auto& h : row.Blocks) {
      SkewerScurry_Block* b = h.get();
      if (b == nullptr || b->isObtacle) continue;
      (b->isDanger ? blocksDanger : blocksClear).push_back(h);
    }
  }
}

void SkewerScurry_map::StartActiveTraps() {
  // A second call while the cycle runs must not start another, as both would share isReadyTrap and
  // the last index.
  if (isCycling()) return;
  // Comes before the check for groups, so the bots have clear blocks to choose from even on a
  // board where nothing fires.
  FillListBlocksDangerAndClear();
  if (trapsManager.empty()) {
    log::Failure("StartActiveTraps", object().name() + " has no skewer group; nothing fires");
    return;
  }
  C_StartActiveTraps = engine::time::StartRoutine(*this, I_StartActiveTraps(), "SkewerScurry_map.I_StartActiveTraps");
}

// Stops only the cycle. The groups and skewers run routines of their own, so a strike already
// under way still finishes and goes home.
void SkewerScurry_map::EndTraps() {
  if (C_StartActiveTraps) engine::time::StopRoutine(*this, C_StartActiveTraps);
}

// Builds the list of allowed indices and draws from it: with 3 groups and 1 picked last, it draws
// from 0 and 2. A count of zero gives -1 and leaves the last index as it was.
int SkewerScurry_map::randomIndexNoLoop(int countIndex) {
  if (countIndex <= 0) return -1;
  std::vector<int> list;
  for (int i = 0; i < countIndex; ++i) {
    if (i != indexLastTrapsManagerActive || countIndex == 1) list.push_back(i);
  }
  const int pick = list[static_cast<std::size_t>(rng().Range(0, static_cast<int>(list.size())))];
  indexLastTrapsManagerActive = pick;
  return pick;
}

void SkewerScurry_map::ShakeOnce() {
  // Up to four skewers arrive per firing, and the flag lets only the first one through until the
  // cycle lowers it before the next strike.
  if (isShake) return;
  isShake = true;
  ++shakes_;
  if (auto* shake = world().Service<engine::render::CameraShake>()) shake->Shake(shakeStrength, 0.4f);
  if (sound_Slam) sound_Slam->PlaySound(0);
}

engine::time::Routine SkewerScurry_map::I_StartActiveTraps() {
  while (true) {
    const int i = randomIndexNoLoop(static_cast<int>(trapsManager.size()));
    SkewerScurry_TrapManager* group = i >= 0 ? trapsManager[static_cast<std::size_t>(i)].get() : nullptr;
    if (group == nullptr) {
      log::Failure("I_StartActiveTraps", object().name() + ": skewer group " + std::to_string(i) + " is missing");
      co_return;
    }
    // Lowered before ReadyTrap is called, since its callback raises it; clearing it afterwards
    // could wipe out the signal and leave the wait below hanging.
    isReadyTrap = false;
    isActive = true;
    // The group's routine holds the callback and may outlive this map, hence a handle and not a
    // bare pointer.
    engine::core::Handle<SkewerScurry_map> self(this);
    group->ReadyTrap([self] {
      if (self) self->isReadyTrap = true;
    });
    auto ready = [this] { return isReadyTrap; };
    co_await engine::time::WaitUntil(ready);
    co_await engine::time::WaitSeconds(TIME_HIDE);
    isShake = false;
    // The clock is read after the pause, so a match that ends during the wind-up gets no further
    // strike.
    if (Countdown() > 0) {
      ++firings_;
      group->ActiveTraps();
      if (sound_Strike) sound_Strike->PlaySound(0);
    } else {
      // The wound-up group never strikes once the clock is out.
      EndTraps();
      co_return;
    }
    // If the group is destroyed in mid-strike, the dead handle ends the wait instead of blocking
    // the cycle.
    engine::core::Handle<SkewerScurry_TrapManager> g(group);
    auto done = [g] { return !g || g->isDone; };
    co_await engine::time::WaitUntil(done);
    // Told to stop here, the cycle still picks and winds up the next group before its wait ends it.
    if (Countdown() <= 0) EndTraps();
  }
}

}  // namespace game

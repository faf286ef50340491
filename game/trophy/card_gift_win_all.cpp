/*
 * Turns the authored gift-box clips into a controller whose state names carry the loop flag, and
 * switches a box between its looks. PlayAnimation finds a state by adding the same suffix that the
 * controller was built with, so the two spellings must match. Whether a box is opened is read from
 * obj_Open's active flag, which ShowOpened sets.
 */
#include "game/trophy/card_gift_win_all.h"

#include "engine/anim/controller_json.h"
#include "engine/core/name_hash.h"
#include "engine/platform/log.h"
#include "game/core/catalog.h"

namespace game {

namespace {

// Each authored clip becomes two states, "<name>#loop" and "<name>#once", so that a play's loop
// flag wins over how the clip was authored.
engine::anim::AnimatorController WithLoopVariants(engine::anim::AnimatorController authored) {
  engine::anim::AnimatorController c;
  c.name = authored.name;
  c.params = authored.params;
  engine::anim::Layer layer;
  layer.name = "Base";
  for (const engine::anim::Clip& clip : authored.clips) {
    // True comes first so that state 0 is a looping one. Authored clip i fills slots 2i and 2i + 1
    // of both lists: the third clip (i = 2) gets 4 looping and 5 once.
    for (const bool loop : {true, false}) {
      engine::anim::Clip copy = clip;
      copy.name = clip.name + (loop ? "#loop" : "#once");
      copy.loop = loop;
      c.clips.push_back(std::move(copy));
      engine::anim::State state;
      state.name = c.clips.back().name;
      state.id = engine::core::NameHash(state.name);
      state.clip = static_cast<int>(c.clips.size()) - 1;
      layer.states.push_back(std::move(state));
    }
  }
  // The first clip, looping, is where a box starts.
  layer.defaultState = 0;
  c.layers.push_back(std::move(layer));
  c.Link();
  return c;
}

}  // namespace

engine::anim::ControllerPtr GiftBoxController() {
  // The static keeps the fallback too, so an unreadable file is tried and logged once, not at each
  // box.
  static engine::anim::ControllerPtr controller = [] {
    const std::string path = AssetsDir() + "/trophy/gift_box.json";
    engine::anim::AnimatorController c;
    if (auto loaded = engine::anim::LoadControllerFile(path)) {
      c = WithLoopVariants(std::move(*loaded));
    } else {
      engine::platform::log::Failure("GiftBoxController", path + " unreadable; the gift boxes hold still");
      c.name = "GiftBox (missing)";
      engine::anim::Layer base;
      base.name = "Base";
      engine::anim::State still;
      still.name = "still";
      still.id = engine::core::NameHash(still.name);
      base.states.push_back(still);
      c.layers.push_back(base);
    }
    return std::make_shared<const engine::anim::AnimatorController>(std::move(c));
  }();
  return controller;
}

bool GiftBoxAnimation::PlayAnimation(const std::string& name, bool isLoop) {
  engine::anim::Animator* a = animator.get();
  if (a == nullptr) return false;
  // A refused play returns before current and loop change, so they go on describing the last
  // accepted animation. "idle2" with isLoop true asks for "idle2#loop".
  if (!a->Play(name + (isLoop ? "#loop" : "#once"))) return false;
  current = name;
  loop = isLoop;
  return true;
}

void Card_GiftWinAll::ShowOpened() {
  if (obj_Close) obj_Close->SetActive(false);
  if (obj_Open) obj_Open->SetActive(true);
}

void Card_GiftWinAll::ShowOpenMore() {
  if (obj_BtnOpen) obj_BtnOpen->SetActive(false);
  if (obj_BtnOpenMore) obj_BtnOpenMore->SetActive(true);
}

}  // namespace game

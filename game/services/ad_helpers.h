#pragma once
// What both ad managers ask of the game the same way: whether the developer switch took every ad
// away, the real-time clock their cool-downs run on, and booleans as their log lines print them.
#include "engine/core/component.h"
#include "engine/runtime/engine.h"
#include "game/core/game_manager.h"

namespace game::ad_helpers {

inline const char* BoolText(bool v) { return v ? "True" : "False"; }

inline bool RemoveAllAds() {
  GameManager* gm = GameManager::existing();
  return gm != nullptr && gm->isRemoveAllAds;
}

inline double RealNow(const engine::core::Component& c) {
  auto* engine = engine::runtime::EngineOf(c);
  return engine != nullptr ? engine->clock().realTime() : 0.0;
}

}  // namespace game::ad_helpers

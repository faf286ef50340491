/*
 * Turns minigame values into names and scene names, and fills the animation-parameter table when
 * the singleton is created.
 */
#include "game/core/enums.h"

#include "engine/core/name_hash.h"

namespace game {

namespace {
constexpr std::array<std::string_view, kMinigameCount> kMinigameNames = {
    "None",          "Brakkio",      "WackyRun",    "SnakeBlock",        "PlatformPush", "HitAndRun",
    "SidestepSlope", "SkewerScurry", "GhostChaser", "OnTheCuttingBoard", "Slither"};
}  // namespace

std::string_view MinigameName(Minigame m) {
  // A negative value becomes a huge unsigned one, so a single comparison covers both ends.
  const auto i = static_cast<std::size_t>(m);
  return i < kMinigameNames.size() ? kMinigameNames[i] : std::string_view("?");
}

std::string MinigameSceneName(Minigame m) {
  return std::to_string(static_cast<int>(m)) + "_" + std::string(MinigameName(m));
}

void Enums::OnCreate() {
  Singleton<Enums>::OnCreate();
  // A duplicate instance leaves here with its table unfilled.
  if (isDuplicate()) return;
  for (std::size_t i = 0; i < kAniParamNames.size(); ++i) {
    dic_AniParams[static_cast<AniParam>(i)] = engine::core::NameHash(kAniParamNames[i]);
  }
}

}  // namespace game

/*
 * Picks the next minigame, its rank and map, and books the result of a match in the save. A rank
 * comes from the difficulty and in turn selects the stored map; losses lower the difficulty and
 * completed ladders raise it. The functions keep no state of their own and change only the
 * GameSave passed in.
 */
#include "game/core/progression.h"

#include <algorithm>
#include <cmath>

#include "game/core/minigame_rules.h"

namespace game {

bool OfferedByRotation(Minigame m, bool openBossMinigames) { return openBossMinigames || !RulesOf(m).isBoss; }

Minigame NextMinigame(GameSave& save, const std::vector<Minigame>& rotation) {
  if (rotation.empty()) return Minigame::None;
  save.idRandomMinigame += 1;
  // Also recovers from a saved index that no longer fits: with 3 entries, 7 becomes 8 and then 0.
  if (save.idRandomMinigame < 0 || save.idRandomMinigame >= static_cast<int>(rotation.size()))
    save.idRandomMinigame = 0;
  return rotation[static_cast<std::size_t>(save.idRandomMinigame)];
}

Minigame NextInRotation(GameSave& save, const std::vector<Minigame>& rotation, bool openBossMinigames) {
  save.isRandomMinigameNext = false;
  Minigame next = NextMinigame(save, rotation);
  // A skip moves the saved index too, so the following call carries on after the skipped entry.
  if (!OfferedByRotation(next, openBossMinigames)) next = NextMinigame(save, rotation);
  // A rotation of bosses only still yields one of them after the second skip.
  if (!OfferedByRotation(next, openBossMinigames)) next = NextMinigame(save, rotation);
  return next;
}

int RankOf(float difficulty, int rankOverride) {
  // The 0.01 keeps a difficulty just above a whole number in the lower rank: 2.005 gives rank 2,
  // 2.02 gives rank 3.
  const int rank = rankOverride >= 0 ? rankOverride : static_cast<int>(std::ceil(difficulty - 0.01f));
  return std::clamp(rank, 0, 4);
}

int MapOf(const GameSave& save, const std::vector<Data_Minigame>& catalog, Minigame m, int rank, int mapOverride) {
  const auto index = static_cast<std::size_t>(m);
  int map = mapOverride;
  if (map < 0) {
    map = 0;
    if (index < save.list_Minigames.size()) {
      const auto& maps = save.list_Minigames[index].idMapPlayed_ByRank;
      if (rank >= 0 && rank < static_cast<int>(maps.size())) map = maps[static_cast<std::size_t>(rank)];
    }
  }
  const int count = index < catalog.size() ? catalog[index].MapCount(rank) : 0;
  // With no maps known, the inner max keeps the upper bound at 0, so the result is 0 and the clamp
  // bounds stay ordered.
  return std::clamp(map, 0, std::max(0, count - 1));
}

int AmountNode(const GameSave& save, const ProgressionSettings& settings) {
  // Computed in double and clamped before the cast, so a large win count cannot overflow an int.
  const double nodes = static_cast<double>(settings.NodeStart_WinAll) +
                       static_cast<double>(save.amountWinAll) * settings.NodeIncease_WinAll;
  return static_cast<int>(std::clamp(nodes, 0.0, 8.0));
}

void AdvanceMap(GameSave& save, const std::vector<Data_Minigame>& catalog, Minigame m, int rank) {
  const auto index = static_cast<std::size_t>(m);
  if (index >= save.list_Minigames.size() || rank < 0) return;
  auto& maps = save.list_Minigames[index].idMapPlayed_ByRank;
  if (rank >= static_cast<int>(maps.size())) return;
  const int count = index < catalog.size() ? catalog[index].MapCount(rank) : 0;
  auto& stored = maps[static_cast<std::size_t>(rank)];
  // With 3 maps the stored value goes 0, 1, 2 and then stays at 2.
  stored = std::clamp(stored + 1, 0, std::max(0, count - 1));
}

void ApplyLoss(GameSave& save, int amountNode) {
  if (amountNode <= 0) {
    // A ladder without nodes: a loss takes the whole difficulty, as the formula below tends
    // to, without its division by zero.
    save.difficulty = 0.0f;
    return;
  }
  // With 6 nodes a loss costs about 0.331: 2.0 becomes about 1.669, which is still rank 2.
  const float next = save.difficulty - 2.0f / static_cast<float>(amountNode) + 0.002f;
  save.difficulty = std::clamp(next, 0.0f, 4.0f);
}

bool ApplyLadderCompletion(GameSave& save, int amountNode) {
  if (save.level < amountNode) return false;
  save.level = 0;
  save.amountWinAll += 1;
  // 1.4 becomes 3; 3.2 would become 5 and is held at 4.
  save.difficulty = std::clamp(std::ceil(save.difficulty) + 1.0f, 0.0f, 4.0f);
  return true;
}

}  // namespace game

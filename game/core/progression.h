#pragma once
// The rules that decide what is played next and how difficulty moves: the rotation, the rank and
// map derivations, the ladder length, and the changes booked after a match. Pure functions of the
// save record and the catalogue, so the screens that apply them (the end-of-match popup, the
// gameplay screen, the roulette) share one tested copy.
#include <vector>

#include "game/core/data_minigame.h"
#include "game/core/game_save.h"

namespace game {

// The remote values these rules read, with their built-in defaults.
struct ProgressionSettings {
  bool OpenMinigameTallmaWumbo = false;
  int NodeStart_WinAll = 6;
  int NodeIncease_WinAll = 0;
};

// Advances `save.idRandomMinigame` (wrapping) and returns the new rotation entry; None for an
// empty rotation (the index is left alone).
Minigame NextMinigame(GameSave& save, const std::vector<Minigame>& rotation);

// Whether the rotation may offer m: the minigames the rules table marks as bosses wait until the
// remote switch opens them. The roulette shows only what the rotation may offer.
bool OfferedByRotation(Minigame m, bool openBossMinigames);

// The next minigame of the rotation, passing over the ones it may not offer (at most twice).
// Clears `isRandomMinigameNext`.
Minigame NextInRotation(GameSave& save, const std::vector<Minigame>& rotation, bool openBossMinigames);

// ceil(difficulty - 0.01) clamped to 0..4, or the developer override when it is 0 or more.
int RankOf(float difficulty, int rankOverride = -1);

// The stored (or overridden) map of rank r of minigame m, clamped to the maps the rank has.
int MapOf(const GameSave& save, const std::vector<Data_Minigame>& catalog, Minigame m, int rank, int mapOverride = -1);

// Wins that complete one ladder: NodeStart + amountWinAll * NodeIncrease, clamped to 0..8.
int AmountNode(const GameSave& save, const ProgressionSettings& settings);

// After every match: the stored map of (m, rank) moves on by one and stops at the last map.
void AdvanceMap(GameSave& save, const std::vector<Data_Minigame>& catalog, Minigame m, int rank);

// After a loss: difficulty - 2 / amountNode + 0.002, clamped to 0..4, in float32. A ladder of
// length 0 gives 0 without dividing by it.
void ApplyLoss(GameSave& save, int amountNode);

// After a win that brought `level` to amountNode or more: the ladder restarts, one more ladder
// is counted and difficulty rises to the next whole rank plus one (at most 4). Returns whether
// the ladder was completed.
bool ApplyLadderCompletion(GameSave& save, int amountNode);

}  // namespace game

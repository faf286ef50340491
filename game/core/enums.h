#pragma once
// The enumerations shared by every part of the game, numbered from 0 in their written order,
// and the Enums singleton that turns animation-parameter names into identifiers once.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "game/core/singleton.h"

namespace game {

enum class Minigame {
  None,
  Brakkio,  // has no minigame behind it
  WackyRun,
  SnakeBlock,
  PlatformPush,
  HitAndRun,
  SidestepSlope,
  SkewerScurry,
  GhostChaser,
  OnTheCuttingBoard,
  Slither,
};
inline constexpr int kMinigameCount = 11;
std::string_view MinigameName(Minigame m);
// The scene of a minigame: its decimal value, "_" and its name ("2_WackyRun").
std::string MinigameSceneName(Minigame m);

enum class Char_State { None, Attack, Damaged, Death, Idle, Ragdoll, Run, Win, Lose };
enum class ColliderKillChar { None, HorizontalSlice, VerticalSlice, Smash, Water, Bomb };
enum class Tag { None, KillZone, Character, Player };
enum class FormUI { None, Form_Loading, Form_Home, Form_GamePlay, Form_EndGame };
enum class PopupUI {
  None,
  Popup_Rate,
  Popup_EndGame,
  Popup_Revive,
  Popup_Settings,
  Popup_Skin,
  Popup_Offer,
  Popup_SelectMiniGame,
  Popup_OutFit,
  Popup_Earning,
  Popup_OfferFreeSkin,
  Popup_NoAds,
};
enum class TypeValue { None, Bool, Integer, Long, Float, Double, String };

// The animation parameters; each name is the parameter's name in every character's animator,
// and its prefix gives the kind: B_ boolean, F_ float, T_ trigger.
enum class AniParam {
  None,
  B_Damaged,
  B_Drown,
  B_Lose,
  B_Win,
  F_RunForm,
  F_Speed,
  T_Attack,
  T_BackHit,
  T_FrontHit,
  B_StyleDance,
  T_Dances,
  T_IdleHome,
  T_IdleScratchHead,
  T_IdleWaveHand,
  T_VictoryCup,
};
inline constexpr std::array<std::string_view, 16> kAniParamNames = {
    "None",       "B_Damaged",         "B_Drown",        "B_Lose",      "B_Win",        "F_RunForm",
    "F_Speed",    "T_Attack",          "T_BackHit",      "T_FrontHit",  "B_StyleDance", "T_Dances",
    "T_IdleHome", "T_IdleScratchHead", "T_IdleWaveHand", "T_VictoryCup"};

class Enums : public Singleton<Enums> {
 public:
  // Identifier of each animation parameter, derived from its name.
  std::map<AniParam, std::int32_t> dic_AniParams;

 protected:
  void OnCreate() override;
};

}  // namespace game

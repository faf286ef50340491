#pragma once
// The ghost hall: during the intro one or two bosses come through the double door in the back
// wall and scream, then the door closes behind them. When the match starts they walk to their
// sides of the hall and hunt; whoever a boss's slam touches is out. Everybody runs (and pushes);
// whoever is still standing when the clock runs out wins.
//
// The bosses go for the player, and for anybody still in the running who comes within reach: a
// character knocked out leaves the list of the living and is not put back when revived, so a
// revived bot is no longer hunted (a slam at somebody else can still catch it), while the
// revived player is, since every boss takes the player again after each slam.
#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/core/handle.h"
#include "engine/time/routine.h"
#include "game/core/screen_text.h"
#include "game/match/minigame_manager.h"

namespace game {

class AIBot;
class GhostChaser_BossManager;
class GhostChaser_Map;
class SoundObject;

class GhostChaser_Manager : public Minigame_Manager, public MinigameInstance<GhostChaser_Manager> {
 public:
  using MinigameInstance<GhostChaser_Manager>::ins;

  float speedDamagedChar = 3.0f;
  std::vector<engine::core::Handle<Character>> listCharAlive;
  std::vector<engine::core::Handle<GhostChaser_BossManager>> boss;
  engine::core::Handle<GhostChaser_Map> map;
  std::vector<glm::vec3> nodeStartBoss;
  glm::vec3 nodeStartOneBoss{0.0f};
  std::vector<glm::vec3> nodeGoto2Side;
  glm::vec3 pos_CameraWin{0.0f, 2.4f, -2.8f};
  glm::vec3 angle_CameraWin{39.0f, 0.0f, 0.0f};
  // The camera's intro and start poses of this hall.
  std::optional<glm::vec3> localPositionIntroGame, angleIntroGame, localPositionStartGame, angleStartGame;
  PlayView playView() const override {
    PlayView v;
    if (localPositionStartGame) v.localPosition = *localPositionStartGame;
    if (angleStartGame) v.angles = *angleStartGame;
    return v;
  }
  // A bot this close to its run target (world units) picks the next one.
  float rangeTargetReached = 1.0f;
  // How far (world units) a bot fleeing a boss runs from it: a draw between the two, clamped
  // into the hall.
  glm::vec2 distanceFlee{15.0f, 50.0f};
  // What the hall shows of itself, for the autoplay: the floor's half size round the middle and
  // the pillars (middle x, z and half sizes).
  glm::vec2 hallHalf{9.0f, 11.0f};
  std::vector<glm::vec4> pillarRects;
  // The roar of a boss's scream, the thud of its slam, the creak of the door.
  engine::core::Handle<SoundObject> sound_Scream, sound_Slam, sound_Door;

  GhostChaser_Manager() { minigame = Minigame::GhostChaser; }

  void InitGame() override;
  void StartGame() override;
  void EndGame() override;

  void RemoveCharFromListAlive(Character& c);
  void OnCharacterDied(Character& c) override { RemoveCharFromListAlive(c); }
  void RefreshBotTarget(AIBot& bot) override;
  AutoplayPolicy autoplayPolicy() const override;
  const char* hintGesture() const override { return Say(TextRole::HintRunAway).c_str(); }

  // The bots' target pickers: a random point of the hall; the first boss (in array order) that
  // came within its detection range, if any; a point far from that boss.
  void GhostChaserTargetNextPos(AIBot& bot);
  bool GhostChaserCheckDistanceALlBoss(AIBot& bot);
  void GhostChaserTargetNextPosFarFormBoss(AIBot& bot, const GhostChaser_BossManager& threat);
  // The boss a bot last fled, and whether it has picked its way away from it (by roster index).
  const GhostChaser_BossManager* bossNearest(int idChar) const;
  bool isCheck_GhostChaser(int idChar) const;

  // A boss's slam came down (its sound); a boss screamed.
  void OnBossSlam(GhostChaser_BossManager& b);
  void OnBossScream(GhostChaser_BossManager& b);

  // The walkable rectangle round the zone's middle.
  glm::vec3 zoneCenter() const;
  glm::vec2 zoneHalf() const;

 protected:
  void OnCreate() override;
  void SetUpBot(AIBot& bot, int k) override;
  // The camera leaves its intro pose only once every boss has screamed.
  float introCameraDelay() const override { return -1.0f; }

 private:
  struct Flight {
    engine::core::Handle<GhostChaser_BossManager> bossNearest;
    bool isCheck = false;
  };
  Flight& FlightOf(int idChar);
  engine::time::Routine I_Intro_WaitBossGoOutsideDone();
  std::vector<Flight> flights_;
};

// The autoplay of the hall (ghost_chaser_autoplay.cpp).
engine::time::Routine GhostChaserAutoplay(AutoplayFinger finger);

}  // namespace game

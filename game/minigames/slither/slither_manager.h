#pragma once
// The pellet arena: pellets appear on the floor, whoever runs over a free one adopts it and drags
// it along its path, and touching a pellet somebody else owns eliminates you, which drops your
// whole chain where it lies. Everybody runs all the time and only steers; whoever is alive when
// the clock runs out wins, and the longest chain wears the crown.
//
// Every physics step, for each character in roster order: its brain runs, its path gets a new
// point once it has moved far enough (a bot's threshold is a fraction of the player's), the path
// is trimmed towards D x (pellets + 5) points, and pellet j is laid on path point D x (j + 1)
// (D = the map's spacing, 2 less with the booster), flying there at first. Then the ranking.
#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/core/handle.h"
#include "game/core/screen_text.h"
#include "game/match/minigame_manager.h"

namespace game {

class SoundObject;
class Slither_Map;
class Slither_Chain;
class Slither_Food;

class Slither_Manager : public Minigame_Manager, public MinigameInstance<Slither_Manager> {
 public:
  using MinigameInstance<Slither_Manager>::ins;

  float speedDamagedChar = 30.0f;
  engine::core::Handle<Slither_Map> slither_Map;
  // World units per second a collected pellet flies towards its place in the chain.
  float speedFoodFly = 200.0f;
  // A bot this close to its target (world units) picks the next one.
  float rangeTargetReached = 3.0f;
  // A bot records a path point after this fraction of the player's threshold.
  float ratioTailBot = 0.39f;
  // The camera's pose while the match runs, over the player: high enough to see the chains.
  std::optional<glm::vec3> localPositionStartGame, angleStartGame;
  PlayView playView() const override {
    PlayView v;
    if (localPositionStartGame) v.localPosition = *localPositionStartGame;
    if (angleStartGame) v.angles = *angleStartGame;
    return v;
  }
  // The floor's half size round the origin, and whether its edge drops into water (else walls).
  glm::vec2 halfFloor{14.0f};
  bool isEdgeWater = false;
  // A pop when the player adopts a pellet, a thump when anybody runs into a chain.
  engine::core::Handle<SoundObject> sound_Collect, sound_Smash;

  Slither_Manager() { minigame = Minigame::Slither; }

  void InitGame() override;
  void StartGame() override;
  void EndGame() override;

  void OnCharacterDied(Character& c) override;
  void RefreshBotTarget(AIBot& bot) override;
  AutoplayPolicy autoplayPolicy() const override;
  const char* hintGesture() const override { return Say(TextRole::HintSteer).c_str(); }

  // The nearest free pellet becomes the bot's target. With none free the bot keeps a target that
  // is still free, else heads for a point near the middle of the arena.
  void TargetFoodNext(AIBot& bot);
  // The chain of character `i` (none before set-up).
  Slither_Chain* chain(int i) const;
  Slither_Chain& ChainOf(Character& c);
  // The step's per-character work and the ranking, as DriveCharacters runs them.
  void RecordTail(int i, Character& c, Slither_Chain& chain);
  void LayoutChain(Character& c, Slither_Chain& chain, float dt);
  void UpdateRanking();
  // A pellet was adopted by `c`; `c` ran into somebody else's chain.
  void OnFoodCollected(Character& c);
  void OnSmashed(Character& c);

 protected:
  void OnCreate() override;
  void SetUpBot(AIBot& bot, int k) override;
  void DriveCharacters() override;

 private:
  std::vector<engine::core::Handle<Slither_Chain>> chains_;
  std::vector<Character*> order_;
};

// The autoplay of the arena (slither_autoplay.cpp).
engine::time::Routine SlitherAutoplay(AutoplayFinger finger);

}  // namespace game

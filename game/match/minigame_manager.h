#pragma once
// Minigame_Manager: the base of every match controller. It owns the roster (the player first,
// then the bots it makes from its bot template), dresses and names the bots, sets up the name
// indicators, flies the intro camera, keeps the three one-way phase flags, drives every
// character once per physics step, keeps the race placing and finally sets the end poses.
//
// A concrete minigame derives from it and adds what its own rules change: InitGame's extra
// steps, its start and end steps, its end tests, and the hooks below through which characters
// and bots reach minigame data without this framework knowing any concrete minigame.
#include <glm/glm.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/registration.h"
#include "engine/core/scene.h"
#include "game/core/enums.h"
#include "game/core/minigame_rules.h"

namespace engine::time {
class Routine;
}

namespace game {

struct AutoplayFinger;
// A minigame's own autoplay play: see Minigame_Manager::autoplayPolicy.
using AutoplayPolicy = engine::time::Routine (*)(AutoplayFinger finger);

class Character;
class AIBot;
class Indicator;
class EffectDamaged;

class Minigame_Manager : public engine::core::Component,
                         private engine::core::ClassRegistration<Minigame_Manager, engine::core::NewestWins> {
 public:
  // The running controller, whatever its class: the newest one created.
  static Minigame_Manager* Current() { return Registration().Live(); }

  Minigame minigame = Minigame::None;
  bool isGameplay_Intro = false;
  bool isGameplay_Start = false;
  bool isGameplay_End = false;
  float speedChar = 60.0f;
  int maxCharacter = 10;
  std::pair<float, float> timeAI_Idle{0.2f, 1.5f};
  std::pair<float, float> timeAI_Run{2.0f, 6.0f};
  int pointIntelligence_StartMin = 20;
  int pointIntelligence_StartRange = 60;
  int amountAIReviveFree = 0;
  bool isPlayerReviveFree = false;
  bool hasCharFinishLine = false;
  glm::vec4 colorFog{0.0f};

  std::vector<engine::core::Handle<Character>> listChars;
  engine::core::Template prefab_AIBot;
  std::vector<glm::vec3> nodes_Start;
  engine::core::Template prefab_Indicator;
  std::vector<engine::core::Handle<Indicator>> listIndicators;
  engine::core::Template prefab_EffectDamaged;
  std::vector<engine::core::Handle<EffectDamaged>> list_EffectsDamaged;
  std::vector<engine::core::Handle<Character>> listCharsWon;
  // Seconds of game time from EndGame to the end-of-match popup.
  float timeDelayEndPopup = 3.0f;

  virtual void Create_EffectDamaged(const glm::vec3& position, Character& character);
  virtual void InitGame() = 0;
  virtual void StartGame() = 0;
  virtual void EndGame() = 0;

  Character* character(int i) const;
  // The intelligence ranks, for the minigames that hand them out (after the bots exist).
  void AssignIntelligence();
  int characterCount() const { return static_cast<int>(listChars.size()); }

  // --- hooks the characters call; a minigame overrides those its rules need ---
  // This minigame's small rules (controls, steering, who gets hurt, how bots move). A controller
  // whose minigame differs from its row in minigame_rules overrides this with a row of its own.
  virtual const MinigameRules& rules() const { return RulesOf(minigame); }
  // Where a revived character lands and how long it stays immune (its immunity comes in as
  // `timeUndying`). The default follows the per-minigame revive rules of minigame_rules.cpp.
  virtual glm::vec3 RevivePosition(const Character& c, float& timeUndying) const;
  // A race: finished characters keep running to their celebration, the end poses follow the
  // race table and the placing is kept.
  virtual bool isRace() const { return false; }
  // Position of checkpoint `id` (for respawns); none when the minigame has no such checkpoint.
  virtual std::optional<glm::vec3> CheckpointPosition(int id) const { return std::nullopt; }
  // Where a character revived on a crumbling floor lands: the first standing block.
  virtual std::optional<glm::vec3> FirstStandingBlockPosition() const { return std::nullopt; }
  // World units per unit of that landing's spread and drop height (±20 across, 10 up, sized for
  // a full floor): a floor built smaller scales them with it, so a revived character still
  // lands on its block.
  virtual float respawnScale() const { return 1.0f; }
  // A character has just been eliminated (the chase drops it, pellets are released).
  virtual void OnCharacterDied(Character& c) {}
  // An attack volume of `c` touched its balloon.
  virtual void OnBalloon(Character& c) {}
  // A character passed checkpoint `id` (a bot may pick its next target).
  virtual void OnCheckpointPassed(Character& c, int id) {}
  // A bot's ground test where the minigame decides it (fallen blocks); none: the ray decides.
  virtual std::optional<bool> IsBotGrounded(const AIBot& bot) const { return std::nullopt; }
  // The minigame-specific part of a bot's target refresh (step 4 of its movement).
  virtual void RefreshBotTarget(AIBot& bot) {}
  // A minigame whose bots think differently (timed taps, safe blocks) runs the bot's whole step
  // here and returns true; false leaves it to the general brain.
  virtual bool BotBrain(AIBot& bot) { return false; }
  // Where the autoplay policy steers the player, as a drag on the screen (x right, y up), asked
  // again every quarter second while it runs; none: it drags straight up and holds.
  virtual std::optional<glm::vec2> AutoplayHeading() const { return std::nullopt; }
  // A minigame whose controls are not hold-and-steer (taps, timed moves) plays its autoplay with
  // its own routine, handed the finger right after it pressed the start area (still down there);
  // none: the shared hold-and-steer play of match_autoplay.
  virtual AutoplayPolicy autoplayPolicy() const { return nullptr; }
  // The words of the finger hint over the start area, naming this minigame's own gesture: by
  // default the catalogue entry's one-line instruction; a minigame with a shorter word for it
  // (taps, steering only) overrides it. None: the finger shows without words.
  virtual const char* hintGesture() const;
  // How a still picture of this level is taken (the menus' thumbnails, before any match runs):
  // where the play camera stands from the first start point and how it turns, and the sky
  // behind, where the controller rather than its level's builder sets it. By default the
  // camera rig's own start pose.
  struct PlayView {
    glm::vec3 localPosition{0.0f, 7.5f, -7.5f};
    glm::vec3 angles{38.0f, 0.0f, 0.0f};
    std::optional<glm::vec3> sky;
  };
  virtual PlayView playView() const { return {}; }
  // In that picture a character stands on start point `start`: a minigame whose characters ride
  // something from the start (a boat) puts it under them.
  virtual void StandForPicture(int start, engine::core::Object& character) {}
  // The progress coordinate of the placing (larger is further ahead).
  virtual float Progress(const Character& c) const;
  // The finished character's run in a race; default: it celebrates.
  virtual void FinishRun(Character& c);

 protected:
  void OnCreate() override;
  void OnStart() override { InitGame(); }
  void OnPhysicsStep() override;

  // The InitGame skeleton, steps 1 to 7; a concrete controller calls it from its InitGame,
  // with its own preparation (step 4) and per-bot extras (step 5.3 and 5.7) in the hooks.
  void InitGameBase();
  virtual void PrepareMinigame() {}
  // First move target, speed and extras of bot k (default: speedChar, target its own start).
  virtual void SetUpBot(AIBot& bot, int k);
  // Bot k's skins, `color` its place in the colour order (the cutting board dresses by slot).
  virtual void DressBot(Character& c, int k, int color);
  // The intro camera's pose: by default the rig's intro pose.
  virtual void PlaceIntroCamera();
  // Seconds before the camera leaves its intro pose; below 0 the controller moves it itself
  // (the ghost hall, once its bosses have made their entrance).
  virtual float introCameraDelay() const { return 1.5f; }

  // The StartGame and EndGame skeletons: true when this call changed the phase.
  bool StartGameBase();
  bool EndGameBase(bool isWin);

  // The per-step driving; race minigames hand finished characters to FinishRun.
  virtual void DriveCharacters();
  virtual void EndTests() {}
  void UpdatePlacing();
  virtual void ApplyEndPoses();
};

// The class-wide `ins` of a concrete controller: the newest instance destroys the previous one.
template <class T>
class MinigameInstance : private engine::core::ClassRegistration<T, engine::core::NewestWins> {
  using Registered = engine::core::ClassRegistration<T, engine::core::NewestWins>;

 public:
  static T* ins() { return Registered::Registration().Live(); }

 protected:
  static void RegisterIns(T& self) { Registered::Registration().Register(self); }
};

}  // namespace game

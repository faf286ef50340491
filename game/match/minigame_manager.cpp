/*
 * Carries a match from set-up to end poses. OnCreate makes the controller the current one, and
 * InitGameBase then fills the roster, the looks, the indicators and the camera callback. From
 * there the phase flags steer OnPhysicsStep: nothing happens before the start, then characters are
 * driven, end tests run and races are placed, and after the end only the poses are kept up. The
 * screen is reached through MatchView, looked up anew at each use and allowed to be absent, so a
 * match also runs without one.
 */
#include "game/match/minigame_manager.h"

#include <algorithm>
#include <numeric>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/render/render_settings.h"
#include "engine/time/timer.h"
#include "game/core/data_manager.h"
#include "game/core/game_manager.h"
#include "game/core/game_save.h"
#include "game/core/plugin_extension.h"
#include "game/match/ai_bot.h"
#include "game/match/cam_follower.h"
#include "game/match/character.h"
#include "game/match/colliders.h"
#include "game/match/effects.h"
#include "game/match/indicator.h"
#include "game/match/match_view.h"
#include "game/match/player.h"

namespace game {

namespace log = engine::platform::log;
using engine::core::Object;

// Null for an index out of range and for a slot whose character is gone. Slots are not closed up,
// so an index keeps meaning the same character.
Character* Minigame_Manager::character(int i) const {
  return i >= 0 && i < characterCount() ? listChars[static_cast<std::size_t>(i)].get() : nullptr;
}

void Minigame_Manager::OnCreate() {
  if (auto* settings = world().Service<engine::render::RenderSettings>()) {
    // An all-zero colorFog means no fog: it is switched off and the colour already in the settings
    // is kept.
    const bool on = colorFog != glm::vec4(0.0f);
    settings->SetFog(on, on ? glm::vec3(colorFog) : settings->fog.color);
  }
  Registration().Register(*this);
  if (GameManager::exists()) GameManager::ins()->minigameManager = this;
}

const char* Minigame_Manager::hintGesture() const {
  const GameManager* gm = GameManager::existing();
  const auto index = static_cast<std::size_t>(minigame);
  // The enum value doubles as the catalogue index. A negative one turns into a huge size_t and
  // fails this same range check.
  if (gm == nullptr || index >= gm->catalog.arrayDatasMinigame.size()) return nullptr;
  const std::string& words = gm->catalog.arrayDatasMinigame[index].tutorial();
  return words.empty() ? nullptr : words.c_str();
}

// Races run towards +z, so the larger z is further ahead.
float Minigame_Manager::Progress(const Character& c) const { return c.object().position().z; }

// Runs again on every step for a finished racer, from DriveCharacters and later from
// ApplyEndPoses, so it has to bear repeating.
void Minigame_Manager::FinishRun(Character& c) {
  if (c.state_New != Char_State::Win) c.state_New = Char_State::Win;
  c.ReloadAnimation();
}

// The bot's target is the spot it stands on, so it has nowhere to go until a new target is picked.
// InitGameBase moves it to its start point before this call.
void Minigame_Manager::SetUpBot(AIBot& bot, int k) {
  bot.speed = speedChar;
  bot.pos_TargetMove = bot.object().position();
}

void Minigame_Manager::PlaceIntroCamera() {
  if (camFollower* cam = camFollower::ins()) cam->PlaceIntro();
}

namespace {
void GiveAttacker(Character& c) {
  if (!c.modelChar || !c.modelChar->obj_AttackVolume) return;
  Object& volume = *c.modelChar->obj_AttackVolume;
  auto* attack = volume.GetComponent<Collider_AttackChar>();
  // An existing component is reused, so setting up the same character twice does not leave two
  // attackers on one volume.
  if (attack == nullptr) attack = &volume.AddComponent<Collider_AttackChar>();
  attack->charAttacker = &c;
  c.modelChar->collider_AttackChar = attack;
}
}  // namespace

// The order of the steps matters: the player is dressed before its colour is read, the minigame
// prepares before bots are made, and indicators come once every character has its name. Slot 0 is
// taken as the player, so the caller has to have put it in listChars. Without a GameManager the
// name and colour lists are empty and the fallbacks below apply.
void Minigame_Manager::InitGameBase() {
  GameManager* gm = GameManager::existing();
  GameSave* save = DataManager::exists() && DataManager::ins()->gameSave ? DataManager::ins()->gameSave.get() : nullptr;
  static const std::vector<std::string> kNoNames;
  static const std::vector<glm::vec4> kNoColors;
  const std::vector<std::string>& names = gm != nullptr ? gm->catalog.listUsernames : kNoNames;
  const std::vector<glm::vec4>& colors = gm != nullptr ? gm->catalog.listColorsChar : kNoColors;

  // 1. The player.
  Character* player = character(0);
  if (player != nullptr) {
    if (save != nullptr) player->username = save->username;
    player->speed = speedChar;
    player->idChar = 0;
    // Only recorded: unlike the bots further down, the player is not moved to its start point
    // here.
    if (!nodes_Start.empty()) player->posStart = nodes_Start[0];
    GiveAttacker(*player);
    if (player->modelChar) player->modelChar->WearSkinByGameSave(false);
  }

  // 2. Name order: the last name is never drawn.
  std::vector<int> nameOrder;
  for (int i = 0; i + 1 < static_cast<int>(names.size()); ++i) nameOrder.push_back(i);
  PluginExtension::Shuffle(nameOrder);

  // 3. Colour order, the player's colour first.
  const int playerColor = player != nullptr && player->modelChar ? player->modelChar->idColor : 0;
  std::vector<int> colorOrder;
  // The last colour is left out, like the last name. With 6 colours and the player on 2, the bots
  // draw from 0, 1, 3 and 4, shuffled; 2 then goes in front, so that slot k of the order belongs
  // to character k.
  for (int i = 0; i + 1 < static_cast<int>(colors.size()); ++i) {
    if (i != playerColor) colorOrder.push_back(i);
  }
  PluginExtension::Shuffle(colorOrder);
  colorOrder.insert(colorOrder.begin(), playerColor);

  // 4.
  PrepareMinigame();

  // 5. The bots.
  for (int k = 1; k < maxCharacter; ++k) {
    // Characters already in the list keep their slot and are only set up; the template fills the
    // slots that are missing.
    if (characterCount() <= k) {
      if (!prefab_AIBot) {
        log::Failure("InitGame", "no bot template; the match has " + std::to_string(characterCount()) + " characters");
        break;
      }
      Object& o = world().Instantiate(prefab_AIBot);
      Character* made = o.GetComponent<Character>();
      if (made == nullptr) {
        log::Failure("InitGame", "the bot template makes no character");
        // Nothing would hold this object once the loop is left, so it is destroyed here.
        world().Destroy(o);
        break;
      }
      listChars.emplace_back(made);
    }
    Character* c = character(k);
    if (c == nullptr) continue;
    c->idChar = k;
    // With fewer start points than characters, the remaining bots stay where they were created.
    if (static_cast<std::size_t>(k) < nodes_Start.size()) {
      c->posStart = nodes_Start[static_cast<std::size_t>(k)];
      c->object().SetPosition(c->posStart);
    }
    AIBot* bot = c->aiBot;
    if (bot != nullptr) SetUpBot(*bot, k);
    // Bots beyond the colour order share colour 0.
    const int color = static_cast<std::size_t>(k) < colorOrder.size() ? colorOrder[static_cast<std::size_t>(k)] : 0;
    DressBot(*c, k, color);
    GiveAttacker(*c);
    // Bot 1 takes the first shuffled name, hence k - 1. No name is drawn twice, and when they run
    // out bot 7 is called "Bot 7".
    if (static_cast<std::size_t>(k - 1) < nameOrder.size()) {
      c->username = names[static_cast<std::size_t>(nameOrder[static_cast<std::size_t>(k - 1)])];
    } else {
      c->username = "Bot " + std::to_string(k);
    }
    c->object().SetName("AIBot_" + c->username);
    if (bot != nullptr) bot->amountRevive = amountAIReviveFree;
  }

  // 6. Indicators.
  Object* canvas = nullptr;
  if (MatchView* view = MatchView::Current()) canvas = view->IndicatorCanvas();
  for (int i = 0; i < characterCount(); ++i) {
    if (static_cast<int>(listIndicators.size()) <= i) {
      if (!prefab_Indicator) break;
      Object& o = world().Instantiate(prefab_Indicator, canvas);
      // Stored even if the template made no Indicator, which keeps indicator i in step with
      // character i; the null check below skips it.
      listIndicators.emplace_back(o.GetComponent<Indicator>());
    }
    Indicator* ind = listIndicators[static_cast<std::size_t>(i)].get();
    if (ind != nullptr && character(i) != nullptr) ind->setUpIndicator(*character(i));
  }

  // 7. The intro camera.
  PlaceIntroCamera();
  if (introCameraDelay() >= 0.0f) {
    engine::time::Timer::Schedule(*this, introCameraDelay(), [] {
      // The camera is looked up again when the timer fires, since it may have gone during the
      // delay.
      if (camFollower* cam = camFollower::ins()) cam->state = 1;
    });
  }
  if (camFollower* cam = camFollower::ins()) {
    // The callback is stored on the camera, another object, so it holds a handle and does nothing
    // if the controller has been destroyed by then.
    engine::core::Handle<Minigame_Manager> self(this);
    cam->actionStartGame = [self] {
      if (!self) return;
      self->isGameplay_Intro = true;
      if (MatchView* view = MatchView::Current()) view->UIIntroGame();
    };
  }
}

// A bot's skins: a full outfit now and then (more often as the player gets on), otherwise a
// random hand and hair and the body of its colour.
void Minigame_Manager::DressBot(Character& c, int k, int color) {
  if (!c.modelChar) return;
  GameManager* gm = GameManager::existing();
  GameSave* save = DataManager::exists() && DataManager::ins()->gameSave ? DataManager::ins()->gameSave.get() : nullptr;
  auto& random = engine::core::Random::Shared();
  ModelChar& model = *c.modelChar;
  const int r = random.Range(0, 1000);
  // Out of 1000: each ended level adds 1 percent, up to 3. With 2 levels ended the chance is 20,
  // so r from 0 to 19 gives a full outfit; from 3 levels on it stays at 30.
  const int chance = std::min((save != nullptr ? save->levelEnded : 0) * 10, 30);
  const std::vector<int>* fulls = nullptr;
  if (DataManager::exists()) {
    const auto& byColor = DataManager::ins()->list_IDFull_ByColor;
    if (color >= 0 && static_cast<std::size_t>(color) < byColor.size()) fulls = &byColor[static_cast<std::size_t>(color)];
  }
  // A colour without a full outfit falls through to the separate parts, whatever was rolled.
  if (r < chance && fulls != nullptr && !fulls->empty()) {
    model.idSkin_Full = (*fulls)[static_cast<std::size_t>(random.Range(0, static_cast<int>(fulls->size())))];
    // A full outfit and separate parts exclude each other; -1 marks the ones not worn.
    model.idSkin_Hand = model.idSkin_Hair = model.idSkin_Body = -1;
  } else {
    model.idSkin_Full = -1;
    model.idSkin_Hand = gm != nullptr ? random.Range(0, static_cast<int>(gm->catalog.arrayDataSkin_Hand.size())) : -1;
    model.idSkin_Hair = gm != nullptr ? random.Range(0, static_cast<int>(gm->catalog.arrayDataSkin_Hair.size())) : -1;
    model.idSkin_Body = color;
  }
  model.WearSkinByIDCur(false);
}

// Deals the ranks 1 to maxCharacter in random order, one to each bot, so no two bots share a rank.
// The rank that falls on slot 0, the player's, goes unused. Bots must exist by now, as
// characterCount bounds the loop.
void Minigame_Manager::AssignIntelligence() {
  std::vector<int> ranks(static_cast<std::size_t>(std::max(maxCharacter, 0)));
  std::iota(ranks.begin(), ranks.end(), 1);
  PluginExtension::Shuffle(ranks);
  for (int k = 1; k < characterCount() && k < static_cast<int>(ranks.size()); ++k) {
    if (AIBot* bot = character(k)->aiBot) {
      // Whole-number arithmetic, multiplied before dividing so the fraction is not lost early.
      // With the defaults (20, 60, 10 characters) rank 1 gives 20 + 60 / 10 = 26 and rank 10 gives
      // 80.
      bot->pointIntelligence =
          pointIntelligence_StartMin +
          (pointIntelligence_StartRange * ranks[static_cast<std::size_t>(k)]) / static_cast<int>(ranks.size());
    }
  }
}

// Only the first call gets through; the result tells a concrete controller whether to run its own
// start steps.
bool Minigame_Manager::StartGameBase() {
  if (isGameplay_Start) return false;
  isGameplay_Start = true;
  if (MatchView* view = MatchView::Current()) view->UIStartGame();
  return true;
}

// The first call decides the result: a later one, even with another isWin, changes nothing and
// returns false.
bool Minigame_Manager::EndGameBase(bool isWin) {
  if (isGameplay_End) return false;
  isGameplay_End = true;
  // A win showers the winner in confetti while the end poses play.
  if (MatchView* view = MatchView::Current(); view != nullptr && isWin) view->ShowConfetti();
  engine::time::Timer::Schedule(*this, timeDelayEndPopup, [isWin] {
    MatchView* view = MatchView::Current();
    // Checked when the delay is over, not when it starts, because the popup may have come up
    // meanwhile.
    if (view == nullptr || view->EndPopupShown()) return;
    view->RequestEndPopup(isWin);
  });
  return true;
}

// Reuses the first inactive effect in the list and makes a new one only when all are busy, so the
// list grows to the largest number of hits shown at once.
void Minigame_Manager::Create_EffectDamaged(const glm::vec3& position, Character& c) {
  EffectDamaged* effect = nullptr;
  for (auto& e : list_EffectsDamaged) {
    if (e && !e->object().activeSelf()) {
      effect = e.get();
      break;
    }
  }
  if (effect == nullptr) {
    if (!prefab_EffectDamaged) return;
    Object& o = world().Instantiate(prefab_EffectDamaged);
    effect = o.GetComponent<EffectDamaged>();
    if (effect == nullptr) effect = &o.AddComponent<EffectDamaged>();
    // Switched off first, so that a new effect and a reused one go through the same activation
    // below.
    o.SetActive(false);
    list_EffectsDamaged.emplace_back(effect);
  }
  effect->object().SetPosition(position);
  if (effect->effectBlood && c.modelChar) {
    // Set on every use, since a reused effect still has the colour of the character it was last
    // shown for.
    effect->effectBlood->settings.startColor = c.modelChar->ColorCur();
    effect->effectBlood->settings.startColorAlt = c.modelChar->ColorCur();
  }
  effect->object().SetActive(true);
  // The template does not set playOnEnable, so the burst is started by hand, once the object is
  // active.
  if (effect->effectBlood) effect->effectBlood->Play();
}

void Minigame_Manager::OnPhysicsStep() {
  if (MatchView* view = MatchView::Current(); view != nullptr && view->SceneLoading()) return;
  // Tested before the start flag, which stays true after the end; the other way round the
  // characters would go on being driven.
  if (isGameplay_End) {
    ApplyEndPoses();
    return;
  }
  if (!isGameplay_Start) return;
  DriveCharacters();
  // If a test ends the match here, the placing below is still updated once and the end poses begin
  // with the next step.
  EndTests();
  if (isRace()) UpdatePlacing();
}

void Minigame_Manager::DriveCharacters() {
  for (int i = 0; i < characterCount(); ++i) {
    Character* c = character(i);
    if (c == nullptr) continue;
    if (!c->isFinish) {
      // Outside a race a finished character gets neither call and is simply no longer driven.
      c->Main();
    } else if (isRace()) {
      FinishRun(*c);
    }
  }
}

void Minigame_Manager::UpdatePlacing() {
  // Once somebody has crossed the line the placing is frozen as it stands.
  if (hasCharFinishLine) return;
  // The placing stays as it started for the clock's first few seconds.
  if (MatchView* view = MatchView::Current(); view != nullptr && view->ClockSeconds().value_or(0) > 26) return;
  std::vector<Character*> living;
  for (int i = 0; i < characterCount(); ++i) {
    Character* c = character(i);
    if (c == nullptr) continue;
    if (c->isAlive) {
      living.push_back(c);
    } else {
      // Behind every living character, whose places start at 0.
      c->top = 100;
    }
  }
  // Stable, so characters level with each other keep roster order and the player, in slot 0, wins
  // a tie. Progress of 4, 9 and 9 gives the places 2, 0 and 1.
  std::stable_sort(living.begin(), living.end(),
                   [this](const Character* a, const Character* b) { return Progress(*a) > Progress(*b); });
  for (std::size_t i = 0; i < living.size(); ++i) living[i]->top = static_cast<int>(i);
}

// Runs on every step after the end, so a character that dies late still changes to its death pose.
// Death comes first; in a race the finished celebrate and the rest lose, elsewhere whoever is
// alive wins.
void Minigame_Manager::ApplyEndPoses() {
  for (int i = 0; i < characterCount(); ++i) {
    Character* c = character(i);
    if (c == nullptr) continue;
    Char_State target;
    if (!c->isAlive) {
      target = Char_State::Death;
    } else if (isRace()) {
      if (c->isFinish) {
        FinishRun(*c);
        continue;
      }
      target = Char_State::Lose;
    } else {
      target = Char_State::Win;
    }
    // Skips a pose that is already applied; otherwise its animation would be reloaded on each
    // step.
    if (c->state_Apply == target) continue;
    c->state_New = target;
    c->ReloadAnimation();
  }
}

// Where a revived character lands, as each minigame's rules place it.
glm::vec3 Minigame_Manager::RevivePosition(const Character& c, float& timeUndying) const {
  auto& random = engine::core::Random::Shared();
  // Falls back to the start point both when no checkpoint was passed (a negative id) and when the
  // minigame knows no position for that id.
  auto lastCheckpoint = [&]() -> glm::vec3 {
    if (c.idCheckpoint >= 0) {
      if (auto p = CheckpointPosition(c.idCheckpoint)) return *p;
    }
    return c.posStart;
  };
  const glm::vec3 start = c.posStart;
  switch (minigame) {
    case Minigame::WackyRun:
      timeUndying = 1.5f;
      // Back in its own starting lane (x) but level with the last checkpoint (z), dropped from a
      // height of 10.
      return {start.x, 10.0f, lastCheckpoint().z};
    case Minigame::SnakeBlock: {
      const glm::vec3 at = lastCheckpoint();
      // Whole steps from -20 to 19, as the upper bound is not drawn.
      const float x = static_cast<float>(random.Range(-20, 20));
      const float z = static_cast<float>(random.Range(-20, 20));
      return {at.x + x, 10.0f, at.z + z};
    }
    case Minigame::PlatformPush: {
      const glm::vec3 at = FirstStandingBlockPosition().value_or(start);
      // The scale applies to spread and drop height alike: at 0.5 the offsets run from -10 to 9.5
      // and the height is 5.
      const float s = respawnScale();
      const float x = static_cast<float>(random.Range(-20, 20));
      const float z = static_cast<float>(random.Range(-20, 20));
      return {at.x + s * x, s * 10.0f, at.z + s * z};
    }
    case Minigame::HitAndRun:
      timeUndying = -1.0f;
      // Revived on the spot where it is now; just this case and WackyRun change the immunity time
      // passed in.
      return c.object().position();
    case Minigame::SidestepSlope:
      return c.object().position() + glm::vec3(0.0f, 15.0f, 0.0f);
    case Minigame::SkewerScurry:
    case Minigame::GhostChaser:
    case Minigame::OnTheCuttingBoard:
      return {start.x, 5.0f, start.z};
    case Minigame::Slither:
      return {start.x, 10.0f, start.z};
    default:
      // A minigame not listed above revives at the world's origin unless its controller overrides
      // this method.
      return glm::vec3(0.0f);
  }
}

}  // namespace game

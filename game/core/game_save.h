#pragma once
// The save record: every bit of the player's progress, stored as one JSON text under the
// preferences key "GameSave".
//
// The text is one object whose members are the fields below, by these names and in this order,
// without white space. Reading keeps a missing member at its initial value and ignores members
// it does not know; a member of the wrong kind makes the whole text unreadable (it is then left
// alone, see DataManager). Floats are written as the shortest text that reads back to the same
// float32, so a stored difficulty derives the same rank after any number of runs.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/core/screen_text.h"

namespace game {

struct MiniGame_Save {
  std::int32_t id = 0;
  std::string keyID;
  std::vector<std::int32_t> idMapPlayed_ByRank;
};

struct Skin_Save {
  Skin_Save() = default;
  explicit Skin_Save(std::string key) : keyID(std::move(key)) {}

  std::string keyID;
  bool isUnlock = false;
  bool isBuy = false;
  std::int32_t amountVideAds = 0;
  bool play1Game_Unlock1Time = false;
};

struct GameSave {
  // A record with the initial values; `today` is the day number the three dates start at.
  static GameSave Fresh(std::int32_t today);

  bool isNew = true;
  std::int32_t volumeMusic = 60;
  std::int32_t volumeSound = 60;
  bool isVibrate = true;
  bool isNoAds = false;
  std::int32_t starRate = -1;
  std::int32_t amountWin_AfterShowInter = 0;
  std::int32_t amountLose_AfterShowInter = 0;
  std::int32_t gold = 0;
  std::int32_t level = 0;
  std::int32_t levelStart = 0;
  std::int32_t levelEnded = 0;
  std::int32_t levelPass = 0;
  std::int32_t amountFailInLevelCur = 0;
  std::int32_t amountWinAll = 0;
  std::int32_t idColor = 0;
  // A new player's name until they type their own, in the language they read.
  std::string username = Say(TextRole::PlayerName);
  std::int32_t idRandomMinigame = -1;
  bool isRandomMinigameNext = true;
  std::vector<MiniGame_Save> list_Minigames;
  float difficulty = 1.0f;
  float progressSkin = 0.0f;
  Skin_Save currentSkinUnlock;
  std::int32_t countTimeShowOffer_EndGame = 0;
  Skin_Save lastSkinBodyShow;
  std::int32_t idSkin_Full = -1;
  std::int32_t idSkin_Hair = -1;
  std::int32_t idSkin_Hand = -1;
  std::int32_t idSkin_Body = 0;
  std::vector<Skin_Save> listSkins_Full;
  std::vector<Skin_Save> listSkins_Hair;
  std::vector<Skin_Save> listSkins_Hand;
  std::vector<Skin_Save> listSkins_Body;
  std::int32_t timeInstall = 0;
  std::int32_t timeLastOpen = 0;
  std::int32_t timeOfflineEarning = 0;
  std::int32_t dayNoAds = 0;
  std::int32_t secondNoAds = 0;
  std::int32_t daysPlayed = 1;
  std::int32_t totalDays = 0;
  std::int32_t totalSession = 0;
  std::array<bool, 8> firebase_retent_type{};
};

// The member names in stored order (42).
const std::vector<std::string>& GameSaveFieldNames();

std::string ToJson(const GameSave& save);

struct GameSaveParse {
  std::optional<GameSave> save;
  std::string error;  // why the text could not be read, when `save` is empty
};
// Missing members take the values of GameSave::Fresh(today).
GameSaveParse ParseGameSave(const std::string& text, std::int32_t today);

// A stored counter or amount at the edge of its range stays there instead of wrapping round to a
// negative count.
std::int32_t SaturatedAdd(std::int32_t value, std::int64_t delta);

// The shortest decimal text that reads back as the same float32 ("1", "0.3", "1.0000001").
std::string FloatText(float value);

}  // namespace game

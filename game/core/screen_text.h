#pragma once
// The words on the screens, by the role they play, in the language the player reads. English
// unless the device's locale (or --language) asks for Simplified Chinese. Code that needs to know
// which label shows asks for the state behind it, never compares a label's text.
#include <string>
#include <string_view>

namespace game {

enum class TextRole {
  // The home screen.
  Unlock,   // the home turntable's button that unlocks a character with an ad
  TryFree,  // the same button while the try-out offer is on
  GameName,
  Play,
  Skins,
  NoAds,
  PlayAgain,
  YourName,
  PlayerName,  // a new player's name until they type their own
  // The skin shop.
  Equip,    // the shop's toggle: put the previewed skin on
  Unequip,  // the shop's toggle: take the worn skin off
  TabHair,
  TabHand,
  TabBody,
  TabOutfit,
  Try,
  OneMatchOnly,
  Vip,
  // The small popups.
  WelcomeBack,
  GoldWhileAway,
  FreeSkin,
  DanceInANewLook,
  GetIt,
  NoThanks,
  Settings,
  Music,
  Sound,
  Vibration,
  On,
  Off,
  Home,
  HomeLink,  // the quiet way home, as plain text
  Developer,
  HideUi,
  Minigame,
  Rank,
  Map,
  Level,
  EnjoyingIt,
  TapAStar,
  Rate,
  Later,
  NoAdsTitle,
  WatchOneVideo,
  MinutesWithoutAds,
  Watch,
  NoInternet,
  TurnOnConnection,
  ToKeepPlaying,
  Ok,
  // The end of a match.
  Victory,
  YouLost,
  LadderStartsOver,
  Replay,
  Skip,
  StartOver,
  ClaimAll,
  HundredIsEnough,
  Revive,
  Free,
  // A match.
  TimeUp,
  HoldToRun,
  Boost,
  You,
  StandIn,
  NextGame,
  // The shared screens.
  LoadingAd,
  StillOffline,
  Loading,
  Ad,
  ChooseYourCharacter,
  // The trophy ceremony.
  Open,
  TripleIt,
  NoThanksComma,
  Champion,
  OpenYourGift,
  Best,
  Continue,
  MoreGiftsInside,
  // The consent prompt.
  YourPrivacy,
  YourPrivacyChoices,
  GdprNotice,
  CcpaNotice,
  SixteenOrOlder,
  Accept,
  PrivacyPolicy,
  // The hints of the minigames whose gesture is their own.
  HintDodge,
  HintPopBalloon,
  HintSteer,
  HintRunAway,
};
inline constexpr TextRole kLastTextRole = TextRole::HintRunAway;

enum class Language { English, SimplifiedChinese };

// The text of `role` in the run's language.
const std::string& Say(TextRole role);
const std::string& Say(TextRole role, Language language);
// Content that carries its own words in both languages (the catalogue): the Chinese when that is
// the run's language and the content has it, else the English.
const std::string& InLanguage(const std::string& english, const std::string& chinese);

Language CurrentLanguage();
void SetLanguage(Language language);
// The language a POSIX or BCP 47 locale name asks for ("zh_CN.UTF-8", "zh-Hans": Chinese;
// anything else, empty or "C": English).
Language LanguageOfLocale(std::string_view locale);
// The language of the process's environment (LC_ALL, then LC_MESSAGES, then LANG).
Language LanguageOfEnvironment();

}  // namespace game

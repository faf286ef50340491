/*
 * Looks up on-screen words by role and language, and decides which language the run uses. The rows
 * of kWords are copied once into two arrays indexed by role, and Say returns references into them.
 * The language is a single shared value: SetLanguage writes it, and if nothing has set it by the
 * time CurrentLanguage is first asked, it is derived from the environment's locale variables and
 * kept.
 */
#include "game/core/screen_text.h"

#include <array>
#include <cstdlib>
#include <optional>

namespace game {

namespace {

// Counts the roles from the last enumerator, which works because TextRole numbers its values from
// 0 without gaps. A role added after HintRunAway needs kLastTextRole moved to it, since the arrays
// are sized from this count and AllTables indexes them without a check.
constexpr std::size_t kRoles = static_cast<std::size_t>(kLastTextRole) + 1;

// One row of the word list. The role is stored in the row itself, so the rows need not follow the
// order of the enum.
struct Words {
  TextRole role;
  const char* english;
  const char* chinese;
};

// Each label as a player of either language reads it. The consent notices are the full texts
// the prompt scrolls through.
constexpr Words kWords[] = {
    {TextRole::Unlock, "Unlock", "解锁"},
    {TextRole::TryFree, "Try Free", "免费试用"},
    {TextRole::GameName, "POCKET PARTY", "口袋派对"},
    {TextRole::Play, "PLAY", "开始"},
    {TextRole::Skins, "SKINS", "皮肤"},
    {TextRole::NoAds, "No Ads", "免广告"},
    {TextRole::PlayAgain, "PLAY AGAIN", "再玩一次"},
    {TextRole::YourName, "Your name", "你的名字"},
    {TextRole::PlayerName, "Player #431", "玩家#431"},
    {TextRole::Equip, "Equip", "装备"},
    {TextRole::Unequip, "Unequip", "卸下装备"},
    {TextRole::TabHair, "HAIR", "发型"},
    {TextRole::TabHand, "HAND", "手持"},
    {TextRole::TabBody, "BODY", "身体"},
    {TextRole::TabOutfit, "OUTFIT", "套装"},
    {TextRole::Try, "TRY", "试用"},
    {TextRole::OneMatchOnly, "ONE MATCH ONLY", "仅限一局"},
    {TextRole::Vip, "VIP", "VIP"},
    {TextRole::WelcomeBack, "WELCOME BACK!", "欢迎回来！"},
    {TextRole::GoldWhileAway, "Your gold while you were away", "离开期间赚到的金币"},
    {TextRole::FreeSkin, "FREE SKIN!", "免费皮肤！"},
    {TextRole::DanceInANewLook, "Dance in a new look", "换上新装跳支舞"},
    {TextRole::GetIt, "GET IT", "领取"},
    {TextRole::NoThanks, "No thanks", "不用了"},
    {TextRole::Settings, "SETTINGS", "设置"},
    {TextRole::Music, "Music", "音乐"},
    {TextRole::Sound, "Sound", "音效"},
    {TextRole::Vibration, "Vibration", "振动"},
    {TextRole::On, "ON", "开"},
    {TextRole::Off, "OFF", "关"},
    {TextRole::Home, "HOME", "主页"},
    {TextRole::HomeLink, "Home", "返回主页"},
    {TextRole::Developer, "DEVELOPER", "开发者"},
    {TextRole::HideUi, "Hide UI", "隐藏界面"},
    {TextRole::Minigame, "Minigame", "小游戏"},
    {TextRole::Rank, "Rank", "难度"},
    {TextRole::Map, "Map", "地图"},
    {TextRole::Level, "Level", "关卡"},
    {TextRole::EnjoyingIt, "ENJOYING IT?", "玩得开心吗？"},
    {TextRole::TapAStar, "Tap a star to rate us", "点一颗星星给我们评分"},
    {TextRole::Rate, "RATE", "评分"},
    {TextRole::Later, "Later", "稍后"},
    {TextRole::NoAdsTitle, "NO ADS", "免广告"},
    {TextRole::WatchOneVideo, "Watch one video and play", "看一段视频"},
    {TextRole::MinutesWithoutAds, "3 minutes without ads", "畅玩3分钟无广告"},
    {TextRole::Watch, "WATCH", "观看"},
    {TextRole::NoInternet, "NO INTERNET", "没有网络"},
    {TextRole::TurnOnConnection, "Turn on your connection", "请打开网络连接"},
    {TextRole::ToKeepPlaying, "to keep playing", "以便继续游戏"},
    {TextRole::Ok, "OK", "好的"},
    {TextRole::Victory, "VICTORY!", "胜利！"},
    {TextRole::YouLost, "YOU LOST", "你输了"},
    {TextRole::LadderStartsOver, "The ladder starts over", "阶梯从头开始"},
    {TextRole::Replay, "REPLAY", "重玩"},
    {TextRole::Skip, "SKIP", "跳过"},
    {TextRole::StartOver, "START OVER", "重新开始"},
    {TextRole::ClaimAll, "CLAIM ALL", "全部领取"},
    {TextRole::HundredIsEnough, "100 is enough", "100就够了"},
    {TextRole::Revive, "REVIVE?", "复活？"},
    {TextRole::Free, "FREE", "免费"},
    {TextRole::TimeUp, "TIME UP!", "时间到！"},
    {TextRole::HoldToRun, "HOLD TO RUN", "按住开跑"},
    {TextRole::Boost, "BOOST", "加速"},
    {TextRole::You, "YOU", "你"},
    {TextRole::StandIn, "match stand-in", "替代场地"},
    {TextRole::NextGame, "NEXT GAME", "下一局"},
    {TextRole::LoadingAd, "Loading ad...", "广告加载中…"},
    {TextRole::StillOffline, "Still offline", "仍未联网"},
    {TextRole::Loading, "Loading...", "加载中…"},
    {TextRole::Ad, "AD", "广告"},
    {TextRole::ChooseYourCharacter, "CHOOSE YOUR CHARACTER", "选择你的角色"},
    {TextRole::Open, "OPEN", "打开"},
    {TextRole::TripleIt, "TRIPLE IT!", "三倍奖励！"},
    {TextRole::NoThanksComma, "No, thanks", "不用了，谢谢"},
    {TextRole::Champion, "CHAMPION!", "冠军！"},
    {TextRole::OpenYourGift, "Open your gift", "打开你的礼物"},
    {TextRole::Best, "BEST", "最佳"},
    {TextRole::Continue, "Continue", "继续"},
    {TextRole::MoreGiftsInside, "More gifts inside!", "里面还有更多礼物！"},
    {TextRole::YourPrivacy, "Your privacy", "你的隐私"},
    {TextRole::YourPrivacyChoices, "Your privacy choices", "你的隐私选择"},
    {TextRole::GdprNotice,
     "Before you play\n\n"
     "Pocket Party is free because it shows advertisements. To show them, to measure how well they "
     "work and to improve the game, we and our partners process information about your device and "
     "how you play: the advertising identifier of your device, your IP address and approximate "
     "location, the device model and language, and events such as matches played and "
     "advertisements watched.\n\n"
     "Under the General Data Protection Regulation we need your consent for personalised "
     "advertising and analytics. You may withdraw it at any time; withdrawing does not affect "
     "processing carried out before. You have the right to access, correct, erase and port your "
     "data and to object to its processing, and you may complain to your data protection "
     "authority.\n\n"
     "Details on what we collect, why, for how long we keep it and which partners receive it are "
     "in our Privacy Policy.\n\n"
     "By tapping Accept you confirm that you are at least 16 years old and agree to this "
     "processing. Tap No Thanks to decline.",
     "开始游戏之前\n\n"
     "口袋派对是免费的，因为游戏中会展示广告。为了展示广告、衡量广告效果并改进游戏，我们和我们的合作伙伴会处理有关你的"
     "设备和游戏方式的信息："
     "设备的广告标识符、IP地址和大致位置、设备型号和语言，以及玩过的比赛、看过的广告等事件。\n\n"
     "根据《通用数据保护条例》，个性化广告和分析需要征得你的同意。你可以随时撤回同意；撤回不影响此前进行的处理。"
     "你有权访问、更正、删除和转移你的数据，有权反对对其进行处理，也可以向数据保护机构投诉。\n\n"
     "我们收集哪些数据、为何收集、保存多久以及哪些合作伙伴会收到这些数据，详见我们的隐私政策。\n\n"
     "点击“接受”即表示你确认已年满16岁并同意上述处理。点击“不用了”即可拒绝。"},
    {TextRole::CcpaNotice,
     "Notice at collection for California residents\n\n"
     "Pocket Party is free because it shows advertisements. We collect these categories of "
     "personal information: identifiers (the advertising identifier of your device and your IP "
     "address), internet activity (how you use the game and the advertisements you see) and "
     "approximate geolocation. We use them to run the game, to show and measure advertisements and "
     "to improve the game, and we keep them no longer than those purposes need.\n\n"
     "Making this information available to advertising partners may count as selling or sharing "
     "personal information under the California Consumer Privacy Act. You have the right to know "
     "what we collect, to delete or correct it, and to opt out of its sale or sharing, and we will "
     "not treat you differently for using these rights.\n\n"
     "Our Privacy Policy describes each category, its purpose and how to use your rights.\n\n"
     "By tapping Accept you confirm that you are at least 16 years old. Tap No Thanks to opt out "
     "of the sale or sharing of your personal information.",
     "加利福尼亚州居民收集通知\n\n"
     "口袋派对是免费的，因为游戏中会展示广告。我们收集以下类别的个人信息：标识符（设备的广告标识符和 IP地址）、"
     "网络活动（你如何使用游戏以及你看到的广告）和大致地理位置。我们使用这些信息来运行游戏、展示和衡量广告并改进游戏，"
     "保存时间不超过这些目的所需。\n\n"
     "根据《加利福尼亚州消费者隐私法案》，向广告合作伙伴提供这些信息可能属于出售或共享个人信息。"
     "你有权了解我们收集的内容，有权删除或更正这些信息，并有权选择不出售或共享这些信息；你行使这些权利不会受到区别对待"
     "。\n\n"
     "我们的隐私政策说明了每个类别、其用途以及如何行使你的权利。\n\n"
     "点击“接受”即表示你确认已年满16岁。点击“不用了”即可选择不出售或共享你的个人信息。"},
    {TextRole::SixteenOrOlder, "I am 16 or older", "我已年满16岁"},
    {TextRole::Accept, "Accept", "接受"},
    {TextRole::PrivacyPolicy, "Privacy Policy", "隐私政策"},
    {TextRole::HintDodge, "drag to dodge", "拖动来躲闪"},
    {TextRole::HintPopBalloon, "tap to pop a balloon", "点击戳破气球"},
    {TextRole::HintSteer, "drag to steer", "拖动来转向"},
    {TextRole::HintRunAway, "drag to run away", "拖动来逃跑"},
};

// The same words as std::string, with the role's number as the index. Say can hand out references
// because the strings live here; a role without a row in kWords keeps an empty string in both
// languages.
struct Tables {
  std::array<std::string, kRoles> english, chinese;
};

// Builds the tables on the first call and returns the same object afterwards; C++ guarantees that
// a function-local static is initialised once even when threads race to it. If two rows named the
// same role, the later one would win.
const Tables& AllTables() {
  static const Tables tables = [] {
    Tables t;
    for (const Words& w : kWords) {
      const auto k = static_cast<std::size_t>(w.role);
      t.english[k] = w.english;
      t.chinese[k] = w.chinese;
    }
    return t;
  }();
  return tables;
}

// Holds the run's language, empty until it is set or first asked for. It is returned by reference
// so that CurrentLanguage and SetLanguage work on the same value, and being local to a function it
// is ready even if called while other globals are still being initialised.
std::optional<Language>& Chosen() {
  static std::optional<Language> chosen;
  return chosen;
}

}  // namespace

// Returns a reference into the static tables, so callers may keep it without copying. Any language
// other than SimplifiedChinese reads the English column.
const std::string& Say(TextRole role, Language language) {
  const Tables& t = AllTables();
  const auto k = static_cast<std::size_t>(role);
  // Static because the function returns a reference, and a plain local would be gone by the time
  // the caller read it. It answers for role values beyond the table; a negative one turns into a
  // huge index in the cast and ends up here as well.
  static const std::string none;
  if (k >= kRoles) return none;
  return language == Language::SimplifiedChinese ? t.chinese[k] : t.english[k];
}

// Asks for the language on every call, so a change through SetLanguage shows the next time a label
// is fetched. A reference obtained earlier still points at the old language's text.
const std::string& Say(TextRole role) { return Say(role, CurrentLanguage()); }

// Returns one of its two arguments, not a copy, so both strings must outlive the use of the
// result. A temporary passed in would be destroyed at the end of the calling expression. An empty
// Chinese text falls back to the English one.
const std::string& InLanguage(const std::string& english, const std::string& chinese) {
  return CurrentLanguage() == Language::SimplifiedChinese && !chinese.empty() ? chinese : english;
}

// The environment is read at most once: the answer is stored, and later changes to the variables
// have no effect. If SetLanguage ran first, the environment is not consulted here at all.
Language CurrentLanguage() {
  if (!Chosen()) Chosen() = LanguageOfEnvironment();
  return *Chosen();
}

// Replaces whatever was chosen or detected before, and may be called at any point in the run.
void SetLanguage(Language language) { Chosen() = language; }

// Script and territory are not examined, so "zh_TW" and "zh-Hant" give SimplifiedChinese just as
// "zh_CN" does.
Language LanguageOfLocale(std::string_view locale) {
  // Only the language part counts: "zh", then a territory, script, encoding or modifier.
  if (locale.size() < 2) return Language::English;
  // Letter case is ignored, so "ZH-hans" matches too. Reading index 1 relies on the size check
  // above.
  const bool zh = (locale[0] == 'z' || locale[0] == 'Z') && (locale[1] == 'h' || locale[1] == 'H');
  if (!zh) return Language::English;
  // A third character has to be a separator; otherwise "zh" is only the start of a longer code, as
  // in "zha", which is a different language. A bare "zh" has no third character and passes.
  if (locale.size() > 2 && locale[2] != '_' && locale[2] != '-' && locale[2] != '.' && locale[2] != '@')
    return Language::English;
  return Language::SimplifiedChinese;
}

// The first variable with a value decides, even when it does not ask for Chinese: LC_ALL=C
// together with LANG=zh_CN.UTF-8 gives English. The order of the list follows the POSIX precedence
// of these variables.
Language LanguageOfEnvironment() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as unset, so the search moves on to the next name.
    if (value != nullptr && *value != '\0') return LanguageOfLocale(value);
  }
  return Language::English;
}

}  // namespace game

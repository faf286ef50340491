/*
 * Converts the player's save record to and from one compact JSON text. ToJson drives Writer, which
 * appends members in a fixed order, while ParseGameSave drives Reader, which looks members up by
 * name and therefore accepts them in any order. Reader reports a bad member by throwing, and
 * ParseGameSave turns that into an error string, so a caller gets either a whole record or a
 * reason. A field added to the record needs a line in the name list, in ToJson and in
 * ParseGameSave, under the same spelling.
 */
#include "game/core/game_save.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/platform/json.h"

namespace game {

// The sum is formed in 64 bits and only then clamped, because a 32-bit sum could already have
// overflowed. With value 2147483647 and delta 1, the sum 2147483648 is clamped back to 2147483647;
// with value 5 and delta -7 the result is simply -2.
std::int32_t SaturatedAdd(std::int32_t value, std::int64_t delta) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(static_cast<std::int64_t>(value) + delta, INT32_MIN, INT32_MAX));
}

using engine::platform::Json;

// Everything but the three dates comes from the member initialisers, including the username, which
// is worded in the language set at the moment of this call.
GameSave GameSave::Fresh(std::int32_t today) {
  GameSave save;
  save.timeInstall = today;
  save.timeLastOpen = today;
  save.timeOfflineEarning = today;
  return save;
}

// Kept by hand in the same order as the calls in ToJson. The list is built on the first call and
// shared afterwards, so the returned reference stays valid.
const std::vector<std::string>& GameSaveFieldNames() {
  static const std::vector<std::string> names = {"isNew",
                                                 "volumeMusic",
                                                 "volumeSound",
                                                 "isVibrate",
                                                 "isNoAds",
                                                 "starRate",
                                                 "amountWin_AfterShowInter",
                                                 "amountLose_AfterShowInter",
                                                 "gold",
                                                 "level",
                                                 "levelStart",
                                                 "levelEnded",
                                                 "levelPass",
                                                 "amountFailInLevelCur",
                                                 "amountWinAll",
                                                 "idColor",
                                                 "username",
                                                 "idRandomMinigame",
                                                 "isRandomMinigameNext",
                                                 "list_Minigames",
                                                 "difficulty",
                                                 "progressSkin",
                                                 "currentSkinUnlock",
                                                 "countTimeShowOffer_EndGame",
                                                 "lastSkinBodyShow",
                                                 "idSkin_Full",
                                                 "idSkin_Hair",
                                                 "idSkin_Hand",
                                                 "idSkin_Body",
                                                 "listSkins_Full",
                                                 "listSkins_Hair",
                                                 "listSkins_Hand",
                                                 "listSkins_Body",
                                                 "timeInstall",
                                                 "timeLastOpen",
                                                 "timeOfflineEarning",
                                                 "dayNoAds",
                                                 "secondNoAds",
                                                 "daysPlayed",
                                                 "totalDays",
                                                 "totalSession",
                                                 "firebase_retent_type"};
  return names;
}

std::string FloatText(float value) {
  // JSON has no spelling for infinities or NaN; such a value can only come from a bug upstream,
  // and 0 keeps the record readable.
  if (!std::isfinite(value)) value = 0.0f;
  char buf[64];
  // Without a precision argument, to_chars picks the shortest digits that read back to the same
  // float, and it ignores the locale, so the decimal mark is a point everywhere. 0.3f gives "0.3"
  // and 1.0f gives "1". No terminator is written; res.ptr marks the end.
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

namespace {

// Writes members in order, with commas and no white space.
class Writer {
 public:
  // A new object has no members yet, so its first key must not be preceded by a comma.
  void Begin() {
    out_ += '{';
    first_ = true;
  }
  void End() {
    out_ += '}';
    // Control returns to the enclosing object, which already holds the member just closed.
    // Clearing the flag makes its next key start with a comma, as after currentSkinUnlock.
    first_ = false;
  }
  // The name is copied without escaping, so it must not contain quotes, backslashes or control
  // characters. The comma is decided here, which is why each value method calls Key before it
  // appends anything.
  void Key(const char* name) {
    if (!first_) out_ += ',';
    first_ = false;
    out_ += '"';
    out_ += name;
    out_ += "\":";
  }
  void Bool(const char* k, bool v) {
    Key(k);
    out_ += v ? "true" : "false";
  }
  void Int(const char* k, std::int32_t v) {
    Key(k);
    out_ += std::to_string(v);
  }
  void Float(const char* k, float v) {
    Key(k);
    out_ += FloatText(v);
  }
  void String(const char* k, const std::string& v) {
    Key(k);
    RawString(v);
  }
  void RawString(const std::string& v) {
    // Invalid UTF-8 (a name typed on a broken keyboard) is replaced rather than refused.
    out_ += Json(v).dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  void Skin(const char* k, const Skin_Save& s) {
    // Array elements have no name, so Skins passes null and writes the separators itself.
    if (k != nullptr) Key(k);
    Begin();
    String("keyID", s.keyID);
    Bool("isUnlock", s.isUnlock);
    Bool("isBuy", s.isBuy);
    Int("amountVideAds", s.amountVideAds);
    Bool("play1Game_Unlock1Time", s.play1Game_Unlock1Time);
    End();
  }
  void Skins(const char* k, const std::vector<Skin_Save>& list) {
    Key(k);
    out_ += '[';
    for (std::size_t i = 0; i < list.size(); ++i) {
      // first_ separates only object members; array elements need their own comma, placed before
      // each one but the first. An empty list comes out as [], and since Key has cleared first_,
      // the next member still gets its comma.
      if (i > 0) out_ += ',';
      Skin(nullptr, list[i]);
    }
    out_ += ']';
  }
  void Minigames(const char* k, const std::vector<MiniGame_Save>& list) {
    Key(k);
    out_ += '[';
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i > 0) out_ += ',';
      // Restarts the member commas for this element. The inner map array below then separates its
      // numbers by index, so two maps 3 and 7 give [3,7].
      Begin();
      Int("id", list[i].id);
      String("keyID", list[i].keyID);
      Key("idMapPlayed_ByRank");
      out_ += '[';
      for (std::size_t j = 0; j < list[i].idMapPlayed_ByRank.size(); ++j) {
        if (j > 0) out_ += ',';
        out_ += std::to_string(list[i].idMapPlayed_ByRank[j]);
      }
      out_ += ']';
      End();
    }
    out_ += ']';
  }
  void Bools(const char* k, const std::array<bool, 8>& list) {
    Key(k);
    out_ += '[';
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i > 0) out_ += ',';
      out_ += list[i] ? "true" : "false";
    }
    out_ += ']';
  }
  // Handed out as a mutable reference so that ToJson can move the finished text out.
  std::string& text() { return out_; }

 private:
  std::string out_;
  bool first_ = true;
};

// Reads members that are present; a member of the wrong kind throws with its path.
class Reader {
 public:
  // Keeps a reference to obj, so the parsed document must outlive the Reader. The path is the
  // prefix put before a member name in error messages, and is empty for the root. The check here
  // lets the other methods look up members without testing the kind again.
  Reader(const Json& obj, std::string path) : obj_(obj), path_(std::move(path)) {
    if (!obj_.is_object()) Fail("", "an object");
  }
  // Null means the member is absent, and callers then leave their target as it was. A member
  // present with the JSON value null is still found, so "gold":null fails the kind check instead
  // of counting as missing.
  const Json* Find(const char* k) const {
    auto it = obj_.find(k);
    return it == obj_.end() ? nullptr : &*it;
  }
  void Bool(const char* k, bool& v) const {
    if (const Json* j = Find(k)) v = AsBool(*j, k);
  }
  void Int(const char* k, std::int32_t& v) const {
    if (const Json* j = Find(k)) v = AsInt(*j, k);
  }
  void Float(const char* k, float& v) const {
    if (const Json* j = Find(k)) {
      // Whole numbers have to be accepted too: FloatText writes 1.0f as "1", which parses as an
      // integer.
      if (!j->is_number()) Fail(k, "a number");
      v = static_cast<float>(j->get<double>());
    }
  }
  void String(const char* k, std::string& v) const {
    if (const Json* j = Find(k)) {
      if (!j->is_string()) Fail(k, "a string");
      v = j->get<std::string>();
    }
  }
  void Skin(const char* k, Skin_Save& s) const {
    if (const Json* j = Find(k)) ReadSkin(*j, path_ + k, s);
  }
  void Skins(const char* k, std::vector<Skin_Save>& list) const {
    const Json* j = Find(k);
    if (j == nullptr) return;
    if (!j->is_array()) Fail(k, "an array");
    // A present array replaces the list completely, even when it is empty; an absent one returned
    // earlier and left the list alone.
    list.clear();
    for (std::size_t i = 0; i < j->size(); ++i) {
      Skin_Save s;
      // The index in the path points to the faulty element: a number stored as isBuy in the third
      // body skin gives "'listSkins_Body[2].isBuy' is not true or false".
      ReadSkin((*j)[i], path_ + k + "[" + std::to_string(i) + "].", s);
      list.push_back(std::move(s));
    }
  }
  void Minigames(const char* k, std::vector<MiniGame_Save>& list) const {
    const Json* j = Find(k);
    if (j == nullptr) return;
    if (!j->is_array()) Fail(k, "an array");
    list.clear();
    for (std::size_t i = 0; i < j->size(); ++i) {
      Reader r((*j)[i], path_ + k + "[" + std::to_string(i) + "].");
      // Starts from the defaults for each element, so a member missing from one entry cannot pick
      // up the value of the entry before it.
      MiniGame_Save m;
      r.Int("id", m.id);
      r.String("keyID", m.keyID);
      if (const Json* maps = r.Find("idMapPlayed_ByRank")) {
        if (!maps->is_array()) r.Fail("idMapPlayed_ByRank", "an array");
        // Uses the nested reader, so a bad number is reported under this minigame's path, though
        // without its position in the map list.
        for (const Json& v : *maps) m.idMapPlayed_ByRank.push_back(r.AsInt(v, "idMapPlayed_ByRank"));
      }
      list.push_back(std::move(m));
    }
  }
  void Bools(const char* k, std::array<bool, 8>& list) const {
    const Json* j = Find(k);
    if (j == nullptr) return;
    if (!j->is_array()) Fail(k, "an array");
    // Cleared before the copy, so a shorter stored array leaves no earlier flags behind: three
    // stored elements set the first three flags and the other five are false.
    list.fill(false);
    // Extra elements (none are ever written) are ignored; missing ones stay unsent.
    for (std::size_t i = 0; i < j->size() && i < list.size(); ++i) list[i] = AsBool((*j)[i], k);
  }

  bool AsBool(const Json& j, const char* k) const {
    if (!j.is_boolean()) Fail(k, "true or false");
    return j.get<bool>();
  }
  std::int32_t AsInt(const Json& j, const char* k) const {
    if (j.is_number_integer()) {
      const auto v = j.get<std::int64_t>();
      // The range is tested before narrowing. 3000000000 is above 2147483647, so it falls through
      // to Fail instead of turning into a negative number.
      if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
        return static_cast<std::int32_t>(v);
      }
    } else if (j.is_number_unsigned()) {
      const auto v = j.get<std::uint64_t>();
      if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        return static_cast<std::int32_t>(v);
    }
    // Also reached by numbers with a fraction or a decimal point, such as 2.5 or 1.0, which the
    // library holds as floating point.
    Fail(k, "a 32-bit whole number");
    return 0;
  }
  // Ends the whole read by throwing; the text becomes GameSaveParse::error. Being marked as never
  // returning, it lets callers use the value right after their check.
  [[noreturn]] void Fail(const std::string& k, const char* expected) const {
    throw std::runtime_error("'" + path_ + k + "' is not " + expected);
  }

 private:
  // Fills in a skin already holding its initial values, and members absent from j keep them. A j
  // that is not an object throws from the Reader's constructor.
  static void ReadSkin(const Json& j, const std::string& path, Skin_Save& s) {
    Reader r(j, path);
    r.String("keyID", s.keyID);
    r.Bool("isUnlock", s.isUnlock);
    r.Bool("isBuy", s.isBuy);
    r.Int("amountVideAds", s.amountVideAds);
    r.Bool("play1Game_Unlock1Time", s.play1Game_Unlock1Time);
  }
  const Json& obj_;
  std::string path_;
};

}  // namespace

// The order of these calls is the stored order. Each name must match the one ParseGameSave asks
// for, since a mismatch raises no error: the field would quietly return to its initial value at
// the next load.
std::string ToJson(const GameSave& s) {
  Writer w;
  w.Begin();
  w.Bool("isNew", s.isNew);
  w.Int("volumeMusic", s.volumeMusic);
  w.Int("volumeSound", s.volumeSound);
  w.Bool("isVibrate", s.isVibrate);
  w.Bool("isNoAds", s.isNoAds);
  w.Int("starRate", s.starRate);
  w.Int("amountWin_AfterShowInter", s.amountWin_AfterShowInter);
  w.Int("amountLose_AfterShowInter", s.amountLose_AfterShowInter);
  w.Int("gold", s.gold);
  w.Int("level", s.level);
  w.Int("levelStart", s.levelStart);
  w.Int("levelEnded", s.levelEnded);
  w.Int("levelPass", s.levelPass);
  w.Int("amountFailInLevelCur", s.amountFailInLevelCur);
  w.Int("amountWinAll", s.amountWinAll);
  w.Int("idColor", s.idColor);
  w.String("username", s.username);
  w.Int("idRandomMinigame", s.idRandomMinigame);
  w.Bool("isRandomMinigameNext", s.isRandomMinigameNext);
  w.Minigames("list_Minigames", s.list_Minigames);
  w.Float("difficulty", s.difficulty);
  w.Float("progressSkin", s.progressSkin);
  w.Skin("currentSkinUnlock", s.currentSkinUnlock);
  w.Int("countTimeShowOffer_EndGame", s.countTimeShowOffer_EndGame);
  w.Skin("lastSkinBodyShow", s.lastSkinBodyShow);
  w.Int("idSkin_Full", s.idSkin_Full);
  w.Int("idSkin_Hair", s.idSkin_Hair);
  w.Int("idSkin_Hand", s.idSkin_Hand);
  w.Int("idSkin_Body", s.idSkin_Body);
  w.Skins("listSkins_Full", s.listSkins_Full);
  w.Skins("listSkins_Hair", s.listSkins_Hair);
  w.Skins("listSkins_Hand", s.listSkins_Hand);
  w.Skins("listSkins_Body", s.listSkins_Body);
  w.Int("timeInstall", s.timeInstall);
  w.Int("timeLastOpen", s.timeLastOpen);
  w.Int("timeOfflineEarning", s.timeOfflineEarning);
  w.Int("dayNoAds", s.dayNoAds);
  w.Int("secondNoAds", s.secondNoAds);
  w.Int("daysPlayed", s.daysPlayed);
  w.Int("totalDays", s.totalDays);
  w.Int("totalSession", s.totalSession);
  w.Bools("firebase_retent_type", s.firebase_retent_type);
  w.End();
  // text() returns a reference to the writer's member, so without the move the whole string would
  // be copied just before the writer is destroyed.
  return std::move(w.text());
}

// Fails in two ways, both reported through result.error with save left empty: the text does not
// parse, or a known member has the wrong kind. Unknown members go unnoticed because nothing looks
// them up.
GameSaveParse ParseGameSave(const std::string& text, std::int32_t today) {
  GameSaveParse result;
  std::string why;
  std::optional<Json> parsed = engine::platform::TryParseJson(text, &why);
  if (!parsed) {
    // The parser's general reason gets its own wording; other reasons are appended to a common
    // opening.
    result.error = why == "malformed JSON" ? "the stored text is not JSON" : "the stored text is " + why;
    return result;
  }
  Json& root = *parsed;
  try {
    Reader r(root, "");
    // The baseline for absent members. A text without timeInstall, for example, counts today as
    // the install day, and the text {} yields a complete fresh record.
    GameSave s = GameSave::Fresh(today);
    r.Bool("isNew", s.isNew);
    r.Int("volumeMusic", s.volumeMusic);
    r.Int("volumeSound", s.volumeSound);
    r.Bool("isVibrate", s.isVibrate);
    r.Bool("isNoAds", s.isNoAds);
    r.Int("starRate", s.starRate);
    r.Int("amountWin_AfterShowInter", s.amountWin_AfterShowInter);
    r.Int("amountLose_AfterShowInter", s.amountLose_AfterShowInter);
    r.Int("gold", s.gold);
    r.Int("level", s.level);
    r.Int("levelStart", s.levelStart);
    r.Int("levelEnded", s.levelEnded);
    r.Int("levelPass", s.levelPass);
    r.Int("amountFailInLevelCur", s.amountFailInLevelCur);
    r.Int("amountWinAll", s.amountWinAll);
    r.Int("idColor", s.idColor);
    r.String("username", s.username);
    r.Int("idRandomMinigame", s.idRandomMinigame);
    r.Bool("isRandomMinigameNext", s.isRandomMinigameNext);
    r.Minigames("list_Minigames", s.list_Minigames);
    r.Float("difficulty", s.difficulty);
    r.Float("progressSkin", s.progressSkin);
    r.Skin("currentSkinUnlock", s.currentSkinUnlock);
    r.Int("countTimeShowOffer_EndGame", s.countTimeShowOffer_EndGame);
    r.Skin("lastSkinBodyShow", s.lastSkinBodyShow);
    r.Int("idSkin_Full", s.idSkin_Full);
    r.Int("idSkin_Hair", s.idSkin_Hair);
    r.Int("idSkin_Hand", s.idSkin_Hand);
    r.Int("idSkin_Body", s.idSkin_Body);
    r.Skins("listSkins_Full", s.listSkins_Full);
    r.Skins("listSkins_Hair", s.listSkins_Hair);
    r.Skins("listSkins_Hand", s.listSkins_Hand);
    r.Skins("listSkins_Body", s.listSkins_Body);
    r.Int("timeInstall", s.timeInstall);
    r.Int("timeLastOpen", s.timeLastOpen);
    r.Int("timeOfflineEarning", s.timeOfflineEarning);
    r.Int("dayNoAds", s.dayNoAds);
    r.Int("secondNoAds", s.secondNoAds);
    r.Int("daysPlayed", s.daysPlayed);
    r.Int("totalDays", s.totalDays);
    r.Int("totalSession", s.totalSession);
    r.Bools("firebase_retent_type", s.firebase_retent_type);
    // Reached only when no member has thrown, so a half-read record never gets out; s is dropped
    // if anything above fails.
    result.save = std::move(s);
  } catch (const std::exception& e) {
    // Catches what Fail throws as well as the JSON library's own exceptions, which derive from
    // std::exception, so neither reaches the caller from this block.
    result.error = e.what();
  }
  return result;
}

}  // namespace game

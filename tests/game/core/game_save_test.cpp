// The save record's stored text: members in order without white space, floats that read back
// exactly, escaped strings, missing members at their initial values, unknown ones ignored, and a
// text of the wrong shape refused as a whole.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/platform/json.h"
#include "game/core/game_save.h"

namespace {

using game::GameSave;

// Pins the stored format literally. Adding, renaming or moving a member, or changing an initial
// value, fails this test and has to be matched in the expected text.
TEST(GameSaveJson, AFreshRecordIsWrittenFieldByFieldInOrderWithoutWhiteSpace) {
  // The argument is the day number; it lands in timeInstall, timeLastOpen and timeOfflineEarning
  // alike.
  const GameSave fresh = GameSave::Fresh(20000);
  const std::string text = game::ToJson(fresh);
  EXPECT_EQ(text,
            "{\"isNew\":true,\"volumeMusic\":60,\"volumeSound\":60,\"isVibrate\":true,\"isNoAds\":false,"
            "\"starRate\":-1,\"amountWin_AfterShowInter\":0,\"amountLose_AfterShowInter\":0,\"gold\":0,\"level\":0,"
            "\"levelStart\":0,\"levelEnded\":0,\"levelPass\":0,\"amountFailInLevelCur\":0,\"amountWinAll\":0,"
            "\"idColor\":0,\"username\":\"Player #431\",\"idRandomMinigame\":-1,\"isRandomMinigameNext\":true,"
            "\"list_Minigames\":[],\"difficulty\":1,\"progressSkin\":0,"
            "\"currentSkinUnlock\":{\"keyID\":\"\",\"isUnlock\":false,\"isBuy\":false,\"amountVideAds\":0,"
            "\"play1Game_Unlock1Time\":false},\"countTimeShowOffer_EndGame\":0,"
            "\"lastSkinBodyShow\":{\"keyID\":\"\",\"isUnlock\":false,\"isBuy\":false,\"amountVideAds\":0,"
            "\"play1Game_Unlock1Time\":false},\"idSkin_Full\":-1,\"idSkin_Hair\":-1,\"idSkin_Hand\":-1,"
            "\"idSkin_Body\":0,\"listSkins_Full\":[],\"listSkins_Hair\":[],\"listSkins_Hand\":[],"
            "\"listSkins_Body\":[],\"timeInstall\":20000,\"timeLastOpen\":20000,\"timeOfflineEarning\":20000,"
            "\"dayNoAds\":0,\"secondNoAds\":0,\"daysPlayed\":1,\"totalDays\":0,\"totalSession\":0,"
            "\"firebase_retent_type\":[false,false,false,false,false,false,false,false]}");
  // The same order, read back by a parser that keeps it, is the 42 names of the record.
  const auto ordered = nlohmann::ordered_json::parse(text);
  // The default nlohmann::json type sorts object keys, which would hide a wrong order. Just
  // top-level names are collected, so a nested record such as currentSkinUnlock counts as one of
  // the 42.
  std::vector<std::string> keys;
  for (auto it = ordered.begin(); it != ordered.end(); ++it) keys.push_back(it.key());
  // Ties the written text to the separate list of field names, so a member added to one and
  // forgotten in the other shows up.
  EXPECT_EQ(keys, game::GameSaveFieldNames());
  EXPECT_EQ(keys.size(), 42u);
}

TEST(GameSaveJson, EveryFieldSurvivesARoundTripIncludingNestedRecordsAndAwkwardText) {
  GameSave s = GameSave::Fresh(100);
  s.isNew = false;
  // The parser returns a negative amount unchanged. Bringing stored values back into range belongs
  // to DataManager's LoadData, not to this step.
  s.gold = -25;
  // Covers a quote, a backslash, a newline, a tab, a bare control character and multi-byte UTF-8,
  // which between them need different treatment in JSON.
  s.username = "Tom \"the\" \\ cat\n\t\x01 Việt 名前";
  s.difficulty = 0.1f;
  s.progressSkin = 33.333332f;
  // The second entry has an empty rank list, which must come back as an empty array and not as a
  // missing member.
  s.list_Minigames = {{2, "WackyRun", {0, 1, 2, 2, 2}}, {3, "SnakeBlock", {}}};
  s.listSkins_Body = {game::Skin_Save("Body_0")};
  s.listSkins_Body[0].isBuy = true;
  s.listSkins_Body[0].amountVideAds = 3;
  s.currentSkinUnlock = game::Skin_Save("hand_Fish");
  s.currentSkinUnlock.play1Game_Unlock1Time = true;
  s.firebase_retent_type[3] = true;
  s.totalSession = 7;

  // The day passed here, 999, is a fallback for absent dates. The stored 100 must win, as the
  // timeInstall check at the end confirms.
  const auto back = game::ParseGameSave(game::ToJson(s), 999);
  ASSERT_TRUE(back.save) << back.error;
  EXPECT_EQ(game::ToJson(*back.save), game::ToJson(s));
  // Comparing the two texts cannot reveal something lost while writing, since both would lack it.
  // These checks compare with the original values instead.
  EXPECT_EQ(back.save->username, s.username);
  EXPECT_EQ(back.save->list_Minigames[0].idMapPlayed_ByRank, (std::vector<int>{0, 1, 2, 2, 2}));
  EXPECT_TRUE(back.save->firebase_retent_type[3]);
  EXPECT_EQ(back.save->timeInstall, 100);
}

TEST(GameSaveJson, FloatsAreTheShortestTextThatReadsBackAsTheSameFloat) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {{1.0f, "1"}, {0.0f, "0"}, {0.1f, "0.1"}, {0.668f, "0.668"}, {4.0f, "4"}, {-0.5f, "-0.5"}};
  // 0.1f is really about 0.100000001, but "0.1" already reads back as the same float, so no more
  // digits are written. Whole values carry no decimal point.
  for (const Case& c : cases) EXPECT_EQ(game::FloatText(c.value), c.text);
  // Values next to a rank boundary come back bit for bit, so the derived rank never drifts.
  for (float v : {1.0000001f, 0.99999994f, 1.01f, 1.0099999f, 0.33333334f, 3.9999998f, 1e-8f}) {
    // 1.0000001f and 0.99999994f are the floats directly above and below 1. Rounded to six digits
    // both would become "1" and land on the boundary itself.
    GameSave s;
    s.difficulty = v;
    const auto back = game::ParseGameSave(game::ToJson(s), 0);
    ASSERT_TRUE(back.save);
    // Compares the bytes, so a difference in the last bit fails, where a tolerant float comparison
    // would let it pass.
    EXPECT_EQ(std::memcmp(&back.save->difficulty, &v, sizeof v), 0) << game::FloatText(v);
  }
}

TEST(GameSaveJson, MissingMembersKeepInitialValuesAndUnknownOnesAreIgnored) {
  const auto r =
      game::ParseGameSave(R"({"gold":5,"isNew":false,"somethingNew":[1,2],"currentSkinUnlock":{"isBuy":true}})", 321);
  ASSERT_TRUE(r.save) << r.error;
  EXPECT_EQ(r.save->gold, 5);
  EXPECT_FALSE(r.save->isNew);
  EXPECT_EQ(r.save->volumeMusic, 60);
  EXPECT_EQ(r.save->username, "Player #431");
  EXPECT_FLOAT_EQ(r.save->difficulty, 1.0f);
  // Absent dates take the day passed to the parser, 321, and not a fixed initial value, so an old
  // record without them does not appear to date from day 0.
  EXPECT_EQ(r.save->timeInstall, 321);
  EXPECT_EQ(r.save->timeLastOpen, 321);
  EXPECT_TRUE(r.save->currentSkinUnlock.isBuy);
  // The same rule holds inside nested records: isBuy is taken from the text and the absent keyID
  // stays empty.
  EXPECT_EQ(r.save->currentSkinUnlock.keyID, "");
}

TEST(GameSaveJson, TextOfTheWrongShapeIsRefusedWithTheMemberNamed) {
  // Held in a named string because the case table keeps a bare pointer into it. The 20000 levels
  // must end in an ordinary error; a parser recursing once per level could run out of stack.
  const std::string deep = R"({"listSkins_Full":)" + std::string(20000, '[') + std::string(20000, ']') + "}";
  struct Case {
    const char* text;
    const char* mentions;
  } cases[] = {
      {"not json at all", "not JSON"},
      {deep.c_str(), "nested deeper than 64 levels"},
      {"[1,2,3]", "an object"},
      {R"({"gold":"5"})", "gold"},
      {R"({"gold":1e20})", "gold"},
      {R"({"gold":4294967296})", "gold"},
      {R"({"difficulty":"hard"})", "difficulty"},
      {R"({"listSkins_Full":{}})", "listSkins_Full"},
      {R"({"listSkins_Body":[{"keyID":7}]})", "listSkins_Body[0].keyID"},
      {R"({"list_Minigames":[{"idMapPlayed_ByRank":[0,"x"]}]})", "idMapPlayed_ByRank"},
      {R"({"firebase_retent_type":[1]})", "firebase_retent_type"},
      {R"({"isNew":null})", "isNew"},
  };
  // 4294967296 is 2^32, which cut to 32 bits would quietly become 0 gold, so it is refused. Null
  // is refused too, although leaving the member out is fine.
  for (const Case& c : cases) {
    const auto r = game::ParseGameSave(c.text, 0);
    // No partly filled record comes back: one bad member, even deep in a list, leaves save empty.
    // The caller can then tell unreadable text from a record holding initial values.
    EXPECT_FALSE(r.save) << c.text;
    // The error has to lead to the culprit, down to the list position, as in
    // listSkins_Body[0].keyID.
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << c.text << " -> " << r.error;
  }
}

}  // namespace
